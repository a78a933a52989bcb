#include "update/catalog/CatalogParser.h"

#include "update/catalog/CatalogParsing.h"

#include "platform/routing/ResourcePath.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace OnlineUpdate {

namespace {
constexpr std::int64_t kSupportedCatalogSchema = 1;

// The text-level checks, each of which ends the parse: false after one.
bool textIsReadable(CatalogParseResult& result, const char* bytes, std::size_t length)
{
    if (!bytes || length == 0) {
        result.addIssue(CatalogIssueCode::EmptyText, kCatalogSection, "", "");
        return false;
    }
    // Before anything is parsed: the cap bounds every later step.
    if (length > kMaxCatalogBytes) {
        result.addIssue(CatalogIssueCode::TextTooLarge, kCatalogSection, "", "");
        return false;
    }
    if (std::memchr(bytes, '\0', length) || !isValidUtf8(std::string_view(bytes, length))) {
        result.addIssue(CatalogIssueCode::InvalidEncoding, kCatalogSection, "", "");
        return false;
    }
    return true;
}

std::int32_t clampToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

CatalogParseResult parseCatalog(const char* bytes, std::size_t length)
{
    CatalogParseResult result;
    if (!textIsReadable(result, bytes, length))
        return result;
    const IniDocument document(bytes, length);
    if (document.parseResult != 0) {
        result.addIssue(CatalogIssueCode::InvalidIniSyntax, kCatalogSection, "", "");
        return result;
    }
    // Compared before narrowing, so that no larger number can pass as 1.
    const std::int64_t schema = document.getInteger(kCatalogSection, "SchemaVersion", 0);
    result.catalog.schemaVersion = clampToInt32(schema);
    if (schema != kSupportedCatalogSchema) {
        result.addIssue(CatalogIssueCode::UnsupportedSchemaVersion, kCatalogSection, "SchemaVersion",
                        std::to_string(schema));
        return result;
    }

    const std::vector<std::string_view> sections = scanSectionNames(std::string_view(bytes, length));
    readReleaseSections(result, document, sections);
    readCommonSection(result, document, sections);
    readResourceSections(result, document, sections);
    if (readProgramTargets(result, document)) {
        checkMissingDependencies(result);
        // A cycle is searched for only in an otherwise sound catalog.
        if (result.issues.empty())
            validateDependencyGraph(result);
    }
    // A catalog with issues is never partly used.
    if (!result.issues.empty())
        result.catalog = Catalog{};
    return result;
}

CatalogParseResult parseCatalog(std::size_t length, const char* bytes)
{
    return parseCatalog(bytes, length);
}

}  // namespace OnlineUpdate
