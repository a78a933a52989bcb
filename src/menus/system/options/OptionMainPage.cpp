// The main page: the controls show the settings, the boxes and option
// buttons change them, and the option buttons the menu lacks are made and
// placed by the panel.
#include "menus/system/options/Option.h"

#include "engine/Engine.h"
#include "platform/config/Config.h"
#include "platform/routing/ResourceExistence.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/scroll/Scrollbar.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace OptionMainPageParts {

constexpr const char* kTouchShown = "显示虚拟按键：开";
constexpr const char* kTouchHidden = "显示虚拟按键：关";
constexpr const char* kCheatSettings = "作弊设置";
constexpr const char* kMultiplierPrefix = "经验×";
constexpr const char* kAutosaveOn = "自动存档：开";
constexpr const char* kAutosaveOff = "自动存档：关";
constexpr std::int32_t kButtonFont = 16;

// Asks the running world, not the settings: its global data says whether autosave is offered.
// Without a world or global data the answer is no.
bool worldOffersAutosave()
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->global() && world->global()->automaticSave;
}

// The element stays a child of the panel; it is only neither drawn nor pressed.
void hide(Element& element)
{
    element.visible = 0;
    element.inputEnabled = 0;
}

Rect rectOf(const Element& element)
{
    return {element.x, element.y, element.w, element.h};
}

void place(Element& element, const Rect& rect)
{
    element.x = rect.x;
    element.y = rect.y;
    element.w = rect.w;
    element.h = rect.h;
    // Called after all four fields are set, so that listeners see the finished rectangle.
    element.positionChanged();
}

}  // namespace OptionMainPageParts

// ---- Settings -> controls ----

void Option::refreshMainPage()
{
    showVolume(music, musicCB, lastMusicValue, Config::getMusicVolume());
    showVolume(sound, soundCB, lastSoundValue, Config::getSoundVolume());
    if (playerAlpha) {
        playerAlpha->inputEnabled = isCheckBoxUsable(playerAlpha, playerBg) ? 1 : 0;
        // The box shows the opposite of the setting: a tick means it is off. storeInverse makes
        // the same turn when saving, so both have to change together.
        playerAlpha->ticked = Config::settings().playerAlpha ? 0 : 1;
    }
    if (speedCB) {
        speedCB->inputEnabled = 1;
        speedCB->ticked = 0;
    }
    // The position is read back after setPosition, so lastSpeedValue holds what the slider really
    // took. The speed box is ticked when the slider stands at its minimum.
    if (usableSlider(speed)) {
        speed->inputEnabled = 1;
        speed->setPosition(speedSliderPosition(Config::getSpeedFactor()));
        lastSpeedValue = speed->position;
        if (speedCB)
            speedCB->ticked = speed->position <= speed->min ? 1 : 0;
    } else {
        // An unusable slider is disabled along with its box, and its present position is still
        // recorded as the last value.
        if (speed) {
            speed->inputEnabled = 0;
            lastSpeedValue = speed->position;
        }
        if (speedCB)
            speedCB->inputEnabled = 0;
    }
    if (dyLoad) {
        dyLoad->inputEnabled = isCheckBoxUsable(dyLoad, dyLoadBg) ? 1 : 0;
        dyLoad->ticked = Config::settings().loadAsync ? 0 : 1;
    }
}

// A box counts as usable if it is shown, enabled, has a size and offers something to see: a state
// picture, a caption or a visible background with an image. A box with none of these would be an
// invisible target.
bool Option::isCheckBoxUsable(const std::shared_ptr<CheckBox>& box, const std::shared_ptr<ImageContainer>& background)
{
    if (!box || !box->visible || !box->inputEnabled || box->w < 1 || box->h < 1)
        return false;
    for (const IMPImagePtr& picture : box->stateImages)
        if (picture)
            return true;
    if (!box->caption.text.empty())
        return true;
    return background && background->visible && background->inputEnabled && background->w >= 1 &&
           background->h >= 1 && background->image;
}

// ---- Boxes ----

void Option::storeInverse(const std::shared_ptr<CheckBox>& box, bool& setting)
{
    // Takes the setting from the tick, so callers must flip the box first. A box going from
    // unticked to ticked stores false.
    setting = box->ticked == 0;
    Config::save();
}

void Option::togglePlayerAlpha()
{
    if (!playerAlpha)
        return;
    // The box changes before the setting because storeInverse reads the new tick.
    playerAlpha->ticked = playerAlpha->ticked ? 0 : 1;
    storeInverse(playerAlpha, Config::settings().playerAlpha);
}

void Option::toggleDynamicLoading()
{
    if (!dyLoad)
        return;
    dyLoad->ticked = dyLoad->ticked ? 0 : 1;
    storeInverse(dyLoad, Config::settings().loadAsync);
}

// ---- Option buttons ----

void Option::setCaption(const std::shared_ptr<FlatTextButton>& button, const std::string& caption)
{
    // Skips a missing button and a caption that is already right, so refreshing often does not set
    // the same text again.
    if (button && button->caption.text != caption)
        button->setText(caption);
}

// Only places a request. The caption is left alone here, because the state has not changed yet;
// refreshTouchControlsButton reads it later.
void Option::toggleTouchControls()
{
    LiveWorld* world = LiveWorld::current();
    // The game shows or hides them at its next input step.
    if (world && liveTouchControls())
        world->requestTouchControlsToggle();
}

void Option::refreshTouchControlsButton()
{
    using namespace OptionMainPageParts;
    if (!touchControlsButton)
        return;
    // The optional has three outcomes: no value means there are no touch controls to switch and
    // the button is hidden, while true and false choose the caption.
    const std::optional<bool> touchControlsShown = LiveWorld::current() ? liveTouchControls() : std::nullopt;
    if (!touchControlsShown) {
        hide(*touchControlsButton);
        return;
    }
    touchControlsButton->visible = 1;
    touchControlsButton->inputEnabled = 1;
    setCaption(touchControlsButton, *touchControlsShown ? kTouchShown : kTouchHidden);
}

// The wording is shorter while an automatic save button exists. ensureMainButtons uses the same
// texts, so a change to one belongs in the other as well.
std::string Option::themeCaption() const
{
    const bool on = Config::settings().varneoUi;
    if (automaticSaveButton)
        return on ? "界面：varneo·重进生效" : "界面：原版·重进生效";
    return on ? "界面：varneo · 重进游戏生效" : "界面：原版 · 重进游戏生效";
}

void Option::toggleTheme()
{
    // The world reads the theme when a game starts, not now.
    Config::settings().varneoUi = !Config::settings().varneoUi;
    Config::save();
    setCaption(themeButton, themeCaption());
}

void Option::toggleAutomaticSave()
{
    using namespace OptionMainPageParts;
    // The setting is changed through the world and not written directly, so nothing happens when
    // no world is running.
    LiveWorld* world = LiveWorld::current();
    if (!world)
        return;
    // Also restarts the autosave clock and saves the settings.
    world->setAutomaticSave(!Config::settings().automaticSave);
    // Reads the setting again after the call, so the caption shows the value now stored and not
    // the one asked for.
    setCaption(automaticSaveButton, Config::settings().automaticSave ? kAutosaveOn : kAutosaveOff);
}

void Option::cycleExperienceMultiplier()
{
    std::int32_t& multiplier = Config::settings().experienceMultiplier;
    // Steps 1, 2, 3 and back to 1. A stored 0 becomes 1, and a larger value such as 5 comes back
    // into the range as 3.
    multiplier = multiplier % 3 + 1;
    Config::save();
    setCaption(experienceMultiplierButton, OptionMainPageParts::kMultiplierPrefix + std::to_string(multiplier));
}

// ---- Making and placing the option buttons ----

bool Option::mainButtonsMissing() const
{
    if (!cheatSettingsButton || !experienceMultiplierButton)
        return true;
    // Tests whether liveTouchControls has an answer, not whether that answer is true: hidden touch
    // controls need the button too, to bring them back.
    return !touchControlsButton && LiveWorld::current() && liveTouchControls();
}

// Makes a button, adds it to the children and returns it for the caller to keep in a member. It
// has no text yet; the caller sets that.
std::shared_ptr<FlatTextButton> Option::createButton(const std::string& componentName, std::int32_t fontSize)
{
    auto button = std::make_shared<FlatTextButton>();
    button->name = componentName;
    button->setFontSize(fontSize);
    addChild(button);
    return button;
}

// Creates the option buttons that are missing, refreshes the captions and places the lot. It can
// run repeatedly, since each creation is guarded by its member being null.
void Option::ensureMainButtons()
{
    using namespace OptionMainPageParts;
    if (!LiveWorld::current() || w <= 16 || h <= 16)
        return;
    if (liveTouchControls() && !touchControlsButton)
        touchControlsButton = createButton("touchControlsButton", kButtonFont);
    // Must come before the experience button, which copies this one's font size, style and
    // pictures.
    if (!cheatSettingsButton) {
        cheatSettingsButton = createButton("cheatSettingsButton", kButtonFont);
        cheatSettingsButton->setText(kCheatSettings);
    }
    if (!experienceMultiplierButton) {
        // It looks like the cheat settings button beside it.
        experienceMultiplierButton = createButton("experienceMultiplierButton", cheatSettingsButton->fontSize());
        experienceMultiplierButton->setStyle(cheatSettingsButton->style());
        experienceMultiplierButton->stretch = cheatSettingsButton->stretch;
        experienceMultiplierButton->stateImages = cheatSettingsButton->stateImages;
    }
    setCaption(experienceMultiplierButton, kMultiplierPrefix + std::to_string(Config::settings().experienceMultiplier));
    // A touch button created above has no caption yet; this gives it one or hides it.
    refreshTouchControlsButton();

    const bool autosaveOffered = worldOffersAutosave();
    // The button is created only when both the theme's ini file and its panel picture exist, so an
    // installation without them offers no switch.
    if (!themeButton && File::exists(kThemeIniPath) && File::exists(kThemePanelPath))
        themeButton = createButton("themeButton", kButtonFont);
    if (themeButton) {
        // Decided by autosaveOffered and not by themeCaption, because the automatic save button is
        // only created or dropped further down.
        const bool on = Config::settings().varneoUi;
        if (autosaveOffered)
            setCaption(themeButton, on ? "界面：varneo·重进生效" : "界面：原版·重进生效");
        else
            setCaption(themeButton, on ? "界面：varneo · 重进游戏生效" : "界面：原版 · 重进游戏生效");
    }
    const char* autosaveCaption = Config::settings().automaticSave ? kAutosaveOn : kAutosaveOff;
    if (autosaveOffered) {
        if (!automaticSaveButton)
            automaticSaveButton = createButton("automaticSaveButton", kButtonFont);
        automaticSaveButton->visible = 1;
        automaticSaveButton->inputEnabled = 1;
        setCaption(automaticSaveButton, autosaveCaption);
    } else if (automaticSaveButton) {
        // The pack has no autosave slot: the menu's button stays hidden.
        hide(*automaticSaveButton);
        // Dropping the member comes last, after the button is hidden and captioned. From then on
        // the layout and themeCaption treat it as absent, although it remains a child.
        setCaption(automaticSaveButton, autosaveCaption);
        automaticSaveButton.reset();
    }
    // Needs the final set of buttons, since the layout depends on which of them exist.
    layoutMainButtons();
}

void Option::layoutMainButtons()
{
    using namespace OptionMainPageParts;
    // Without an engine both sizes stay 0 and are passed on like that.
    int screenWidth = 0;
    int screenHeight = 0;
    if (engine)
        engine->getLogicalSize(screenWidth, screenHeight);

    MainButtonLayoutInput input;
    // Uses the height the panel was loaded with, not h, because h is overwritten at the end.
    // Feeding the result back in would let one layout build on the last.
    input.panel = Rect{x, y, w, loadedPanelHeight_};
    if (rtnBtn)
        input.returnButton = rectOf(*rtnBtn);
    input.screenHeight = screenHeight;
    input.hasTouch = touchControlsButton != nullptr;
    input.hasTheme = themeButton != nullptr;
    input.hasAutomaticSave = automaticSaveButton != nullptr;
    // The menu's own cheat settings button serves as the anchor for the others, but only when it
    // is not explicitly placed. The saved rectangle is used because the button itself may have
    // been moved by an earlier layout.
    if (menuDefinesCheatSettings_ && !isExplicitlyPlaced("cheatSettingsButton"))
        input.anchor = savedCheatSettingsRect;
    const MainButtonLayout layout = computeMainButtonLayout(input);

    // Holds references to the members and to the layout result, both of which outlive the loop.
    // Nothing is copied.
    struct Placed {
        const char* componentName;
        const std::shared_ptr<FlatTextButton>& button;
        const std::optional<OptionLayoutEntry>& entry;
    };
    const std::array<Placed, 5> placed{{{"touchControlsButton", touchControlsButton, layout.touchControls},
                                        {"cheatSettingsButton", cheatSettingsButton, layout.cheatSettings},
                                        {"experienceMultiplierButton", experienceMultiplierButton,
                                         layout.experienceMultiplier},
                                        {"themeButton", themeButton, layout.theme},
                                        {"automaticSaveButton", automaticSaveButton, layout.automaticSave}}};
    for (const Placed& item : placed) {
        const std::shared_ptr<FlatTextButton>& button = item.button;
        const std::optional<OptionLayoutEntry>& entry = item.entry;
        if (!button)
            continue;
        if (entry) {
            place(*button, entry->rect);
            // A font size of 0 or less means none was given, and the button keeps its present one.
            if (entry->fontSize > 0)
                button->setFontSize(entry->fontSize);
        }
        // A button the menu places itself keeps its own rectangle and font.
        const auto own = iniPlacements.find(item.componentName);
        // Applied after the computed place so that the menu's explicit one wins.
        if (own != iniPlacements.end() && isExplicitlyPlaced(item.componentName)) {
            place(*button, own->second.rect);
            if (own->second.fontSize > 0)
                button->setFontSize(own->second.fontSize);
        }
    }
    // The panel takes the height the layout worked out for its buttons.
    h = layout.panelHeight;
}
