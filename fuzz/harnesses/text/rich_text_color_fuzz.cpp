// The value of a colour tag in a UI text. A refused value leaves the output
// as it was; an accepted one is the same colour, but for the alpha byte or a
// "default", whatever the base.
//
// Input: the value.
// fuzz-links: veskara_ui_components
#include "FuzzSupport.h"
#include "ui/components/text/RichTextColor.h"
#include "ui/components/text/TextCharacters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view value = Fuzz::asText(data, size);
    constexpr std::uint32_t kUntouched = 0x5A5A5A5Au;
    std::uint32_t onBlack = kUntouched;
    std::uint32_t onWhite = kUntouched;
    const bool blackAccepted = parseRichTextColor(value, 0x00000000u, onBlack);
    const bool whiteAccepted = parseRichTextColor(value, 0xFFFFFFFFu, onWhite);
    FUZZ_REQUIRE(blackAccepted == whiteAccepted);
    if (!blackAccepted) {
        FUZZ_REQUIRE(onBlack == kUntouched && onWhite == kUntouched);
        return 0;
    }
    if (textEqualsIgnoreAsciiCase(trimSpacesAndTabs(value), "default")) {
        FUZZ_REQUIRE(onBlack == 0x00000000u && onWhite == 0xFFFFFFFFu);
        return 0;
    }
    FUZZ_REQUIRE((onBlack & 0xFFFFFFu) == (onWhite & 0xFFFFFFu));
    return 0;
}
