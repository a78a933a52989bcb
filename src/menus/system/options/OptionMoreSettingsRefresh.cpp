// The more-settings pages at work: the captions and marks that follow the
// settings every frame, the clicks that change them (each written to the
// settings file at once) and the controller focus over the rows on screen.
#include "menus/system/options/Option.h"
#include "menus/system/options/OptionButtonLooks.h"
#include "menus/system/options/OptionMoreSettingsRows.h"

#include "platform/config/Config.h"
#include "ui/components/buttons/DragButton.h"
#include "ui/components/labels/Label.h"
#include "ui/components/scroll/Scrollbar.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace OptionMoreSettingsWork {

// The failure texts go through moreSettingsNotice, which outranks the other help texts in
// refreshMoreSettings.
constexpr const char* kZoomFailed = "视距设置保存失败，请重试。";
constexpr const char* kCombatFailed = "战斗设置保存失败，请重试。";
constexpr const char* kJumpWarning = "忽略禁跳可能影响剧情，不建议开启。";
// Indexed by the move mode, so the order has to match the mode buttons: walk, run, by stamina.
constexpr std::array<const char*, 3> kMoveModeHelp{"手指点按优先步行；鼠标仍按 Shift 跑步。",
                                                    "手指点按允许时跑步，体力不足则步行。",
                                                    "手指点按时，体力够跑完整路线才跑。"};

// The toggles that only invert their setting and save; a failed save leaves
// the new value in memory without a word.
struct PlainToggle {
    std::string_view name;
    // A pointer to member lets one piece of click code flip whichever setting the table row names.
    bool ConfigSettings::*setting;
};
// Toggles that put the old value back after a failed save, such as evadeAttachedEffectsButton,
// have their own branch in onMoreSettingsClick and do not belong here. A plain boolean needs a row
// here and a caption line in refreshMoreSettings.
constexpr std::array<PlainToggle, 7> kPlainToggles{{
    {"alphaOption", &ConfigSettings::playerAlpha},
    {"loadingOption", &ConfigSettings::loadAsync},
    {"combatStanceButton", &ConfigSettings::showCombatStance},
    {"combatEnemyTargetsButton", &ConfigSettings::showEnemyButtonsInCombat},
    {"hideNpcQuickSelectDigitsButton", &ConfigSettings::hideNpcQuickSelectDigits},
    {"ignoreRunDisabledButton", &ConfigSettings::ignoreRunDisabled},
    {"ignoreJumpDisabledButton", &ConfigSettings::ignoreJumpDisabled},
}};

const char* onOff(bool on)
{
    return on ? "开" : "关";
}

// Any value other than 125 or 150 is captioned as the original 100% view.
std::string zoomCaption(std::int32_t percent)
{
    if (percent == 150)
        return "近 · 150%";
    if (percent == 125)
        return "中 · 125%";
    return "原视距 · 100%";
}

// Gives the normal, hover and pressed states the same colours, so the button shows no reaction to
// the pointer. The style arrives by value, which leaves the recorded one untouched.
FlatTextButtonStyle greyed(FlatTextButtonStyle style)
{
    const ByteColor outer = ByteColor::fromArgb(0x9B5B686Du);
    const ByteColor inner = ByteColor::fromArgb(0xE61F2223u);
    style.normalBorder = style.hoverBorder = style.pressedBorder = outer;
    style.normalBackground = style.hoverBackground = style.pressedBackground = inner;
    style.normalText = style.hoverText = style.pressedText = 0xFFB2ADA0u;
    return style;
}

// The pressed colours as the normal look: the marked page and move mode.
FlatTextButtonStyle marked(FlatTextButtonStyle style)
{
    style.normalBorder = style.pressedBorder;
    style.normalBackground = style.pressedBackground;
    style.normalText = style.pressedText;
    return style;
}

void restyle(const std::shared_ptr<FlatTextButton>& button, const FlatTextButtonStyle& style)
{
    if (button)
        button->setStyle(style);
}

}  // namespace OptionMoreSettingsWork

void Option::setButtonCaption(const std::string& componentName, const std::string& caption)
{
    setCaption(findFlatTextButton(componentName), caption);
}

// ---- Refreshing ----

void Option::refreshMoreSettings()
{
    using namespace OptionMoreSettingsWork;
    // Does nothing outside the more-settings pages or while the cheat panel is open, so the
    // frame-by-frame calls cannot overwrite captions there.
    if (!moreSettingsMode_ || cheatPanelOpen_)
        return;
    const ConfigSettings& settings = Config::settings();
    // Without a world there is no touch state to ask for; an unknown state is then shown as off.
    const std::optional<bool> touch = LiveWorld::current() ? liveTouchControls() : std::nullopt;
    const bool touchShown = touch.value_or(false);
    // The caption names what a click will do: mute while there is volume, turn on at zero. The
    // click handler makes the same test.
    setButtonCaption("musicMuteButton", Config::getMusicVolume() > 0.0f ? "静音" : "开启");
    setButtonCaption("soundMuteButton", Config::getSoundVolume() > 0.0f ? "静音" : "开启");
    setButtonCaption("speedResetButton", "默认");
    setButtonCaption("alphaOption", onOff(settings.playerAlpha));
    setButtonCaption("loadingOption", onOff(settings.loadAsync));
    setButtonCaption("combatStanceButton", onOff(settings.showCombatStance));
    setButtonCaption("combatEnemyTargetsButton", onOff(settings.showEnemyButtonsInCombat));
    setButtonCaption("ignoreRunDisabledButton", onOff(settings.ignoreRunDisabled));
    setButtonCaption("evadeAttachedEffectsButton", onOff(settings.evadeAttachedNegativeEffects));
    setButtonCaption("automaticSaveButton", onOff(settings.automaticSave));
    setButtonCaption("touchControlsButton", onOff(touchShown));
    setButtonCaption("themeButton", settings.varneoUi ? "varneo" : "原版");
    setButtonCaption("worldZoomButton", zoomCaption(settings.worldZoomPercent));
    setButtonCaption("hideNpcQuickSelectDigitsButton", settings.hideNpcQuickSelectDigits ? "隐藏" : "保留");
    setButtonCaption("ignoreJumpDisabledButton", settings.ignoreJumpDisabled ? "开（不建议开启）" : "关（不建议开启）");
    setButtonCaption("experienceMultiplierButton", std::to_string(settings.experienceMultiplier) + " 倍");
    setButtonCaption("partyDamageReductionButton", std::to_string(settings.partyDamageReductionPercent) + "%");
    setButtonCaption("cheatSettingsButton", "进入设置");

    if (const auto layout = findFlatTextButton("touchLayoutButton")) {
        // Starting from the recorded style lets the greying be undone as soon as touch controls
        // are on.
        const FlatTextButtonStyle& recorded = moreSettingsStyles["touchLayoutButton"];
        layout->setStyle(touchShown ? recorded : greyed(recorded));
        setCaption(layout, touchShown ? "编辑" : "编辑（需开启虚拟按键）");
        bool changed = false;
        // The touch state can change while the page is open, so the button's input is brought into
        // line here too. A hidden button is never enabled, since its row may be on another page or
        // screenful.
        if (layout->visible && touchShown && !layout->inputEnabled) {
            layout->inputEnabled = 1;
            changed = true;
        } else if (layout->inputEnabled && (!layout->visible || !touchShown)) {
            layout->inputEnabled = 0;
            // Drops pointers still held on the button, so that a press begun before it was
            // disabled does not linger.
            layout->cancelPointers();
            changed = true;
        }
        // The focus entries are rebuilt only on a real change, as this runs every frame. The
        // focused name is handed on to keep the player's place; if that entry is gone, the scope
        // falls back to its own choice.
        if (changed)
            configureMoreSettingsFocus(focusScope.focusedName());
    }

    const auto mode = static_cast<std::size_t>(settings.touchMoveMode);
    for (std::size_t i = 0; i < moreSettingsButtons.size(); ++i) {
        const auto& button = moreSettingsButtons[i];
        if (!button)
            continue;
        const FlatTextButtonStyle& recorded = moreSettingsStyles[button->name];
        // Page 2 with move mode 1 marks buttons 2 and 4. The i < 3 test also keeps the unsigned i
        // - 3 from wrapping round.
        const bool isMarked = i < 3 ? static_cast<std::int32_t>(i) == moreSettingsPage : i - 3 == mode;
        // Unmarked buttons get their recorded style back, which is how the mark leaves the
        // previous tab or mode.
        restyle(button, isMarked ? marked(recorded) : recorded);
    }

    if (!settingsHelp)
        return;
    // Later assignments win: the page's own text, then the jump warning while that row is on
    // screen, then a pending notice.
    std::string help;
    if (moreSettingsPage == 1)
        help = kMoveModeHelp.at(std::min<std::size_t>(mode, 2));
    else if (moreSettingsPage == 0)
        help = "界面主题在重新进入游戏后生效。";
    else
        help = "作弊设置仅本次运行有效。其他设置自动保存。";
    if (const auto jump = getComponent("ignoreJumpDisabledButton"); jump && jump->visible)
        help = kJumpWarning;
    // A save failure stays readable until the next click or page switch.
    if (!moreSettingsNotice.empty())
        help = moreSettingsNotice;
    // Comparing first avoids setting the same text again every frame.
    if (settingsHelp->text != help)
        settingsHelp->setText(help);
}

// ---- Clicks ----

void Option::onMoreSettingsClick(const std::string& componentName)
{
    using namespace OptionMoreSettingsWork;
    ConfigSettings& settings = Config::settings();
    // Any click ends the previous failure message; the branches below may set a new one.
    moreSettingsNotice.clear();

    if (componentName == "previousSettingsButton" || componentName == "nextSettingsButton") {
        std::int32_t& first = moreSettingsFirstRow[static_cast<std::size_t>(moreSettingsPage)];
        const std::int32_t step = moreSettingsRowsPerScreen();
        // Only the lower end is limited here. Going past the last row is corrected by
        // layoutMoreSettingsPage, which therefore has to run before the refresh.
        first = std::max(0, componentName == "nextSettingsButton" ? first + step : first - step);
        layoutMoreSettingsPage();
        refreshMoreSettings();
        // The paging button just used may now be disabled and the rows have changed, so focus goes
        // to the return button, which is present on each screenful.
        configureFocus("rtnBtn");
        return;
    }
    for (std::size_t i = 0; i < moreSettingsButtons.size(); ++i) {
        if (!moreSettingsButtons[i] || moreSettingsButtons[i]->name != componentName)
            continue;
        if (i < 3) {
            showMoreSettingsPage(static_cast<std::int32_t>(i));
            return;
        }
        // Buttons 3 to 5 stand for modes 0 to 2, so the middle one, index 4, stores mode 1. The
        // enum's values must keep the order of the buttons.
        settings.touchMoveMode = static_cast<TouchMoveMode>(i - 3);
        Config::save();
        refreshMoreSettings();
        return;
    }
    if (componentName == "rtnBtn") {
        goBack();
        return;
    }
    if (componentName == "cheatSettingsButton") {
        openCheatPanel({}, "cheatSettingsButton");
        return;
    }
    if (componentName == "touchLayoutButton") {
        openTouchLayoutEditor();
        return;
    }

    // Reached only after the paging, tab, mode and navigation names have been ruled out; a match
    // saves, refreshes and leaves at once.
    for (const PlainToggle& toggle : kPlainToggles)
        if (toggle.name == componentName) {
            settings.*toggle.setting = !(settings.*toggle.setting);
            Config::save();
            refreshMoreSettings();
            return;
        }
    if (componentName == "musicMuteButton") {
        // Jumps to one end of the slider. The level before muting is not remembered, so turning
        // the sound on again goes to the maximum.
        if (music)
            music->setPosition(Config::getMusicVolume() > 0.0f ? music->min : music->max);
        applyMusicVolume();
    } else if (componentName == "soundMuteButton") {
        if (sound)
            sound->setPosition(Config::getSoundVolume() > 0.0f ? sound->min : sound->max);
        applySoundVolume();
    } else if (componentName == "speedResetButton") {
        resetSpeed();
    } else if (componentName == "themeButton") {
        toggleTheme();
    } else if (componentName == "worldZoomButton") {
        const std::int32_t before = settings.worldZoomPercent;
        // Cycles 100, 125, 150 and back to 100; an unexpected value also lands on 100.
        settings.worldZoomPercent = before == 100 ? 125 : before == 125 ? 150 : 100;
        if (!Config::save()) {
            // A failed save puts the old zoom back, so the caption agrees with the stored setting,
            // and the notice tells the player.
            settings.worldZoomPercent = before;
            moreSettingsNotice = kZoomFailed;
        }
    } else if (componentName == "experienceMultiplierButton") {
        cycleExperienceMultiplier();
    } else if (componentName == "partyDamageReductionButton" || componentName == "evadeAttachedEffectsButton") {
        // Both values are remembered because the two buttons share one save and one way back;
        // restoring the one that did not change has no effect.
        const std::int32_t damageBefore = settings.partyDamageReductionPercent;
        const bool evadeBefore = settings.evadeAttachedNegativeEffects;
        if (componentName == "partyDamageReductionButton")
            settings.partyDamageReductionPercent = (damageBefore + 10) % 60;
        else
            settings.evadeAttachedNegativeEffects = !evadeBefore;
        if (!Config::save()) {
            settings.partyDamageReductionPercent = damageBefore;
            settings.evadeAttachedNegativeEffects = evadeBefore;
            moreSettingsNotice = kCombatFailed;
        }
    } else if (componentName == "automaticSaveButton") {
        toggleAutomaticSave();
    } else if (componentName == "touchControlsButton") {
        toggleTouchControls();
        // Touch controls decide whether the layout button takes input and may affect which rows
        // are available, so the page is laid out again before the focus entries are rebuilt from
        // it.
        layoutMoreSettingsPage();
        configureFocus("touchControlsButton");
    } else {
        // A name no branch knows changes nothing and skips the refresh.
        return;
    }
    refreshMoreSettings();
}

// ---- Focus ----

void Option::configureMoreSettingsFocus(const std::string& focusName)
{
    // The entries are rebuilt from scratch in the order of componentRecords, so rows that are
    // hidden or disabled now leave nothing behind.
    focusScope.clear();
    std::vector<UIFocusEntrySpec> specs;
    for (const ComponentRecord& record : componentRecords) {
        const std::shared_ptr<BaseComponent> component = getComponent(record.name);
        if (!component || !component->visible || !component->inputEnabled)
            continue;
        if (const auto bar = std::dynamic_pointer_cast<Scrollbar>(component)) {
            if (!bar->slider)
                continue;
            // A slider's entry stands in for the button beside it: confirming on the music bar
            // acts like a click on musicMuteButton. Bars other than music and sound are paired
            // with the speed reset.
            const std::string button = record.name == "music"   ? "musicMuteButton"
                                       : record.name == "sound" ? "soundMuteButton"
                                                                : "speedResetButton";
            // Left and right move the value one step down or up and pass on stepSlider's answer;
            // other directions return false. The captured shared pointer keeps the bar alive as
            // long as the entry.
            const auto step = [this, bar](UIFocusDirection direction) {
                if (direction == UIFocusDirection::Left)
                    return stepSlider(bar, -1);
                if (direction == UIFocusDirection::Right)
                    return stepSlider(bar, +1);
                return false;
            };
            specs.push_back({record.name, bar->slider, [this, button] { onMoreSettingsClick(button); }, {}, {}, step});
        } else if (std::dynamic_pointer_cast<FlatTextButton>(component)) {
            // The lambda captures its own copy of the name, so it does not depend on the record
            // staying where it is in the vector.
            const std::string entryName = record.name;
            specs.push_back({entryName, component, [this, entryName] { onMoreSettingsClick(entryName); }, {}, {}, {}});
        }
    }
    focusScope.addGrid("more-settings", specs);
    // The preferred entry is the current page's tab, or the return button if that tab does not
    // exist.
    const auto& pageButton = moreSettingsButtons[static_cast<std::size_t>(std::clamp(moreSettingsPage, 0, 2))];
    focusScope.setPreferredFocus(pageButton ? pageButton->name : std::string("rtnBtn"));
    focusScope.setOnCancel([this] { goBack(); });
    // An empty name, or one without an entry because its control is hidden or disabled, leaves the
    // choice to restoreFocus.
    if (focusName.empty() || !focusScope.focusByName(focusName))
        focusScope.restoreFocus();
}
