#pragma once

// The mirror source list: a small INI text naming, in order of preference,
// the URLs of the resource catalogs and of the application catalogs.
//
//   [Sources]
//   SchemaVersion=1
//   ResourceCatalogUrls=https://a/catalog.ini, https://b/catalog.ini
//   ApplicationCatalogUrls=https://a/app.ini

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace OnlineUpdate {

// Largest mirror source list, downloaded or cached.
inline constexpr std::size_t kMaxMirrorSourceListBytes = 65536;

struct MirrorSourceList {
    std::int32_t schemaVersion = 0;                   // 1 after a successful parse
    std::vector<std::string> resourceCatalogUrls;     // in text order, each once
    std::vector<std::string> applicationCatalogUrls;  // in text order, each once
};

// True when the text is an acceptable list: 1 to 65536 bytes of UTF-8
// without NUL, good INI lines, [Sources] SchemaVersion reading as 1, two URL
// lists in file form of which at least one holds a URL. On false `list` is
// empty (schema version 0, no URLs), so half a list is never used.
bool parseMirrorSourceList(const char* bytes, std::size_t length, MirrorSourceList& list);

}  // namespace OnlineUpdate
