/*
 * Converts bytes to hex digits and back, so that a decoded value is either complete or empty.
 */
#include "InstallRecordHex.h"

#include "platform/text/StringUtils.h"

namespace OnlineUpdate {

std::string hexEncode(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // A negative char would shift to a negative table index.
        const auto byte = static_cast<unsigned char>(c);
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

bool hexDecode(std::string_view text, std::string& out)
{
    out.clear();
    if (text.empty() || text.size() % 2 != 0)
        return false;
    // Bytes gather here first, so a bad digit halfway leaves `out` empty.
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigitValue(text[i]);
        const int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        // "6b" gives 6 and 11, and 6 * 16 + 11 is 107, the byte "k".
        bytes += static_cast<char>((high << 4) | low);
    }
    out = std::move(bytes);
    return true;
}

}  // namespace OnlineUpdate
