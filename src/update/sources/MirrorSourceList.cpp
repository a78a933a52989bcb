/*
 * Turns raw bytes into a MirrorSourceList or refuses them as a whole. The checks on size, NUL
 * bytes and UTF-8 come before the INI parse, then the schema version, then the two URL lists. The
 * schema version is set last, so a value other than 0 marks a complete parse.
 */
#include "update/sources/MirrorSourceList.h"

#include "update/https/HttpsUrlList.h"

#include "platform/ini/IniDocument.h"
#include "platform/routing/ResourcePath.h"

#include <cstring>

namespace OnlineUpdate {

namespace {
constexpr const char* kSourcesSection = "Sources";
constexpr std::int64_t kSupportedSourcesSchema = 1;

bool readLists(const IniDocument& document, MirrorSourceList& list)
{
    return parseHttpsUrlList(document.get(kSourcesSection, "ResourceCatalogUrls", ""), list.resourceCatalogUrls, false) &&
           parseHttpsUrlList(document.get(kSourcesSection, "ApplicationCatalogUrls", ""), list.applicationCatalogUrls,
                             false) &&
           !(list.resourceCatalogUrls.empty() && list.applicationCatalogUrls.empty());
}
}  // namespace

bool parseMirrorSourceList(const char* bytes, std::size_t length, MirrorSourceList& list)
{
    list = MirrorSourceList{};
    if (!bytes || length == 0 || length > kMaxMirrorSourceListBytes)
        return false;
    const std::string_view text(bytes, length);
    if (std::memchr(bytes, '\0', length) || !isValidUtf8(text))
        return false;
    const IniDocument document(bytes, length);
    if (document.parseResult != 0)
        return false;
    // Compared before narrowing, so that no larger number can pass as 1.
    if (document.getInteger(kSourcesSection, "SchemaVersion", 0) != kSupportedSourcesSchema)
        return false;
    // readLists stops at the first list that fails and may already have filled the other one, so
    // the result has to be cleared again here.
    if (!readLists(document, list)) {
        list = MirrorSourceList{};
        return false;
    }
    list.schemaVersion = static_cast<std::int32_t>(kSupportedSourcesSchema);
    return true;
}

}  // namespace OnlineUpdate
