#pragma once

// Geometry and colours of the controller help page, from the screen size
// and the pack's optional layout file "ini/ui/controller_help/window.ini"
// ([Init]: the picture's path, six sizes in pixels and seven colours). A
// value the file leaves out, or writes in a form this reader does not take,
// falls back to a default computed for the screen, so a pack needs no file
// at all and a typo costs one log line, never the page.

#include "engine/core/Rect.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kControllerHelpLayoutPath = "ini/ui/controller_help/window.ini";
inline constexpr const char* kControllerHelpDefaultPicture = "image/ui/controller_help/controller-help.png";

// The keys of [Init], in the order they are checked and logged.
inline constexpr std::array<std::string_view, 14> kControllerHelpLayoutKeys{
    "image",         // resource path of the picture shown on wide screens
    "outermargin",   // screen edge to panel, 0 to 100000
    "contentpadding",  // panel edge to the texts, 0 to 100000
    "titlefontsize",   // 1 to 256
    "textfontsize",    // 1 to 256
    "linespacing",     // added to the text size for the line height, 0 to 100000
    "columngap",       // between the two sections side by side, 0 to 100000
    "backgroundcolor", "panelcolor", "accentcolor", "titlecolor", "sectioncolor", "textcolor", "mutedtextcolor",
};

// The file's [Init] texts by key: all 14 keys (absent ones empty) after a
// good read, nothing when the file is missing or does not parse.
using ControllerHelpLayoutValues = std::map<std::string, std::string, std::less<>>;

struct ControllerHelpLayout {
    std::int32_t screenWidth = 1;  // the laid-out size, each at least 1
    std::int32_t screenHeight = 1;
    std::int32_t outerMargin = 0;
    std::int32_t contentPadding = 0;
    std::int32_t titleFontSize = 0;
    std::int32_t textFontSize = 0;
    std::int32_t lineHeight = 0;  // text size plus line spacing
    std::int32_t columnGap = 0;
    std::int32_t contentX = 0;  // left edge of the first column's texts
    std::int32_t bodyTop = 0;   // top of the first section, or of the picture
    std::int32_t titleY = 0;
    std::int32_t subtitleY = 0;
    std::int32_t footerY = 0;
    std::int32_t secondColumnX = 0;  // origin of the second section
    std::int32_t secondColumnY = 0;
    std::uint8_t twoColumns = 0;  // the sections side by side (640 wide or more)
    Rect panel;
    // 0xAARRGGBB.
    std::uint32_t backgroundColor = 0;
    std::uint32_t panelColor = 0;
    std::uint32_t accentColor = 0;
    std::uint32_t titleColor = 0;
    std::uint32_t sectionColor = 0;
    std::uint32_t textColor = 0;
    std::uint32_t mutedTextColor = 0;
};

// A colour: one number up to 0xFFFFFFFF (decimal, "0x" hexadecimal or
// leading-zero octal, no "-"), 0xAARRGGBB when above 0xFFFFFF and an opaque
// 0xRRGGBB otherwise; or "r,g,b" / "r,g,b,a" with each channel 0 to 255
// followed by nothing but white space (alpha 255 when left out). False,
// with `colour` unchanged, for anything else.
bool parseControllerHelpColor(std::string_view text, std::uint32_t& colour);

// Whether `value` is acceptable for `key`: a colour for the colour keys, an
// integer in range for the others (any text for "image").
bool isValidControllerHelpValue(std::string_view key, std::string_view value);

// The key's integer when the values hold a valid one, else `defaultValue`.
std::int32_t controllerHelpLayoutInt(const ControllerHelpLayoutValues& values, std::string_view key,
                                     std::int32_t defaultValue);

// The values of a layout document's text (NUL-terminated). A text that does
// not parse logs "ControllerHelp layout parse error %d; using defaults" and
// gives no values; otherwise every non-empty value that is not acceptable
// logs "ControllerHelp layout field %s invalid; using default", in key order.
ControllerHelpLayoutValues parseControllerHelpLayoutText(const char* text);

// Reads the layout file through the file layer; nothing read (a missing or
// empty file) gives no values and no log line of its own.
ControllerHelpLayoutValues readControllerHelpLayoutFile(std::string_view resourcePath = kControllerHelpLayoutPath);

// The page for a screen of width x height (each taken as at least 1).
ControllerHelpLayout computeControllerHelpLayout(const ControllerHelpLayoutValues& values, int width, int height);

// Where a picture of the given size goes: scaled to the height between the
// body's top and the footer (less 8 pixels) and to at most the width inside
// the content margins, centred across the screen and, when shorter than the
// room, down it. None for a size that is not positive.
std::optional<Rect> fitControllerHelpPicture(const ControllerHelpLayout& layout, int pictureWidth, int pictureHeight);
