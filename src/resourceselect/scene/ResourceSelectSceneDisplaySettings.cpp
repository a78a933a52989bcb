/*
 * Handles clicks on the display settings page and keeps its choices consistent. A button's
 * position in displaySettingsButtons_ turns a click into a row and a direction, or into one of
 * four actions; a step changes editedDisplaySettings_ or selectedFontId_. Changing the display or
 * the screen mode must be followed by rebuilding resolutionOptions_, which may in turn change the
 * edited size, and then by refreshing the arrows. Applying checks the font, hands the settings to
 * the engine, reads back what it reports, saves, and lists the displays again. With no displays
 * listed, the font row still works alone.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "engine/Engine.h"
#include "platform/config/Config.h"
#include "resourceselect/scene/ScenePlacement.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

// The settings page edits the scene's own copy of the display settings and
// the font choice; only "应用" touches the window and the settings file.

namespace {

// The window sizes every display offers in a window or borderless.
constexpr std::array<DisplayModeSize, 7> kStandardWindowSizes{{
    {640, 480},
    {800, 600},
    {1024, 768},
    {1280, 720},
    {1280, 960},
    {1600, 900},
    {1920, 1080},
}};

// An index stepped around a list of `count` choices.
std::size_t wrappedIndex(long long index, std::size_t count)
{
    // The count must not be zero, so callers test for an empty list first. The remainder takes the
    // sign of the index: -1 of 3 gives -1, and adding 3 makes it 2, the last choice.
    const long long n = static_cast<long long>(count);
    long long wrapped = index % n;
    if (wrapped < 0)
        wrapped += n;
    return static_cast<std::size_t>(wrapped);
}

// Whether the listed font's file reads and opens as a font; "default" has no file.
bool fontUsable(const std::string& id)
{
    FileBuffer bytes;
    std::int32_t size = 0;
    // The bytes are loaded only to learn whether that works and are dropped on return.
    return loadListedFontData(id, bytes, size);
}

}  // namespace

bool ResourceSelectScene::isStandardWindowSize(std::int32_t width, std::int32_t height)
{
    return std::any_of(kStandardWindowSizes.begin(), kStandardWindowSizes.end(),
                       [&](const DisplayModeSize& size) { return size.width == width && size.height == height; });
}

// Matches the stored displayIndex, not the position in the list, and gives null when the chosen
// display is not listed. The pointer refers into displayList_, so it must not be kept across a new
// assignment to that list.
const DisplayInfo* ResourceSelectScene::editedDisplay() const
{
    for (const DisplayInfo& display : displayList_)
        if (display.displayIndex == editedDisplaySettings_.displayIndex)
            return &display;
    return nullptr;
}

// Row 4 is the font row, the one row that needs no display.
int ResourceSelectScene::firstDisplaySettingsRow() const
{
    return displayList_.empty() ? 4 : 0;
}

void ResourceSelectScene::rebuildResolutionOptions()
{
    DisplaySettings& edited = editedDisplaySettings_;
    // At most two passes: exclusive fullscreen without modes becomes borderless, and the second
    // pass then takes the other branch, which always adds a size.
    for (;;) {
        resolutionOptions_.clear();
        if (displayList_.empty())
            return;
        const DisplayInfo* found = editedDisplay();
        // An unlisted display borrows the first one's modes and limits; the edited displayIndex is
        // left alone here.
        const DisplayInfo& display = found ? *found : displayList_.front();
        resolutionOptions_ = display.modes;
        if (edited.fullScreenMode == FullScreenMode::ExclusiveFullScreen) {
            // Exclusive fullscreen needs a mode of the display.
            if (resolutionOptions_.empty()) {
                edited.fullScreenMode = FullScreenMode::BorderlessFullScreen;
                continue;
            }
        } else {
            // A limit of zero or less filters nothing. Only the standard sizes below are filtered;
            // the modes copied above stay. With a 1920x1080 desktop and a usable height of 1040,
            // windowed mode skips the standard 1920x1080 while borderless adds it.
            std::int32_t limitWidth = display.desktopWidth;
            std::int32_t limitHeight = display.desktopHeight;
            if (edited.fullScreenMode == FullScreenMode::Windowed) {
                if (display.usableWidth > 0)
                    limitWidth = display.usableWidth;
                if (display.usableHeight > 0)
                    limitHeight = display.usableHeight;
            }
            for (const DisplayModeSize& size : kStandardWindowSizes) {
                if ((limitWidth > 0 && size.width > limitWidth) || (limitHeight > 0 && size.height > limitHeight))
                    continue;
                resolutionOptions_.push_back(size);
            }
            // The edited size joins the list, so a window dragged to 1000x700 keeps that size
            // instead of snapping to a neighbour. Smaller values are raised: 500x700 adds 640x700.
            resolutionOptions_.push_back({std::max(edited.width, 640), std::max(edited.height, 480)});
        }
        break;
    }
    // std::unique removes only neighbouring duplicates, so the sort must come first; one size can
    // arrive as a mode, a standard size and the edited size. The arrows step through the list in
    // this order too.
    std::sort(resolutionOptions_.begin(), resolutionOptions_.end(),
              [](const DisplayModeSize& a, const DisplayModeSize& b) {
                  return a.width != b.width ? a.width < b.width : a.height < b.height;
              });
    resolutionOptions_.erase(std::unique(resolutionOptions_.begin(), resolutionOptions_.end()),
                             resolutionOptions_.end());

    const DisplayModeSize current{edited.width, edited.height};
    if (resolutionOptions_.empty() ||
        std::find(resolutionOptions_.begin(), resolutionOptions_.end(), current) != resolutionOptions_.end())
        return;
    // The nearest choice; the earlier one on a tie. 64-bit so no size overflows.
    const auto distance = [&current](const DisplayModeSize& size) {
        return std::llabs(static_cast<long long>(size.width) - current.width) +
               std::llabs(static_cast<long long>(size.height) - current.height);
    };
    // With modes 800x600 and 1024x768, an edited 1000x700 scores 200+100=300 against 24+68=92 and
    // becomes 1024x768. This matters in exclusive fullscreen or below 640x480; otherwise the
    // edited size is already in the list.
    const DisplayModeSize* nearest = &resolutionOptions_.front();
    for (const DisplayModeSize& size : resolutionOptions_)
        if (distance(size) < distance(*nearest))
            nearest = &size;
    edited.width = nearest->width;
    edited.height = nearest->height;
}

void ResourceSelectScene::refreshDisplayOptions()
{
    if (displayList_.empty())
        return;
    // The index has to name a listed display before the rebuild, which takes its modes and limits
    // from it.
    if (!editedDisplay())
        editedDisplaySettings_.displayIndex = displayList_.front().displayIndex;
    rebuildResolutionOptions();
    refreshDisplaySettingsButtons(displaySettingsOpen_);
}

void ResourceSelectScene::refreshDisplaySettingsButtons(bool shown)
{
    // Missing buttons give null, so a refresh with fewer than fourteen changes just the ones there
    // are.
    const auto button = [this](std::size_t index) -> FlatTextButton* {
        return index < displaySettingsButtons_.size() ? displaySettingsButtons_[index].get() : nullptr;
    };
    const bool displays = !displayList_.empty();
    for (int row = 0; row < 5; ++row) {
        bool arrowsShown = false;
        bool interactive = false;
        if (shown) {
            // The font row keeps its arrows without displays. A row with a single choice still
            // shows its arrows, but they are not interactive.
            arrowsShown = row == 4 || displays;
            switch (row) {
            case 0: interactive = displayList_.size() > 1; break;
            case 1:
            case 3: interactive = displays; break;
            case 2: interactive = displays && resolutionOptions_.size() > 1; break;
            default: interactive = fontOptions_.size() > 1; break;
            }
        }
        for (std::size_t side = 0; side < 2; ++side)
            if (FlatTextButton* arrow = button(static_cast<std::size_t>(row) * 2 + side))
                setElementState(*arrow, arrowsShown, interactive);
    }
    for (std::size_t index = 10; index < 14; ++index)
        if (FlatTextButton* action = button(index))
            setElementState(*action, shown, shown);
}

void ResourceSelectScene::stepDisplayOption(int row, int step)
{
    if (row == 4) {
        if (fontOptions_.empty())
            return;
        const auto found = std::find_if(fontOptions_.begin(), fontOptions_.end(),
                                        [this](const FontListEntry& option) { return option.id == selectedFontId_; });
        // An unlisted font counts as position 0: a step of 1 lands on the second entry, and a step
        // of -1 wraps to the last. Displays and sizes below do the same.
        const long long index = found != fontOptions_.end() ? (found - fontOptions_.begin()) + step : step;
        selectedFontId_ = fontOptions_[wrappedIndex(index, fontOptions_.size())].id;
        displaySettingsMessage_.clear();
        return;
    }
    if (row < 0 || row > 3 || displayList_.empty())
        return;
    DisplaySettings& edited = editedDisplaySettings_;
    switch (row) {
    case 0: {
        const auto found = std::find_if(displayList_.begin(), displayList_.end(), [&edited](const DisplayInfo& d) {
            return d.displayIndex == edited.displayIndex;
        });
        const long long index = found != displayList_.end() ? (found - displayList_.begin()) + step : step;
        edited.displayIndex = displayList_[wrappedIndex(index, displayList_.size())].displayIndex;
        // Modes and limits belong to the display, so the edited size may move with this rebuild.
        rebuildResolutionOptions();
        break;
    }
    case 1: {
        // Exclusive fullscreen is skipped on a display without modes; the
        // third refusal takes it anyway so no step can loop for ever.
        const DisplayInfo* display = editedDisplay();
        const bool exclusiveUsable = display && !display->modes.empty();
        // Works on the enum's numeric values, with 2 as exclusive fullscreen and 3 as the number
        // of modes, so reordering FullScreenMode breaks it. Without usable modes, stepping forward
        // from 1 tries 2, is refused, and ends on 0.
        long long mode = static_cast<long long>(edited.fullScreenMode);
        int refusals = 0;
        for (;;) {
            mode = static_cast<long long>(wrappedIndex(mode + step, 3));
            if (mode != 2 || exclusiveUsable || ++refusals >= 3)
                break;
        }
        edited.fullScreenMode = static_cast<FullScreenMode>(mode);
        if (mode != 0 && edited.solutionMode == FullScreenSolutionMode::MatchWindow)
            edited.solutionMode = FullScreenSolutionMode::KeepAspect;
        rebuildResolutionOptions();
        break;
    }
    case 2: {
        if (resolutionOptions_.empty())
            break;
        const DisplayModeSize current{edited.width, edited.height};
        const auto found = std::find(resolutionOptions_.begin(), resolutionOptions_.end(), current);
        const long long index =
            found != resolutionOptions_.end() ? (found - resolutionOptions_.begin()) + step : step;
        const DisplayModeSize& chosen = resolutionOptions_[wrappedIndex(index, resolutionOptions_.size())];
        // The list is not rebuilt here, so a custom size it holds can still be stepped back to
        // until the next rebuild.
        edited.width = chosen.width;
        edited.height = chosen.height;
        break;
    }
    default:
        // MatchWindow also becomes FixedResolution, so this step never yields MatchWindow.
        edited.solutionMode = edited.solutionMode == FullScreenSolutionMode::FixedResolution
                                  ? FullScreenSolutionMode::KeepAspect
                                  : FullScreenSolutionMode::FixedResolution;
        break;
    }
    displaySettingsMessage_.clear();
    // A rebuild can leave one size or several, which decides whether the resolution arrows react.
    refreshDisplaySettingsButtons(true);
}

void ResourceSelectScene::restoreDefaultDisplaySettings()
{
    selectedFontId_ = "default";
    if (!displayList_.empty()) {
        editedDisplaySettings_ = DisplaySettings{displayList_.front().displayIndex, 1280, 720,
                                                 FullScreenMode::Windowed, FullScreenSolutionMode::KeepAspect};
        // 1280x720 survives this even on a smaller display, because the rebuild adds the edited
        // size in windowed mode.
        rebuildResolutionOptions();
    }
    displaySettingsMessage_ = "已恢复默认选项，点击“应用”后生效";
    refreshDisplaySettingsButtons(true);
}

void ResourceSelectScene::applyDisplaySettings()
{
    if (!displaySettingsOpen_ || !engine)
        return;
    // Tested before the window changes, so a refused font leaves the display settings unapplied
    // too.
    if (selectedFontId_ != "default" && !fontUsable(selectedFontId_)) {
        displaySettingsMessage_ = "字体不可用，请更新公共资源或选择默认字体";
        return;
    }
    if (!displayList_.empty()) {
        // A refusal has already put the previous window back; the page keeps
        // the refused values so the player sees what was refused.
        if (!engine->applyDisplaySettings(editedDisplaySettings_)) {
            displaySettingsMessage_ = "应用失败，已恢复原来的显示设置";
            return;
        }
        // Takes the values the engine reports rather than those requested, so the page and the
        // stored settings agree.
        editedDisplaySettings_ = engine->getDisplaySettings();
        const DisplaySettings& applied = editedDisplaySettings_;
        Config::setDisplaySettings(applied.displayIndex, applied.width, applied.height,
                                   static_cast<std::int32_t>(applied.fullScreenMode),
                                   static_cast<std::int32_t>(applied.solutionMode));
    }
    // Must be compared before the next line overwrites the stored font; it picks the message
    // below.
    const bool fontUnchanged = Config::settings().font == selectedFontId_;
    Config::settings().font = selectedFontId_;
    const bool saved = Config::save();
    // Replacing the list ends the use of earlier editedDisplay pointers; the refresh then falls
    // back to the first display if the edited one has gone.
    displayList_ = engine->listDisplays();
    refreshDisplayOptions();
    if (!saved)
        displaySettingsMessage_ = "设置保存失败，请重试";
    else if (fontUnchanged && !displayList_.empty())
        displaySettingsMessage_ = "显示设置已应用并保存";
    else
        displaySettingsMessage_ = "已保存，字体在进入游戏后生效";
}

void ResourceSelectScene::followWindowSizeOnSettingsPage()
{
    // Only a page set to windowed follows the window, so a pending fullscreen choice is kept. A
    // size picked with the arrows but not yet applied is replaced by the window's.
    if (!displaySettingsOpen_ || !engine || editedDisplaySettings_.fullScreenMode != FullScreenMode::Windowed)
        return;
    const DisplaySettings reported = engine->getDisplaySettings();
    if (reported.fullScreenMode != FullScreenMode::Windowed)
        return;
    editedDisplaySettings_.width = reported.width;
    editedDisplaySettings_.height = reported.height;
    rebuildResolutionOptions();
}

// The result tells whether the sender is one of this page's buttons; it is true even when the page
// is closed and the click changes nothing.
bool ResourceSelectScene::dispatchDisplaySettingsClick(const std::shared_ptr<Element>& sender)
{
    const auto found = std::find(displaySettingsButtons_.begin(), displaySettingsButtons_.end(), sender);
    if (found == displaySettingsButtons_.end())
        return false;
    const auto index = static_cast<int>(found - displaySettingsButtons_.begin());
    // Even positions step back and odd ones forward: 6 steps row 3 by -1, 7 by 1. Applying tests
    // for an open page itself, so it needs no test here.
    if (index < 10) {
        if (displaySettingsOpen_)
            stepDisplayOption(index / 2, index % 2 == 0 ? -1 : 1);
    } else if (index == 10) {
        applyDisplaySettings();
    } else if (index == 11) {
        if (displaySettingsOpen_)
            restoreDefaultDisplaySettings();
    } else if (index == 12) {
        clearUpdateCaches();
    } else {
        closeDisplaySettings(false);
    }
    return true;
}
