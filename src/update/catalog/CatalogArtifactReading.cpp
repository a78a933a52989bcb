/*
 * Reads single catalog values out of an INI document, trimming them and checking their form. A bad
 * value does not stop the reading: it adds an issue to the parse result, under its section and
 * key, and the next value is still read. The artifact readers combine the three field readers, so
 * one pass can report problems with path, size and checksum together.
 */
#include "update/catalog/CatalogParsing.h"

#include "update/artifacts/Crc32Text.h"
#include "update/catalog/CatalogValueRules.h"
#include "update/https/HttpsUrl.h"
#include "update/text/CommaList.h"

#include "resources/manager/ResourceManagerText.h"

namespace OnlineUpdate {

std::string readTrimmed(const IniDocument& document, std::string_view section, std::string_view key)
{
    return trimAsciiWhitespace(document.get(section, key, ""));
}

bool readCatalogVersion(CatalogParseResult& result, std::string_view section, std::string_view key,
                        std::string_view value, SemanticVersion& version)
{
    if (value.empty()) {
        result.addIssue(CatalogIssueCode::MissingValue, section, key, "");
        return false;
    }
    // Parsed into a local first, so `version` keeps what it held when the text is missing or
    // malformed.
    SemanticVersion parsed = parseSemanticVersion(value);
    if (parsed.status != SemanticVersionStatus::Ok) {
        result.addIssue(CatalogIssueCode::InvalidVersion, section, key, value);
        return false;
    }
    version = std::move(parsed);
    return true;
}

void readArtifactPath(CatalogParseResult& result, const IniDocument& document, std::string_view section,
                      std::string_view key, std::string& path)
{
    // The path is stored even when an issue is raised for it, so a filled field alone does not
    // prove a valid path.
    path = readTrimmed(document, section, key);
    if (path.empty())
        result.addIssue(CatalogIssueCode::MissingValue, section, key, "");
    else if (!isValidArtifactPath(path))
        result.addIssue(CatalogIssueCode::InvalidPath, section, key, path);
}

void readArtifactSize(CatalogParseResult& result, const IniDocument& document, std::string_view section,
                      std::string_view key, std::uint64_t& size)
{
    const std::string value = readTrimmed(document, section, key);
    size = 0;
    // A size of 0 parses as a number but is still an issue, as an archive cannot be empty.
    if (!parseDecimalUint64(value, size) || size == 0)
        result.addIssue(CatalogIssueCode::InvalidSize, section, key, value);
}

void readArtifactCrc32(CatalogParseResult& result, const IniDocument& document, std::string_view section,
                       std::string_view key, std::string& crc32)
{
    const std::string value = readTrimmed(document, section, key);
    crc32.clear();
    if (!isEightHexDigits(value))
        result.addIssue(CatalogIssueCode::InvalidCrc32, section, key, value);
    else
        crc32 = asciiLowerCopy(value);
}

void readCatalogArtifact(CatalogParseResult& result, const IniDocument& document, std::string_view section,
                         CatalogArtifact& artifact)
{
    readArtifactPath(result, document, section, "Artifact", artifact.path);
    readArtifactSize(result, document, section, "Size", artifact.size);
    readArtifactCrc32(result, document, section, "Crc32", artifact.crc32);
}

void readIncrementalArtifact(CatalogParseResult& result, const IniDocument& document, std::string_view section,
                             std::optional<CatalogArtifact>& artifact)
{
    artifact.reset();
    // One of the three keys is enough to make the incremental archive count as declared. With only
    // IncrementalSize=500, the path raises MissingValue and the checksum InvalidCrc32, and the
    // artifact is still set; with none of them it stays unset and raises nothing.
    if (!document.hasValue(section, "IncrementalArtifact") && !document.hasValue(section, "IncrementalSize") &&
        !document.hasValue(section, "IncrementalCrc32"))
        return;
    CatalogArtifact incremental;
    readArtifactPath(result, document, section, "IncrementalArtifact", incremental.path);
    readArtifactSize(result, document, section, "IncrementalSize", incremental.size);
    readArtifactCrc32(result, document, section, "IncrementalCrc32", incremental.crc32);
    artifact = std::move(incremental);
}

}  // namespace OnlineUpdate
