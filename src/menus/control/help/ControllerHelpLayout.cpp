/*
 * Turns an optional INI text into the pixel positions, font sizes and colours of the controller
 * help screen, and fits a picture into it. Reading yields a map of raw strings; the layout step
 * converts them and falls back to a default for each value that is missing or invalid. Bad values
 * are logged while reading but stay in the map, so both steps must apply the same checks. The
 * picture step needs a finished layout, because it takes its room from the body and footer
 * positions.
 */
#include "menus/control/help/ControllerHelpLayout.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "platform/text/StrictIntegers.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

namespace {

// These bounds hold for the two font size keys. Other integer keys accept 0 up to kHelpSpacingMax,
// so a negative margin or gap is refused.
constexpr std::int64_t kHelpFontSizeMin = 1;
constexpr std::int64_t kHelpFontSizeMax = 256;
constexpr std::int64_t kHelpSpacingMax = 100000;

bool isHelpColorKey(std::string_view key)
{
    return key.find("color") != std::string_view::npos;
}

bool isHelpFontSizeKey(std::string_view key)
{
    return key == "titlefontsize" || key == "textfontsize";
}

// The key's integer when it is written in range.
std::optional<std::int32_t> helpLayoutInteger(std::string_view key, std::string_view value)
{
    std::int64_t number = 0;
    if (!parseSignedStrict(value, number))
        return std::nullopt;
    const bool fontSize = isHelpFontSizeKey(key);
    const std::int64_t low = fontSize ? kHelpFontSizeMin : 0;
    const std::int64_t high = fontSize ? kHelpFontSizeMax : kHelpSpacingMax;
    if (number < low || number > high)
        return std::nullopt;
    return static_cast<std::int32_t>(number);
}

// Saturates at the 32-bit limits, so an extreme margin or size gives an edge value instead of
// wrapping to the other side.
std::int32_t clampHelpCoordinate(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::uint32_t helpLayoutColor(const ControllerHelpLayoutValues& values, std::string_view key,
                              std::uint32_t defaultColor)
{
    const auto found = values.find(key);
    std::uint32_t colour = defaultColor;
    // The result can be ignored because parseControllerHelpColor writes to colour only on success;
    // a bad value leaves the default in place.
    if (found != values.end())
        parseControllerHelpColor(found->second, colour);
    return colour;
}

}  // namespace

// Accepts a single number or a comma-separated list, and leaves colour unchanged when it returns
// false.
bool parseControllerHelpColor(std::string_view text, std::uint32_t& colour)
{
    // The strict readers take a "-" only at the front; a colour takes none.
    if (text.find('-') != std::string_view::npos)
        return false;
    if (text.find(',') == std::string_view::npos) {
        std::uint64_t number = 0;
        if (!parseUnsignedStrict(text, number) || number > 0xFFFFFFFFu)
            return false;
        const auto value = static_cast<std::uint32_t>(number);
        // A number without bits above the lowest 24 gets full alpha: 65280 becomes 0xFF00FF00. A
        // fully transparent colour therefore cannot be written as a single number, only as a list
        // with alpha 0.
        colour = value > 0xFFFFFFu ? value : (value | 0xFF000000u);
        return true;
    }
    // "r,g,b" or "r,g,b,a", split by hand; an empty piece (a trailing comma
    // among them) has no digits and is refused.
    std::uint32_t channels[4] = {0, 0, 0, 0xFFu};
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view piece =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        std::uint64_t number = 0;
        // The count is tested before the store below, so a fifth piece is refused instead of being
        // written past the array.
        if (count == 4 || !parseUnsignedStrict(piece, number) || number > 255)
            return false;
        channels[count++] = static_cast<std::uint32_t>(number);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if (count < 3)
        return false;
    // Alpha goes in the top byte, then red, green and blue. "255,128,0" gives 0xFFFF8000, its
    // alpha coming from the initial 0xFF.
    colour = channels[3] << 24 | channels[0] << 16 | channels[1] << 8 | channels[2];
    return true;
}

// Applies the same colour and integer parsing that the layout step uses, so a value reported as
// invalid is one that will be replaced by its default. An image value is accepted as it is.
bool isValidControllerHelpValue(std::string_view key, std::string_view value)
{
    if (key == "image")
        return true;
    if (isHelpColorKey(key)) {
        std::uint32_t colour = 0;
        return parseControllerHelpColor(value, colour);
    }
    return helpLayoutInteger(key, value).has_value();
}

// A missing, empty, malformed or out-of-range value gives the default, which is returned as
// passed, without a range check.
std::int32_t controllerHelpLayoutInt(const ControllerHelpLayoutValues& values, std::string_view key,
                                     std::int32_t defaultValue)
{
    const auto found = values.find(key);
    if (found == values.end() || found->second.empty())
        return defaultValue;
    return helpLayoutInteger(key, found->second).value_or(defaultValue);
}

ControllerHelpLayoutValues parseControllerHelpLayoutText(const char* text)
{
    const INIReader reader = INIReader::fromText(text);
    if (reader.parseError() != 0) {
        logMessage("ControllerHelp layout parse error %d; using defaults", reader.parseError());
        // An empty map makes each later lookup miss, so the whole layout falls back to defaults.
        return {};
    }
    // Every known key gets an entry, empty when the text lacks it, which is why the find in the
    // second loop cannot miss.
    ControllerHelpLayoutValues values;
    for (const std::string_view key : kControllerHelpLayoutKeys)
        values.emplace(key, reader.getString("Init", key, ""));
    for (const std::string_view key : kControllerHelpLayoutKeys) {
        const std::string& value = values.find(key)->second;
        if (!value.empty() && !isValidControllerHelpValue(key, value))
            logMessage("ControllerHelp layout field %s invalid; using default", std::string(key).c_str());
    }
    return values;
}

ControllerHelpLayoutValues readControllerHelpLayoutFile(std::string_view resourcePath)
{
    FileBuffer buffer;
    // A missing, empty or unreadable file is treated like a file that sets nothing.
    if (File::readResourceFile(resourcePath, buffer) <= 0 || !buffer)
        return {};
    // The buffer ends in a NUL after the file's bytes.
    return parseControllerHelpLayoutText(buffer.get());
}

// Later defaults build on values already resolved, so a configured outer margin also changes the
// default padding. The order of the lookups matters for that reason.
ControllerHelpLayout computeControllerHelpLayout(const ControllerHelpLayoutValues& values, int width, int height)
{
    // Wide arithmetic throughout: sizes come from the window and the pack.
    const std::int64_t screenW = std::max(width, 1);
    const std::int64_t screenH = std::max(height, 1);
    const auto key = [&values](std::string_view name, std::int64_t defaultValue) -> std::int64_t {
        return controllerHelpLayoutInt(values, name, clampHelpCoordinate(defaultValue));
    };

    ControllerHelpLayout layout;
    layout.screenWidth = static_cast<std::int32_t>(screenW);
    layout.screenHeight = static_cast<std::int32_t>(screenH);
    layout.twoColumns = width >= 640 ? 1 : 0;

    const std::int64_t shorter = std::min(screenW, screenH);
    // The thresholds in these defaults sit where the division first leaves its fixed floor: 364 /
    // 28 is 13, just above 12. A 1280 by 720 window gets a margin of 720 / 28 = 25 and, as that is
    // below 30, a padding of 14.
    const std::int64_t outer = key("outermargin", shorter >= 364 ? shorter / 28 : 12);
    const std::int64_t padding = key("contentpadding", outer >= 30 ? outer / 2 : 14);
    const std::int64_t title = key("titlefontsize", height < 400 ? 20 : height < 620 ? screenH / 20 : 30);
    std::int64_t textDefault = 0;
    // In effect the height divided by 36 and held between 13 and 18, or divided by 48 and held
    // between 11 and 16 for one column. At 1280 by 720 the text size is 18.
    if (layout.twoColumns)
        textDefault = height <= 467 ? 13 : height <= 683 ? screenH / 36 : 18;
    else
        textDefault = height <= 527 ? 11 : height <= 815 ? screenH / 48 : 16;
    const std::int64_t text = key("textfontsize", textDefault);
    // Spacing is added to the text size, so the default at size 18 is 18 + 6 = 24 pixels per line.
    const std::int64_t lineHeight = text + key("linespacing", text <= 11 ? 3 : text / 3);
    const std::int64_t gap = key("columngap", width <= 587 ? 20 : screenW / 28);

    layout.outerMargin = clampHelpCoordinate(outer);
    layout.contentPadding = clampHelpCoordinate(padding);
    layout.titleFontSize = clampHelpCoordinate(title);
    layout.textFontSize = clampHelpCoordinate(text);
    layout.lineHeight = clampHelpCoordinate(lineHeight);
    layout.columnGap = clampHelpCoordinate(gap);
    // The size is kept at 1 or more, since margins wider than half the window would make it
    // negative.
    layout.panel = {layout.outerMargin, layout.outerMargin,
                    clampHelpCoordinate(std::max<std::int64_t>(screenW - 2 * outer, 1)),
                    clampHelpCoordinate(std::max<std::int64_t>(screenH - 2 * outer, 1))};

    const std::int64_t contentX = outer + padding;
    // Leaves two text lines below the title. With margin 25, title 30 and line height 24, the body
    // starts at 25 + 30 + 48 = 103.
    const std::int64_t bodyTop = outer + title + 2 * lineHeight;
    const std::int64_t titleY = outer + (outer >= 33 ? outer / 3 : 10);
    layout.contentX = clampHelpCoordinate(contentX);
    layout.bodyTop = clampHelpCoordinate(bodyTop);
    layout.titleY = clampHelpCoordinate(titleY);
    layout.subtitleY = clampHelpCoordinate(titleY + title + 4);
    // On a short window the footer moves down to the top of the body instead of above it. At 720
    // high it stands at 720 - 25 - 24 - 6 = 665.
    layout.footerY = clampHelpCoordinate(std::max(screenH - outer - lineHeight - 6, bodyTop));

    if (layout.twoColumns) {
        // With contentX 39 and gap 45, a width of 1280 leaves 1157, so each column is 578 wide and
        // the second starts at 39 + 578 + 45 = 662.
        const std::int64_t room = screenW - 2 * contentX - gap;
        const std::int64_t columnWidth = room > 3 ? room / 2 : 1;
        layout.secondColumnX = clampHelpCoordinate(contentX + columnWidth + gap);
        layout.secondColumnY = layout.bodyTop;
    } else {
        // One column: the second section follows twenty lines below the first.
        layout.secondColumnX = layout.contentX;
        layout.secondColumnY = clampHelpCoordinate(bodyTop + 20 * lineHeight);
    }

    // The colour defaults all carry full alpha in the top byte, matching the format
    // parseControllerHelpColor produces.
    layout.backgroundColor = helpLayoutColor(values, "backgroundcolor", 0xFF090C12u);
    layout.panelColor = helpLayoutColor(values, "panelcolor", 0xFF191F2Bu);
    layout.accentColor = helpLayoutColor(values, "accentcolor", 0xFFDAAE59u);
    layout.titleColor = helpLayoutColor(values, "titlecolor", 0xFFFFD88Au);
    layout.sectionColor = helpLayoutColor(values, "sectioncolor", 0xFFFFC76Au);
    layout.textColor = helpLayoutColor(values, "textcolor", 0xFFF2F2F2u);
    layout.mutedTextColor = helpLayoutColor(values, "mutedtextcolor", 0xFFBFC5CEu);
    return layout;
}

std::optional<Rect> fitControllerHelpPicture(const ControllerHelpLayout& layout, int pictureWidth, int pictureHeight)
{
    // Both sizes are used as divisors below, so zero must be refused here.
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return std::nullopt;
    // The height between body and footer less 8 pixels, and at least 1 when the footer has been
    // pushed down onto the body.
    const std::int64_t room = std::max<std::int64_t>(std::int64_t{layout.footerY} - layout.bodyTop - 8, 1);
    const std::int64_t maxWidth =
        std::max<std::int64_t>(std::int64_t{layout.screenWidth} - 2 * std::int64_t{layout.contentX}, 1);
    // Both products stay below 2^62: every factor is a 32-bit size.
    const std::int64_t drawnWidth =
        std::clamp<std::int64_t>(std::int64_t{pictureWidth} * room / pictureHeight, 1, maxWidth);
    // The height follows from the width after clamping, which keeps the proportions. With 554 of
    // room and 1202 of width, a 3000 by 500 picture would need a width of 3324, is held to 1202
    // and becomes 200 high.
    const std::int64_t drawnHeight =
        std::clamp<std::int64_t>(std::int64_t{pictureHeight} * drawnWidth / pictureWidth, 1,
                                 std::numeric_limits<std::int32_t>::max());
    // A picture lower than the room is centred in it: for a body top of 103, room 554 and height
    // 200, it starts at 103 + 177 = 280. Left-over space of one pixel is ignored.
    std::int64_t top = layout.bodyTop;
    if (room - drawnHeight > 1)
        top += (room - drawnHeight) / 2;
    return Rect{clampHelpCoordinate((std::int64_t{layout.screenWidth} - drawnWidth) / 2), clampHelpCoordinate(top),
                static_cast<int>(drawnWidth), static_cast<int>(drawnHeight)};
}
