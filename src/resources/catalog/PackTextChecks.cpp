/*
 * Scans text byte by byte for control characters, with one switch that decides whether tab and
 * line breaks pass. The scan does not validate UTF-8 itself; isCleanText adds that check.
 */
#include "PackTextChecks.h"

#include "platform/routing/ResourcePath.h"

#include <cstddef>

namespace {

bool holdsControlCharacter(std::string_view text, bool allowTabAndLineBreaks)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the "below 0x20"
        // test, so ordinary UTF-8 text would be rejected.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (allowTabAndLineBreaks && (byte == '\t' || byte == '\n' || byte == '\r'))
            continue;
        if (byte < 0x20 || byte == 0x7F)
            return true;
        // C2 85 is U+0085 and counts as a control character; C2 A0 is U+00A0 and passes. The size
        // test keeps a final C2 from reading past the end.
        if (byte == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F)
                return true;
        }
    }
    return false;
}

}  // namespace

bool containsControlCharacters(std::string_view text)
{
    return holdsControlCharacter(text, true);
}

bool containsLineControlCharacters(std::string_view text)
{
    return holdsControlCharacter(text, false);
}

bool isCleanText(std::string_view text)
{
    return isValidUtf8(text) && !containsControlCharacters(text);
}
