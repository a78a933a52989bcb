#pragma once

#include <string_view>

namespace OnlineUpdate {

// The text form of a CRC-32: exactly 8 bytes, each 0-9, a-f or A-F.
bool isEightHexDigits(std::string_view text);

}  // namespace OnlineUpdate
