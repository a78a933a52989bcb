// The team page's layout: the part files the optional layout menu names,
// the rectangles, fonts and colours for the logical size (a column on the
// right over a video, else the whole screen), the overrides of the part
// files, and the strict checks of their integer and colour keys.
#include "menus/system/title/TitleTeam.h"

#include "engine/Engine.h"
#include "platform/routing/ResourceExistence.h"
#include "platform/text/StrictIntegers.h"
#include "ui/components/containers/Panel.h"
#include "ui/components/text/TextCharacters.h"
#include "ui/components/text/TextWrap.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::string_view kTeamInit = "Init";
constexpr std::int32_t kPlaceLimit = 100000;
constexpr std::int32_t kCloseWidth = 116;
constexpr std::int32_t kCloseHeight = 34;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// One unsigned number in `base` (0: by prefix) and nothing after it; no
// sign. False past `limit`.
bool scanColourNumber(std::string_view text, int base, std::uint64_t limit)
{
    // Leading blanks are skipped, but trailing ones are not: in base 10, " 12" passes and "12 "
    // fails, because the scan must stop exactly at the end of the text.
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    if (at == text.size() || text[at] == '-' || text[at] == '+')
        return false;
    if (base == 0) {
        std::uint64_t value = 0;
        return parseUnsignedStrict(text.substr(at), value) && value <= limit;
    }
    std::uint64_t value = 0;
    const std::size_t first = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // The limit is tested after each digit, so a long text cannot overflow the value: with a
        // limit of 255, "256" goes 2, 25, 256 and fails there.
        value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
        if (value > limit)
            return false;
    }
    return at > first && at == text.size();
}

// The colour syntax: one number up to 0xFFFFFFFF, or three or four decimal
// parts up to 255 each.
bool wellFormedColour(std::string_view text)
{
    if (text.empty() || text.back() == ',')
        return false;
    if (text.find(',') == std::string_view::npos)
        return scanColourNumber(text, 0, 0xFFFFFFFFu);
    std::size_t parts = 0;
    // "10, 20,30" gives three parts and passes, "10,,30" fails on its empty middle part, and
    // "10,20" scans well but fails the count at the end.
    for (std::size_t begin = 0;;) {
        const std::size_t comma = text.find(',', begin);
        const std::string_view part = text.substr(begin, comma == std::string_view::npos ? std::string_view::npos : comma - begin);
        if (!scanColourNumber(part, 10, 255))
            return false;
        ++parts;
        if (comma == std::string_view::npos)
            break;
        begin = comma + 1;
    }
    return parts == 3 || parts == 4;
}

INIReader partFile(const INIReader& menu, const std::string& section)
{
    // A section that names no file gives an empty reader, so its part keeps the defaults.
    const std::string file = menu.getString(section, "file", "");
    return file.empty() ? INIReader() : INIReader::fromResource(file);
}

}  // namespace

// A number out of range is not clamped: Font=300 against a maximum of 256 gives the fallback. The
// range is tested on the 64-bit value, so the final cast loses nothing.
std::int32_t TitleTeam::readIntKey(const INIReader& reader, std::string_view key, std::int32_t minimum,
                                   std::int32_t maximum, std::int32_t fallback)
{
    if (!reader.hasValue(kTeamInit, key))
        return fallback;
    std::int64_t value = 0;
    if (!parseSignedStrict(reader.getString(kTeamInit, key, ""), value) || value < minimum || value > maximum)
        return fallback;
    return static_cast<std::int32_t>(value);
}

std::uint32_t TitleTeam::readColorKey(const INIReader& reader, std::string_view key, std::uint32_t fallback)
{
    if (!reader.hasValue(kTeamInit, key) || !wellFormedColour(reader.getString(kTeamInit, key, "")))
        return fallback;
    return reader.getColor(kTeamInit, key, fallback);
}

void TitleTeam::loadLayout()
{
    // Clearing first keeps overrides of an earlier load from lingering. The recorded layout size
    // is not touched here, so newly loaded files take effect only when computeLayout next sees a
    // different size.
    for (INIReader& reader : layoutReaders)
        reader = INIReader();
    if (teamText.empty() || !File::exists(kLayoutMenu))
        return;
    const INIReader menu = INIReader::fromResource(kLayoutMenu);
    const std::string window = menu.getString("menu", "window", "");
    if (!window.empty())
        layoutReaders[WindowPart] = INIReader::fromResource(window);
    const struct {
        const char* name;
        const char* type;
        LayoutPart part;
    } known[] = {
        {"body", "Label", BodyPart},
        {"scrollHint", "Label", HintPart},
        {"closeBtn", "FlatTextButton", ClosePart},
    };
    // The numbers must run from 1 without a gap, since the first section without a type ends the
    // loop: if component3 is missing, component4 is not read.
    for (int number = 1;; ++number) {
        const std::string section = "component" + std::to_string(number);
        const std::string type = menu.getString(section, "type", "");
        if (type.empty())
            break;
        const std::string partName = menu.getString(section, "name", "");
        // Name and type must both match, else the component is ignored. When two sections match
        // the same part, the later one replaces the earlier reader whole.
        for (const auto& entry : known)
            if (partName == entry.name && type == entry.type)
                layoutReaders[entry.part] = partFile(menu, section);
    }
}

void TitleTeam::computeLayout()
{
    int width = 0;
    int height = 0;
    engine->getLogicalSize(width, height);
    // drawOverlay calls this whenever it draws, so an unchanged size must return here, before the
    // text is wrapped again and the line caches are replaced.
    if (teamText.empty() || (width == layoutWidth && height == layoutHeight))
        return;
    layoutWidth = width;
    layoutHeight = height;
    const bool video = !videoName.empty();
    const INIReader& windowFile = layoutReaders[WindowPart];
    const INIReader& bodyFile = layoutReaders[BodyPart];
    const INIReader& hintFile = layoutReaders[HintPart];
    const INIReader& closeFile = layoutReaders[ClosePart];

    // The window: a column on the right over a video, else the whole screen.
    const std::int32_t column = std::max(width - 440, 0);
    // At a width of 1280 the column starts at 840 and is 440 wide; at 440 or less it starts at 0
    // and fills the width.
    const Rect fallback = video ? Rect{column, 0, width - column, height} : Rect{0, 0, width, height};
    // The panel is given range-checked integers instead of the file's own reader, and the window
    // takes the rectangle the panel arrives at. Only Align is passed on as unchecked text.
    INIReader placement;
    placement.setInteger(kTeamInit, "Left", readIntKey(windowFile, "Left", -kPlaceLimit, kPlaceLimit, fallback.x));
    placement.setInteger(kTeamInit, "Top", readIntKey(windowFile, "Top", -kPlaceLimit, kPlaceLimit, fallback.y));
    placement.setInteger(kTeamInit, "Width", readIntKey(windowFile, "Width", 1, kPlaceLimit, fallback.w));
    placement.setInteger(kTeamInit, "Height", readIntKey(windowFile, "Height", 1, kPlaceLimit, fallback.h));
    placement.setString(kTeamInit, "Align", windowFile.getString(kTeamInit, "Align", "alNone"));
    placement.setInteger(kTeamInit, "AlignX", readIntKey(windowFile, "AlignX", -kPlaceLimit, kPlaceLimit, 0));
    placement.setInteger(kTeamInit, "AlignY", readIntKey(windowFile, "AlignY", -kPlaceLimit, kPlaceLimit, 0));
    Panel panel;
    panel.initFromIni(placement);
    windowRect = Rect{panel.x, panel.y, panel.w, panel.h};

    // Derived values, relative to the window.
    const std::int32_t bodyLeftDefault =
        video ? std::max(width - 410, 20) - column : (width <= 349 ? 24 : width / 14);
    // The thresholds here act as lower bounds without a jump: 629 / 30 is still 20, and 630 / 30
    // is 21. They follow the logical screen, not the window, so a Width override leaves the margin
    // as it is.
    const std::int32_t margin = width <= 629 ? 20 : width / 30;
    const std::int32_t bodyTopDefault = height <= 405 ? 28 : height / 14;
    const std::int32_t bottomReserve = height <= 468 ? 66 : height / 7;
    const std::int32_t pw = windowRect.w;
    const std::int32_t ph = windowRect.h;
    // At 1280x720 over a video the body starts at 30, 51 and is 440 - 30 - 42 = 368 wide and 720 -
    // 51 - 102 = 567 high. The floor of 1 keeps both sizes positive in a small window.
    const Rect bodyDefault{bodyLeftDefault, bodyTopDefault, std::max(pw - bodyLeftDefault - margin, 1),
                           std::max(ph - bodyTopDefault - bottomReserve, 1)};
    const Rect closeDefault{std::max(pw - margin - kCloseWidth, 10), std::max(ph - 48, 10), kCloseWidth, kCloseHeight};

    windowColour = readColorKey(windowFile, "BackgroundColor", 0xF5080A0Eu);
    bodyRect = Rect{readIntKey(bodyFile, "Left", -kPlaceLimit, kPlaceLimit, bodyDefault.x),
                    readIntKey(bodyFile, "Top", -kPlaceLimit, kPlaceLimit, bodyDefault.y),
                    readIntKey(bodyFile, "Width", 1, kPlaceLimit, bodyDefault.w),
                    readIntKey(bodyFile, "Height", 1, kPlaceLimit, bodyDefault.h)};
    closeRect = Rect{readIntKey(closeFile, "Left", -kPlaceLimit, kPlaceLimit, closeDefault.x),
                     readIntKey(closeFile, "Top", -kPlaceLimit, kPlaceLimit, closeDefault.y),
                     readIntKey(closeFile, "Width", 1, kPlaceLimit, closeDefault.w),
                     readIntKey(closeFile, "Height", 1, kPlaceLimit, closeDefault.h)};
    // This must stay above the shift to screen coordinates: drawOverlay adds the window's origin
    // to the hint itself, so defaults taken after the shift would count it twice.
    hintLeft = readIntKey(hintFile, "Left", -kPlaceLimit, kPlaceLimit, bodyRect.x);
    hintTop = readIntKey(hintFile, "Top", -kPlaceLimit, kPlaceLimit, closeRect.y + 7);
    bodyFont = readIntKey(bodyFile, "Font", 1, 256, height >= 540 ? 26 : 22);
    // The gap needs the final font: 26 gives 6, 20 gives 5, and a font below 20 gives 4.
    bodyLineGap = readIntKey(bodyFile, "LineGap", 0, 1024, bodyFont < 20 ? 4 : bodyFont / 4);
    bodyColour = readColorKey(bodyFile, "Color", 0xFFFFFFFFu);
    hintFont = readIntKey(hintFile, "Font", 1, 256, 18);
    hintColour = readColorKey(hintFile, "Color", 0xFFFFFFFFu);
    closeFont = readIntKey(closeFile, "Font", 1, 256, 20);
    closeColour = readColorKey(closeFile, "Color", 0xFFFFFFFFu);
    closeBackground = readColorKey(closeFile, "BackgroundColor", 0xDC232B37u);

    // Into screen coordinates.
    for (Rect* area : {&bodyRect, &closeRect}) {
        area->x = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{area->x} + windowRect.x, INT32_MIN, INT32_MAX));
        area->y = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{area->y} + windowRect.y, INT32_MIN, INT32_MAX));
    }

    wrappedLines = wrapTextColumns(teamText, textColumns(bodyRect.w, bodyFont));
    // drawOverlay uses one index for both vectors, so the caches must be resized with each new
    // wrap.
    lineCaches.assign(wrappedLines.size(), CachedText{});
    const auto lineCount = static_cast<std::int32_t>(std::min<std::size_t>(wrappedLines.size(), INT32_MAX));
    visibleLines = visibleLineCount(lineCount, bodyRect.h, bodyFont, bodyLineGap);
    // After a resize there may be fewer lines, or more of them may fit, so the old scroll position
    // is pulled back into range. It is kept as a line number, so other text may stand at the top.
    firstLine = std::clamp(firstLine, 0, lastFirstLine());
}
