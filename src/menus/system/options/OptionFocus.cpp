// The controller focus of the main page: one vertical list of the sliders,
// boxes and option buttons, the sliders stepping with left and right and
// the row of touch controls, cheat settings and experience multiplier
// wrapping round with them.
#include "menus/system/options/Option.h"

#include "ui/components/buttons/Button.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/scroll/Scrollbar.h"

#include <utility>

namespace OptionFocusNames {

// These names serve both as entry names and as jump targets in configureFocus. Sharing the
// constants keeps the two in step.
constexpr const char* kTouchControls = "touch-controls";
constexpr const char* kCheatSettings = "cheat-settings";
constexpr const char* kExperienceMultiplier = "experience-multiplier";

}  // namespace OptionFocusNames

// Adds an entry only if it can be used now: it must exist, be shown, take input and have a size.
// Callers can therefore pass missing members without checking them first.
void Option::addFocusSpec(std::vector<UIFocusEntrySpec>& specs, UIFocusEntrySpec spec) const
{
    const std::shared_ptr<Element>& element = spec.element;
    if (!element || !element->visible || !element->inputEnabled || element->w <= 0 || element->h <= 0)
        return;
    // The reference above points into spec, so it must not be used once spec has been moved from.
    specs.push_back(std::move(spec));
}

// Rebuilds the main page's focus from the elements as they are now. Changes to visibility or input
// must be made before this call, since unusable elements are left out. The paged settings have
// their own version.
void Option::configureFocus(const std::string& focusName)
{
    using namespace OptionFocusNames;
    if (moreSettingsMode_) {
        configureMoreSettingsFocus(focusName);
        return;
    }
    focusScope.clear();

    // A slider steps with left and right; other directions move the focus.
    const auto stepper = [this](const std::shared_ptr<Scrollbar>& bar) {
        // The callback outlives this function, so it holds its own shared pointer to the slider.
        // Capturing the parameter by reference would leave it dangling.
        return [this, bar](UIFocusDirection direction) {
            if (direction == UIFocusDirection::Left)
                return stepSlider(bar, -1);
            if (direction == UIFocusDirection::Right)
                return stepSlider(bar, +1);
            // False reports the direction as not handled here, which leaves up and down to the
            // list.
            return false;
        };
    };
    // Left and right jump to the named entries.
    const auto jumps = [this](std::string leftName, std::string rightName) {
        // The target names are moved into the callback for the same reason: it runs long after the
        // arguments are gone.
        return [this, left = std::move(leftName), right = std::move(rightName)](UIFocusDirection direction) {
            if (direction == UIFocusDirection::Left)
                return focusScope.focusByName(left);
            if (direction == UIFocusDirection::Right)
                return focusScope.focusByName(right);
            return false;
        };
    };

    // The order of these calls is the order of the list, from top to bottom. Confirming a slider
    // mutes the volume or resets the speed; confirming a box flips it.
    std::vector<UIFocusEntrySpec> specs;
    addFocusSpec(specs, {"music", usableSlider(music), [this] { toggleMusicMute(); }, {}, {}, stepper(music)});
    addFocusSpec(specs, {"sound", usableSlider(sound), [this] { toggleSoundMute(); }, {}, {}, stepper(sound)});
    addFocusSpec(specs, {"speed", usableSlider(speed), [this] { resetSpeed(); }, {}, {}, stepper(speed)});
    addFocusSpec(specs, {"player-alpha", playerAlpha, [this] { togglePlayerAlpha(); }, {}, {}, {}});
    addFocusSpec(specs, {"dynamic-loading", dyLoad, [this] { toggleDynamicLoading(); }, {}, {}, {}});
    addFocusSpec(specs, {kTouchControls, touchControlsButton, [this] { toggleTouchControls(); }, {}, {},
                         jumps(kExperienceMultiplier, kCheatSettings)});
    // With the touch button, moving right goes from touch controls to cheat settings to experience
    // multiplier and round again. Without it, cheat settings and experience multiplier lead to
    // each other in both directions. The empty arguments make openCheatPanel return to the focused
    // entry.
    addFocusSpec(specs, {kCheatSettings, cheatSettingsButton, [this] { openCheatPanel({}, {}); }, {}, {},
                         jumps(touchControlsButton ? kTouchControls : kExperienceMultiplier, kExperienceMultiplier)});
    addFocusSpec(specs, {kExperienceMultiplier, experienceMultiplierButton, [this] { cycleExperienceMultiplier(); },
                         {}, {}, jumps(kCheatSettings, touchControlsButton ? kTouchControls : kCheatSettings)});
    // The return button joins the list only together with the more-settings button. Without that
    // button, leaving by pad goes through the cancel action set below.
    if (moreSettingsButton) {
        addFocusSpec(specs, {"more-settings", moreSettingsButton, [this] { openMoreSettings(); }, {}, {}, {}});
        addFocusSpec(specs, {"return", rtnBtn, [this] { goBack(); }, {}, {}, {}});
    }
    addFocusSpec(specs, {"ui-theme", themeButton, [this] { toggleTheme(); }, {}, {}, {}});
    addFocusSpec(specs, {"automatic-save", automaticSaveButton, [this] { toggleAutomaticSave(); }, {}, {}, {}});

    const std::vector<std::string> added = focusScope.addList("option-rows", true, specs, false);
    // Pairs the menu's component names with the entry names used here, which differ in spelling
    // for the boxes. It runs after addList, when the entries exist.
    focusScope.applyPanelNeighbours(*this, {{"music", "music"},
                                            {"sound", "sound"},
                                            {"speed", "speed"},
                                            {"playerAlpha", "player-alpha"},
                                            {"dyLoad", "dynamic-loading"}});
    if (!added.empty())
        focusScope.setPreferredFocus(added.front());
    focusScope.setOnCancel([this] { goBack(); });
    // A requested name may belong to an entry that was left out. The scope then chooses for
    // itself, with the first entry as the preferred one.
    if (focusName.empty() || !focusScope.focusByName(focusName))
        focusScope.restoreFocus();
}
