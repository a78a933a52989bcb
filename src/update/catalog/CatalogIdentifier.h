#pragma once

#include <string_view>

namespace OnlineUpdate {

// Whether a text may name a game or resource in a catalog, an install record
// or a package: 1 to 128 bytes of valid UTF-8, not starting or ending with a
// blank, tab, CR or LF, with no control byte (below 0x20, or 0x7F) and none of
// "[", "]" or "," (the characters that would break an INI section name or a
// comma list).
bool isValidCatalogIdentifier(std::string_view text);

}  // namespace OnlineUpdate
