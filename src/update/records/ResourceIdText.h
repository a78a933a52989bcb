#pragma once

// How the package checks compare a manifest's ids with a catalog entry's,
// and the chain record they write: ids match after trimming tab, LF, CR and
// space and lower-casing ASCII letters, as the catalog compares them.

#include "update/catalog/Catalog.h"

#include <string>
#include <string_view>
#include <vector>

namespace OnlineUpdate {

// `text` and the entry's id are equal trimmed and ASCII lower-cased.
bool sameNormalizedId(std::string_view text, const CatalogResource& entry);
// The same against an id given alone (an import preview's).
bool sameNormalizedId(std::string_view text, std::string_view id);

// Each item trimmed and ASCII lower-cased, in the same order.
std::vector<std::string> normalizedIdList(const std::vector<std::string>& ids);

// The CRC-32 texts of the entry's incremental chain in chain order, joined
// with ",": an empty text in the middle leaves ",,", empty first texts no
// leading comma.
std::string joinChainCrc32s(const CatalogResource& entry);

}  // namespace OnlineUpdate
