// The settings panel's frame: the mode, the build, per-frame upkeep, click
// and input dispatch, closing and the release of its parts.
#include "menus/system/options/Option.h"

#include "menus/control/focus/KeyActions.h"
#include "menus/system/options/OptionComponentTable.h"
#include "platform/config/Config.h"
#include "platform/routing/ResourceExistence.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/labels/Label.h"
#include "ui/components/scroll/Scrollbar.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <SDL3/SDL_mouse.h>

#include <utility>

namespace OptionFrame {

// A name the menu lacks and a component of another type both give null, so a member filled from
// here has to be tested before use.
template <typename Component>
std::shared_ptr<Component> lookUp(const Option& panel, const char* componentName)
{
    return std::dynamic_pointer_cast<Component>(panel.getComponent(componentName));
}

// False as well when there is no world or it has no global state yet.
bool themeActiveInWorld()
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->global() && world->global()->varneoThemeActive;
}

}  // namespace OptionFrame

// The mode has to be settled before init(), which picks the menu file by it. If the paged menu
// file does not exist, the plain form opens, whatever was asked for.
Option::Option(bool moreSettings) : moreSettingsRequested_(moreSettings)
{
    // With the theme on, the system menu's settings open in the paged form.
    moreSettingsMode_ =
        File::exists(kMoreSettingsMenuPath) && (moreSettings || OptionFrame::themeActiveInWorld());
    name = kElementName;
    priority = 0;
    // The option buttons report their clicks to onChildClick.
    clickReport = true;
    focusScope.setFollowsInputMode(true);
    Option::init();
}

Option::~Option()
{
    Option::freeResource();
}

std::shared_ptr<FlatTextButton> Option::findFlatTextButton(const std::string& componentName) const
{
    return std::dynamic_pointer_cast<FlatTextButton>(getComponent(componentName));
}

// Searches from the back, so that of several sections with one name the last decides. A name
// without a record counts as not explicitly placed.
bool Option::isExplicitlyPlaced(const std::string& componentName) const
{
    for (auto record = componentRecords.rbegin(); record != componentRecords.rend(); ++record)
        if (record->name == componentName)
            return record->optionLayout == "explicit" || record->optionLayout == "resource-footer";
    return false;
}

// Builds the panel, and rebuilds it when it already exists. The order matters: the old state is
// copied, everything is released, the menu is loaded, the members are looked up by name, and only
// then do the layout, the cheat panel and the focus follow, which work on those members.
void Option::init()
{
    // These three are copied first because freeResource() clears the focus scope, cheatReturnFocus
    // and cheatPanelOpen_. At the end they bring back the open cheat panel or the focused entry.
    const std::string focusName = focusScope.focusedName();
    const std::string returnFocus = cheatReturnFocus;
    const bool cheatWasOpen = cheatPanelOpen_;
    Option::freeResource();

    loadMenu(moreSettingsMode_ ? kMoreSettingsMenuPath : kMenuPath);
    loadedPanelHeight_ = h;
    moreSettingsButton = findFlatTextButton("moreSettingsButton");
    // Without the paged menu file this button would lead nowhere, so it is hidden and takes no
    // input. Dropping the pointer also makes the tests further down treat the panel as one without
    // the button, so that ensureMainButtons() runs.
    if (moreSettingsButton && !File::exists(kMoreSettingsMenuPath)) {
        moreSettingsButton->visible = 0;
        moreSettingsButton->inputEnabled = 0;
        moreSettingsButton.reset();
    }
    if (moreSettingsMode_)
        buildMoreSettingsPages();

    using OptionFrame::lookUp;
    rtnBtn = lookUp<Button>(*this, "rtnBtn");
    music = lookUp<Scrollbar>(*this, "music");
    sound = lookUp<Scrollbar>(*this, "sound");
    speed = lookUp<Scrollbar>(*this, "speed");
    musicCB = lookUp<CheckBox>(*this, "musicCB");
    soundCB = lookUp<CheckBox>(*this, "soundCB");
    speedCB = lookUp<CheckBox>(*this, "speedCB");
    playerAlpha = lookUp<CheckBox>(*this, "playerAlpha");
    shadow = lookUp<CheckBox>(*this, "shadow");
    dyLoad = lookUp<CheckBox>(*this, "dyLoad");
    playerBg = lookUp<ImageContainer>(*this, "playerBg");
    shadowBg = lookUp<ImageContainer>(*this, "shadowBg");
    dyLoadBg = lookUp<ImageContainer>(*this, "dyLoadBg");
    touchControlsButton = findFlatTextButton("touchControlsButton");
    cheatSettingsButton = findFlatTextButton("cheatSettingsButton");
    themeButton = findFlatTextButton("themeButton");
    automaticSaveButton = findFlatTextButton("automaticSaveButton");
    experienceMultiplierButton = findFlatTextButton("experienceMultiplierButton");
    cheatPanelBackground = lookUp<ImageContainer>(*this, "cheatPanelBackground");
    cheatPanelTitle = lookUp<Label>(*this, "cheatPanelTitle");
    cheatResultLabel = lookUp<Label>(*this, "cheatResultLabel");
    cheatModeButton = findFlatTextButton("cheatModeButton");
    invincibilityButton = findFlatTextButton("invincibilityButton");
    runWithoutThewCostButton = findFlatTextButton("runWithoutThewCostButton");
    restoreResourcesButton = findFlatTextButton("restoreResourcesButton");
    increaseMagicLevelButton = findFlatTextButton("increaseMagicLevelButton");
    increasePlayerLevelButton = findFlatTextButton("increasePlayerLevelButton");
    addMoneyButton = findFlatTextButton("addMoneyButton");
    cheatPanelBackButton = findFlatTextButton("cheatPanelBackButton");

    applyChildLayout(-1);
    // Taken before ensureMainButtons() can set the button, so the flag and the rectangle describe
    // what the lookup by name found; without a button the rectangle is all zero.
    menuDefinesCheatSettings_ = cheatSettingsButton != nullptr;
    savedCheatSettingsRect = cheatSettingsButton ? Rect{cheatSettingsButton->x, cheatSettingsButton->y,
                                                        cheatSettingsButton->w, cheatSettingsButton->h}
                                                 : Rect{0, 0, 0, 0};
    readIniPlacements();
    refreshMainPage();
    if (shadow) {
        // The shadow option is not offered.
        shadow->inputEnabled = 0;
        shadow->ticked = 0;
    }

    // The paged form lays out its current page. The plain form has to supply the main buttons
    // itself, but only if there is no button leading to the paged form.
    if (moreSettingsMode_) {
        layoutMoreSettingsPage();
        refreshMoreSettings();
    } else if (!moreSettingsButton) {
        ensureMainButtons();
    }
    // The cheat panel has to exist before it can be opened again with the names saved above.
    buildCheatPanel();
    if (cheatWasOpen)
        openCheatPanel(focusName, returnFocus);
    else
        configureFocus(focusName);
}

// Notes where the option components stand and their font size before init() goes on to refresh and
// lay out the panel. Records with other names, or without a component, are left out.
void Option::readIniPlacements()
{
    iniPlacements.clear();
    for (const ComponentRecord& record : componentRecords) {
        if (!isOptionComponentName(record.name))
            continue;
        // The map holds the last section of the name that made a component.
        const std::shared_ptr<BaseComponent> component = getComponent(record.name);
        if (!component)
            continue;
        const auto textButton = std::dynamic_pointer_cast<TextButton>(component);
        // A component that is not a text button is noted with font size 0. Sections sharing a name
        // write the same entry again, since getComponent() gives them the same component.
        iniPlacements[record.name] = {Rect{component->x, component->y, component->w, component->h},
                                      textButton ? textButton->fontSize() : 0};
    }
}

// Drops the panel's own pointers and state first and the base class's parts last. It runs at the
// start of init() and in the destructor, so it must also work when nothing has been built.
// moreSettingsMode_ is left alone, which lets a rebuild come back in the same form.
void Option::freeResource()
{
    moreSettingsButton.reset();
    moreSettingsButtons = {};
    moreSettingsStyles.clear();
    settingsHelp.reset();
    iniPlacements.clear();
    cheatButtonStyles.clear();
    cheatPanelBackground.reset();
    hintCache.clear();
    focusScope.clear();
    touchControlsButton.reset();
    cheatSettingsButton.reset();
    experienceMultiplierButton.reset();
    themeButton.reset();
    automaticSaveButton.reset();
    cheatPanelTitle.reset();
    cheatResultLabel.reset();
    cheatModeButton.reset();
    invincibilityButton.reset();
    runWithoutThewCostButton.reset();
    restoreResourcesButton.reset();
    increaseMagicLevelButton.reset();
    increasePlayerLevelButton.reset();
    addMoneyButton.reset();
    cheatPanelBackButton.reset();
    rtnBtn.reset();
    music.reset();
    sound.reset();
    speed.reset();
    musicCB.reset();
    soundCB.reset();
    speedCB.reset();
    playerAlpha.reset();
    shadow.reset();
    dyLoad.reset();
    playerBg.reset();
    shadowBg.reset();
    dyLoadBg.reset();
    hiddenElements.clear();
    cheatReturnFocus.clear();
    cheatPanelOpen_ = false;
    lastMusicValue = 0;
    lastSoundValue = 0;
    lastSpeedValue = 0;
    ConfigDrivenPanel::freeResource();
}

// Catches up on main buttons that init() could not provide, for example because a game controller
// has come since. While the cheat panel is open the focus entries are not rebuilt here.
void Option::enter()
{
    if (!moreSettingsMode_ && !moreSettingsButton && mainButtonsMissing()) {
        ensureMainButtons();
        if (!cheatPanelOpen_)
            configureFocus(focusScope.focusedName());
    }
    // A null cheatModeButton is the sign, here and in onEventsDone(), that the cheat panel has not
    // been built.
    if (!cheatModeButton)
        buildCheatPanel();
    focusScope.restoreFocus();
}

// First supplies parts that are missing, then either refreshes the open cheat panel and stops, or
// reads the main controls and the return button.
void Option::onEventsDone()
{
    // Not the panel's default: the settings panel has no bound values.
    bool pollControls = false;
    if (!moreSettingsMode_ && !moreSettingsButton && mainButtonsMissing()) {
        // Which buttons exist is noted before and compared after, so the focus list is rebuilt
        // only when one has appeared or gone. While a button stays missing, this branch is taken
        // again each time and must leave the focus alone.
        const bool hadTouch = touchControlsButton != nullptr;
        const bool hadCheatSettings = cheatSettingsButton != nullptr;
        const bool hadMultiplier = experienceMultiplierButton != nullptr;
        ensureMainButtons();
        const bool unchanged = hadTouch == (touchControlsButton != nullptr) &&
                               hadCheatSettings == (cheatSettingsButton != nullptr) &&
                               hadMultiplier == (experienceMultiplierButton != nullptr);
        if (cheatPanelOpen_) {
            if (cheatModeButton) {
                refreshCheatPanel();
                return;
            }
            buildCheatPanel();
        } else if (unchanged) {
            if (cheatModeButton)
                pollControls = true;
            else
                buildCheatPanel();
        } else {
            // A game controller came (or went): the focus list follows.
            configureFocus(focusScope.focusedName());
            if (!cheatModeButton)
                buildCheatPanel();
        }
    } else if (!cheatModeButton) {
        buildCheatPanel();
    }
    // With the cheat panel open, the main controls and the return button are not read here.
    // pollControls is set only where the panel was already found closed.
    if (!pollControls && cheatPanelOpen_) {
        refreshCheatPanel();
        return;
    }

    // Read before the return button, so that the controls are still looked at in the pass that
    // closes the panel.
    pollClassicControls();
    // onChildClick() handles this button too; whichever comes first clears the flag, so one click
    // does not go back twice.
    if (rtnBtn && rtnBtn->testAndClearFlags(ElementFlags::kClicked)) {
        goBack();
        return;
    }
    if (moreSettingsMode_)
        refreshMoreSettings();
    else
        refreshTouchControlsButton();
}

void Option::onChildClick(std::shared_ptr<Element> sender)
{
    // Testing the flag also clears it, so a click is used up here even if no branch below knows
    // the sender.
    if (!sender || !sender->testAndClearFlags(ElementFlags::kClicked))
        return;
    if (moreSettingsButton && sender == moreSettingsButton) {
        openMoreSettings();
        return;
    }
    // While the cheat panel is open, the paged form uses the chain below as well, since the cheat
    // buttons are handled there.
    if (moreSettingsMode_ && !cheatPanelOpen_) {
        // Menu components by their menu name; the panel's own children by theirs.
        std::string componentName = sender->name;
        for (const auto& [menuName, component] : components)
            if (component == sender)
                componentName = menuName;
        onMoreSettingsClick(componentName);
        return;
    }
    // A member that is null matches no sender, so buttons this menu does not have are passed over.
    const auto is = [&sender](const auto& member) { return member && sender == member; };
    if (is(rtnBtn))
        goBack();
    else if (is(automaticSaveButton))
        toggleAutomaticSave();
    else if (is(themeButton))
        toggleTheme();
    else if (is(touchControlsButton))
        toggleTouchControls();
    else if (is(cheatSettingsButton))
        openCheatPanel({}, {});
    else if (is(experienceMultiplierButton))
        cycleExperienceMultiplier();
    else if (is(cheatModeButton))
        toggleCheatMode();
    else if (is(invincibilityButton))
        toggleInvincibility();
    else if (is(runWithoutThewCostButton))
        toggleRunWithoutThewCost();
    else if (is(restoreResourcesButton))
        runCheatAction(2);
    else if (is(increaseMagicLevelButton))
        runCheatAction(3);
    else if (is(increasePlayerLevelButton))
        runCheatAction(4);
    else if (is(addMoneyButton))
        runCheatAction(5);
    else if (is(cheatPanelBackButton))
        closeCheatPanel();
}

// A left press or a touch moves the focus to the element under it, the mouse with its fixed
// pointer number and a finger with its own. The event then still goes to the key dispatch, whose
// answer is returned.
bool Option::onEvent(AEvent& event)
{
    if (event.type == AEventType::MouseButtonDown && event.id == SDL_BUTTON_LEFT)
        focusPressedElement(kMousePointer);
    else if (event.type == AEventType::FingerDown)
        focusPressedElement(static_cast<std::int64_t>(event.id));
    return dispatchKeyAsUIAction(event, *this, false);
}

bool Option::onHandleUIAction(UIAction action)
{
    return focusScope.handleUIAction(action);
}

// Goes back one level at a time: with the cheat panel open it closes only that, and the next call
// ends the settings panel's run.
void Option::goBack()
{
    if (cheatPanelOpen_) {
        closeCheatPanel();
        return;
    }
    exitLoop(kClosed);
}

namespace OptionFrame {

// The one place the replaceable source is kept: made on first use, empty until something is set,
// and shared by all settings panels.
Option::TouchControlsSource& touchControlsSource()
{
    static Option::TouchControlsSource source;
    return source;
}

}  // namespace OptionFrame

// Applies to every panel from now on, not just one. Setting an empty source makes
// liveTouchControls() ask the world again.
void Option::setTouchControlsSourceForTesting(TouchControlsSource source)
{
    OptionFrame::touchControlsSource() = std::move(source);
}

// Has three answers: no value when there is no world or no game controller, otherwise whether the
// touch controls are visible. Callers must keep "no value" apart from false. A source that has
// been set answers alone, and the world is not asked.
std::optional<bool> Option::liveTouchControls()
{
    if (const auto& source = OptionFrame::touchControlsSource())
        return source();
    const LiveWorld* world = LiveWorld::current();
    if (!world || !world->hasGameController())
        return std::nullopt;
    return world->areTouchControlsVisible();
}
