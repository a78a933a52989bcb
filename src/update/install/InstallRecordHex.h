#pragma once

// The hexadecimal form in which "install.ini" stores game ids and folder
// names: they come from catalogs and packages and may hold any UTF-8, blanks,
// "=", ";" or "[", none of which can break an INI line once hex-encoded.

#include <string>
#include <string_view>

namespace OnlineUpdate {

// Two lower-case digits per byte, high nibble first; "" for "".
std::string hexEncode(std::string_view bytes);

// Non-empty text of even length whose digits (0-9, a-f, A-F) pair into
// bytes, first digit high. False, with `out` empty, for anything else.
bool hexDecode(std::string_view text, std::string& out);

}  // namespace OnlineUpdate
