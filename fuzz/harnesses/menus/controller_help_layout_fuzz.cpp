// fuzz-links: veskara_game
// The controller help page's layout file "ini/ui/controller_help/window.ini"
// of a temporary pack, read as the page reads it, then laid out. Input: the
// screen width and height (32-bit little-endian words), then the file's
// bytes (none: no file).
//
// Whatever the file says: the values are all 14 keys or none (none for a
// missing or empty file and for one that does not parse), each as the
// document holds it; every size stays in its range or takes its default;
// the page keeps at least a pixel of screen and panel, the footer never
// rises above the body, the colours are the file's valid ones or the
// defaults, and a picture of any size fits inside the content margins.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "menus/control/help/ControllerHelpLayout.h"
#include "platform/ini/INIReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace {

namespace fs = std::filesystem;

const fs::path& layoutFile()
{
    static const fs::path path = [] {
        const fs::path folder = FuzzPack::root("controller-help-fuzz") / "assets/pack/ini/ui/controller_help";
        fs::create_directories(folder);
        return folder / "window.ini";
    }();
    return path;
}

void requireSize(const ControllerHelpLayoutValues& values, std::string_view key, std::int32_t value, bool fontSize)
{
    const std::int32_t stored = controllerHelpLayoutInt(values, key, -1);
    if (stored != -1)
        FUZZ_REQUIRE(value == stored);
    // The computed defaults of the spacings grow with the screen; the font
    // sizes never leave their range.
    FUZZ_REQUIRE(value >= (fontSize ? 1 : 0));
    FUZZ_REQUIRE(!fontSize || value <= 256);
}

void requireColour(const ControllerHelpLayoutValues& values, std::string_view key, std::uint32_t colour,
                   std::uint32_t defaultColour)
{
    const auto found = values.find(key);
    std::uint32_t expected = defaultColour;
    if (found != values.end())
        parseControllerHelpColor(found->second, expected);
    FUZZ_REQUIRE(colour == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Reader reader(data, size);
    const int width = static_cast<std::int32_t>(reader.takeWord());
    const int height = static_cast<std::int32_t>(reader.takeWord());
    const std::string text(Fuzz::asText(reader.rest(), reader.restSize()));
    std::error_code ignored;
    fs::remove(layoutFile(), ignored);
    if (!text.empty())
        FuzzPack::writeFile(layoutFile(), text);

    const ControllerHelpLayoutValues values = readControllerHelpLayoutFile();
    const INIReader document = INIReader::fromText(text.c_str());
    if (text.empty() || document.parseError() != 0) {
        FUZZ_REQUIRE(values.empty());
    } else {
        FUZZ_REQUIRE(values.size() == kControllerHelpLayoutKeys.size());
        for (const std::string_view key : kControllerHelpLayoutKeys)
            FUZZ_REQUIRE(values.at(std::string(key)) == document.getString("Init", key, ""));
    }

    const ControllerHelpLayout layout = computeControllerHelpLayout(values, width, height);
    FUZZ_REQUIRE(layout.screenWidth == std::max(width, 1) && layout.screenHeight == std::max(height, 1));
    FUZZ_REQUIRE((layout.twoColumns != 0) == (width >= 640));
    requireSize(values, "outermargin", layout.outerMargin, false);
    requireSize(values, "contentpadding", layout.contentPadding, false);
    requireSize(values, "titlefontsize", layout.titleFontSize, true);
    requireSize(values, "textfontsize", layout.textFontSize, true);
    requireSize(values, "columngap", layout.columnGap, false);
    FUZZ_REQUIRE(layout.lineHeight >= layout.textFontSize && layout.lineHeight - layout.textFontSize <= 100000);
    FUZZ_REQUIRE(layout.panel.w >= 1 && layout.panel.h >= 1);
    FUZZ_REQUIRE(layout.panel.x == layout.outerMargin && layout.panel.y == layout.outerMargin);
    FUZZ_REQUIRE(layout.contentX == layout.outerMargin + layout.contentPadding);
    FUZZ_REQUIRE(layout.footerY >= layout.bodyTop && layout.bodyTop > layout.outerMargin);
    FUZZ_REQUIRE(layout.secondColumnX >= layout.contentX && layout.secondColumnY >= layout.bodyTop);

    requireColour(values, "backgroundcolor", layout.backgroundColor, 0xFF090C12u);
    requireColour(values, "panelcolor", layout.panelColor, 0xFF191F2Bu);
    requireColour(values, "accentcolor", layout.accentColor, 0xFFDAAE59u);
    requireColour(values, "titlecolor", layout.titleColor, 0xFFFFD88Au);
    requireColour(values, "sectioncolor", layout.sectionColor, 0xFFFFC76Au);
    requireColour(values, "textcolor", layout.textColor, 0xFFF2F2F2u);
    requireColour(values, "mutedtextcolor", layout.mutedTextColor, 0xFFBFC5CEu);

    // A picture as large as the screen words say, and one of a few pixels.
    const std::int64_t maxWidth = std::max<std::int64_t>(std::int64_t{layout.screenWidth} - 2 * layout.contentX, 1);
    for (const auto& [pictureWidth, pictureHeight] : {std::pair{width, height}, std::pair{3, 2}}) {
        const auto area = fitControllerHelpPicture(layout, pictureWidth, pictureHeight);
        FUZZ_REQUIRE(area.has_value() == (pictureWidth > 0 && pictureHeight > 0));
        if (area) {
            FUZZ_REQUIRE(area->w >= 1 && area->w <= maxWidth && area->h >= 1);
            FUZZ_REQUIRE(area->y >= layout.bodyTop);
        }
    }
    return 0;
}
