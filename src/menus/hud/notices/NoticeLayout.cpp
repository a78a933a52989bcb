/*
 * Turns a notice profile and a screen size into the rectangle, text sizes and colours an overlay
 * draws with. loadProfile picks the profile for a mode and readProfile follows the file names in
 * it to at most two documents. compute then reads those documents, fills gaps from defaultArea and
 * lets a temporary Panel work out the final position. No state is kept between calls, so the
 * caller holds the documents and runs compute again for each new screen size.
 */
#include "menus/hud/notices/NoticeLayout.h"

#include "platform/log/Log.h"
#include "platform/routing/ResourceExistence.h"
#include "platform/text/StrictIntegers.h"
#include "ui/components/containers/Panel.h"

#include <algorithm>
#include <memory>
#include <string>

namespace NoticeLayout {

namespace {

constexpr std::string_view kInit = "Init";
// Bounds positions and sizes read from a pack, so the later casts to 32 bits lose nothing.
constexpr std::int64_t kPositionLimit = 100000;

// The system notice band: 16 pixels from each side, at most 720 wide.
constexpr std::int64_t kBandMaxWidth = 720;
// Also the left edge of the script message log.
constexpr std::int64_t kBandSideMargin = 16;
constexpr std::int32_t kBandTop = 20;
constexpr std::int32_t kBandHeight = 72;
// The script message log ends this far above the bottom of the screen and
// begins no higher than 104 pixels from the top.
constexpr std::int64_t kLogBottomMargin = 110;
// The 104 pixels kept free at the top plus the 110 at the bottom.
constexpr std::int64_t kLogTopReserve = 214;

// One integer of the section "Init", read strictly: the whole value one
// number within [low, high], else the fallback.
std::int64_t strictValue(const INIReader& document, std::string_view key, std::int64_t low, std::int64_t high,
                         std::int64_t fallback)
{
    // An absent key reads as empty text and takes the fallback. A number out of range is replaced,
    // not clamped: Font = 300 gives the default 18, not the limit 256.
    const std::string text = document.getString(kInit, key, "");
    std::int64_t value = 0;
    if (text.empty() || !parseSignedStrict(text, value) || value < low || value > high)
        return fallback;
    return value;
}

std::int32_t strictInt32(const INIReader& document, std::string_view key, std::int64_t low, std::int64_t high,
                         std::int32_t fallback)
{
    return static_cast<std::int32_t>(strictValue(document, key, low, high, fallback));
}

INIReader loadDocument(std::string_view resourcePath)
{
    return INIReader::fromResource(resourcePath);
}

}  // namespace

const char* profilePath(std::int32_t mode)
{
    return mode == kScriptMessagesMode ? kScriptMessagesProfile : kSystemNoticeProfile;
}

// Sections are numbered from component1 without gaps: the first one lacking a type ends the scan,
// so component4 is not reached when component3 is missing.
Files readProfile(const INIReader& profile, std::string_view pathForLog, const DocumentLoader& load)
{
    Files files;
    const std::string window = profile.getString("menu", "window", "");
    if (!window.empty())
        files.window = load(window);
    bool textTaken = false;
    for (std::int64_t number = 1;; ++number) {
        const std::string section = "component" + std::to_string(number);
        const std::string type = profile.getString(section, "type", "");
        if (type.empty())
            break;
        if (profile.getString(section, "name", "") != "text")
            continue;
        // A "text" component of another type is skipped without taking the role, so a later Label
        // can still fill it.
        if (textTaken || type != "Label") {
            logMessage("SystemNotice: invalid fixed text role in %s\n", std::string(pathForLog).c_str());
            continue;
        }
        // Taken before the file is looked up: a Label that names no file still shuts out later
        // ones, and the text document stays empty.
        textTaken = true;
        const std::string file = profile.getString(section, "file", "");
        if (!file.empty())
            files.text = load(file);
    }
    return files;
}

Files loadProfile(std::int32_t mode)
{
    const char* path = profilePath(mode);
    if (!File::exists(path))
        return Files();
    return readProfile(INIReader::fromResource(path), path, &loadDocument);
}

Rect defaultArea(std::int32_t mode, int screenWidth, int screenHeight, std::int32_t fontSize, std::int32_t lineGap)
{
    const std::int64_t width = screenWidth;
    const std::int64_t height = screenHeight;
    Rect area;
    if (mode != kScriptMessagesMode) {
        // A 1280 wide screen gives min(1248, 720) = 720 and x = 560 / 2 = 280; a 640 wide one
        // gives 608 and x = 16. The lower bound of 1 keeps a width even for a 0 x 0 screen.
        const std::int64_t bandWidth = std::clamp<std::int64_t>(width - 2 * kBandSideMargin, 1, kBandMaxWidth);
        const std::int64_t spare = width - bandWidth;
        area.x = spare <= 1 ? 0 : static_cast<int>(spare / 2);
        area.y = kBandTop;
        area.w = static_cast<int>(bandWidth);
        area.h = kBandHeight;
        return area;
    }
    const std::int64_t logWidth = width - 2 * kBandSideMargin;
    area.w = logWidth > 1 ? static_cast<int>(logWidth) : 1;
    // From 17 pixels of width on, the log starts at 16; on narrower screens it starts at the last
    // pixel column, so its first column stays on the screen.
    area.x = width >= kBandSideMargin + 1 ? static_cast<int>(kBandSideMargin) : width >= 2 ? screenWidth - 1 : 0;
    // Up to 111 pixels of height there is no room above the bottom margin, so one row at the top
    // remains. Below 216 the log is a single row that still ends 110 above the bottom: height 200
    // gives y = 89.
    if (height <= kLogBottomMargin + 1) {
        area.y = 0;
        area.h = 1;
    } else if (height < kLogTopReserve + 2) {
        area.y = static_cast<int>(height - kLogBottomMargin - 1);
        area.h = 1;
    } else {
        const std::int64_t fullLog = std::int64_t{kMaxScriptLines} * (std::int64_t{fontSize} + lineGap);
        // With font 18 and gap 3 the full log is 15 * 21 = 315 high. A 720 high screen takes all
        // of it at y = 295; a 480 high one leaves 480 - 214 = 266, at y = 104.
        const std::int64_t logHeight = std::min(fullLog, height - kLogTopReserve);
        area.h = static_cast<int>(logHeight);
        area.y = static_cast<int>(height - kLogBottomMargin - logHeight);
    }
    return area;
}

Values compute(std::int32_t mode, const INIReader& window, const INIReader& text, int screenWidth, int screenHeight)
{
    Values values;
    // Font and gap come first because the default height of the script log is computed from them.
    values.fontSize = strictInt32(text, "Font", 1, 256, kDefaultFontSize);
    values.lineGap =
        mode == kScriptMessagesMode ? strictInt32(text, "LineGap", 0, 1024, kDefaultLineGap) : kDefaultLineGap;
    const Rect fallback = defaultArea(mode, screenWidth, screenHeight, values.fontSize, values.lineGap);
    values.horizontalInset = strictInt32(text, "HorizontalPadding", 0, kPositionLimit, kDefaultHorizontalInset);
    values.textColor = text.getColor(kInit, "Color", kDefaultTextColor);
    values.backgroundColor = window.getColor(kInit, "BackgroundColor", kDefaultBackgroundColor);
    values.topBorderColor = window.getColor(kInit, "TopBorderColor", kDefaultTopBorderColor);
    values.bottomBorderColor = window.getColor(kInit, "BottomBorderColor", kDefaultBottomBorderColor);

    // The panel's own placement rules decide where the area goes.
    INIReader placement;
    // Each number is written with its fallback already applied, so the panel finds a complete
    // section whatever the window file lacks.
    placement.setInteger(kInit, "Left", strictValue(window, "Left", -kPositionLimit, kPositionLimit, fallback.x));
    placement.setInteger(kInit, "Top", strictValue(window, "Top", -kPositionLimit, kPositionLimit, fallback.y));
    placement.setInteger(kInit, "Width", strictValue(window, "Width", 1, kPositionLimit, fallback.w));
    placement.setInteger(kInit, "Height", strictValue(window, "Height", 1, kPositionLimit, fallback.h));
    placement.setInteger(kInit, "AlignX", strictValue(window, "AlignX", -kPositionLimit, kPositionLimit, 0));
    placement.setInteger(kInit, "AlignY", strictValue(window, "AlignY", -kPositionLimit, kPositionLimit, 0));
    placement.setString(kInit, "Align", window.getString(kInit, "Align", "alNone"));
    const auto panel = std::make_shared<Panel>();
    panel->initFromIni(placement);
    // Placed for the size asked about, which a relayout gives before the
    // engine's own logical size reads it.
    panel->relayoutToScreen(screenWidth, screenHeight);
    values.area = {panel->x, panel->y, panel->w, panel->h};
    return values;
}

}  // namespace NoticeLayout
