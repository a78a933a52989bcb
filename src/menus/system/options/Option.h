#pragma once

#include "menus/control/focus/UIFocusScope.h"
#include "menus/control/hints/ControllerHintBarLayout.h"
#include "menus/system/options/OptionButtonLayout.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/panels/ConfigDrivenPanel.h"
#include "ui/components/text/CachedText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Button;
class CheckBox;
class Element;
class ImageContainer;
class Label;
class Scrollbar;

// The settings panel of the running game, made per use and run modally by
// its opener (the system menu, and the main page for its more-settings
// pages): std::make_shared, priority 0, added as the opener's child, run,
// removed. Its run ends with 1 when it closes itself (the return button,
// Cancel, the "return" entry).
//
// It shows either the classic main page of "ini\ui\option\option.menu.ini"
// (sliders for music, sound and speed with their boxes, the transparency
// and dynamic-loading boxes, and a block of option buttons it creates and
// places itself where the menu does not) or, in more-settings mode, the
// paged settings of "ini\ui\moresettings\moresettings.menu.ini". Both host
// the cheat panel, a page that hides the panel's other children while open.
// Every control writes its setting at once (Config::save); nothing waits
// for a confirmation.
//
// Option.cpp                 construction, the build, per-frame upkeep, input and closing
// OptionMainPage.cpp         the boxes and option buttons, their creation and layout
// OptionSliders.cpp          the music, sound and speed sliders
// OptionFocus.cpp            the controller focus of the main page
// OptionDraw.cpp             drawing and the controller hint bar
// OptionButtonLayout.cpp     computeMainButtonLayout
// OptionHintBar.cpp          where the hint bar goes
// OptionCheatPanel.cpp       the cheat panel
// OptionCheatLayout.cpp      computeCheatPanelLayout
// OptionMoreSettings.cpp     the more-settings pages: building and layout
// OptionMoreSettingsRefresh.cpp  their captions, clicks and focus
class Option : public ConfigDrivenPanel {
public:
    static constexpr const char* kElementName = "Option";
    static constexpr const char* kMenuPath = "ini\\ui\\option\\option.menu.ini";
    static constexpr const char* kMoreSettingsMenuPath = "ini\\ui\\moresettings\\moresettings.menu.ini";
    static constexpr const char* kThemeIniPath = "ini\\ui\\varneo\\theme.ini";
    static constexpr const char* kThemePanelPath = "asf\\ui\\varneo\\panel.png";
    // The run's result when the panel closes itself.
    static constexpr std::uint32_t kClosed = 1;
    // (0.004 - 0.0025) / 0.0035 with 0.004 in single precision.
    static constexpr double kDefaultSpeedShare = 0.42857148285423;
    static constexpr float kDefaultSpeedFactor = 0.004f;
    static constexpr float kSlowestSpeedFactor = 0.0025f;
    static constexpr float kFastestSpeedFactor = 0.006f;

    // More-settings mode is taken when the more-settings menu exists and
    // either `moreSettings` asks for it or the live world's theme is active.
    // The panel is built before the constructor returns.
    explicit Option(bool moreSettings);
    ~Option() override;

    // ---- The frame (Option.cpp) ----

    void freeResource() override;
    void onEventsDone() override;
    bool onEvent(AEvent& event) override;
    bool onHandleUIAction(UIAction action) override;
    void draw() override;
    void drawOverlay() override;
    void enter() override;
    void onChildClick(std::shared_ptr<Element> sender) override;
    // Builds (or, after a logical-size change, rebuilds) the whole panel,
    // coming back with the same focus and, when it was open, the cheat panel.
    void init() override;

    // Closes the cheat panel when it is open, else ends the run with 1.
    void goBack();
    // The menu's component of that name when it is a FlatTextButton.
    std::shared_ptr<FlatTextButton> findFlatTextButton(const std::string& componentName) const;
    // The mode asked for at construction, and the mode taken.
    bool moreSettingsRequested() const { return moreSettingsRequested_; }
    bool isMoreSettingsMode() const { return moreSettingsMode_; }
    bool isCheatPanelOpen() const { return cheatPanelOpen_; }
    // Whether the menu places the component itself (its last section has
    // optionlayout "explicit" or "resource-footer").
    bool isExplicitlyPlaced(const std::string& componentName) const;

    // ---- The main page's controls (OptionMainPage.cpp, OptionSliders.cpp) ----

    // Settings -> controls.
    void refreshMainPage();
    // Shows the touch-controls button with the game controller's state, or
    // hides it outside a world with a game controller.
    void refreshTouchControlsButton();
    // The slider element of a usable scroll bar (a range, and bar and slider
    // shown, interactive and not empty), else null.
    std::shared_ptr<Element> usableSlider(const std::shared_ptr<Scrollbar>& bar) const;
    void applyMusicVolume();
    void applySoundVolume();
    void applySpeed();
    void applyMusicMute();
    void applySoundMute();
    void toggleMusicMute();
    void toggleSoundMute();
    // The speed box: back to the default speed.
    void resetSpeed();
    // Moves a usable slider by one line (at least 1) in `direction` and
    // applies a change; false when the slider is not usable or the
    // direction is 0.
    bool stepSlider(const std::shared_ptr<Scrollbar>& bar, std::int32_t direction);
    std::int32_t speedSliderPosition(float factor) const;
    float speedFactorForPosition(std::int32_t position) const;
    std::int32_t defaultSpeedPosition() const;
    void togglePlayerAlpha();
    void toggleDynamicLoading();
    // A box the player can see: shown, interactive and not empty, with a
    // picture or caption of its own or a visible background picture.
    static bool isCheckBoxUsable(const std::shared_ptr<CheckBox>& box, const std::shared_ptr<ImageContainer>& background);

    void toggleTouchControls();
    void toggleTheme();
    void toggleAutomaticSave();
    void cycleExperienceMultiplier();
    bool mainButtonsMissing() const;
    void ensureMainButtons();
    void layoutMainButtons();

    // ---- Focus (OptionFocus.cpp) ----

    void configureFocus(const std::string& focusName);

    // ---- The hint bar (OptionDraw.cpp) ----

    // The hint bar as drawOverlay places it now.
    ControllerHintBarLayout hintBarLayout();

    // ---- The cheat panel (OptionCheatPanel.cpp) ----

    void buildCheatPanel();
    void openCheatPanel(const std::string& focusName, const std::string& returnFocus);
    void closeCheatPanel();
    void refreshCheatPanel();
    void runCheatAction(std::int32_t kind);
    void toggleCheatMode();
    void toggleInvincibility();
    void toggleRunWithoutThewCost();
    // Drawn behind the cheat panel's parts while it is open.
    void drawCheatPanelBackdrop();
    // Only the cheat entries, the given one focused (else the first).
    void configureCheatPanelFocus(const std::string& focusName);
    // Where the cheat panel goes: the menu's explicit cheatPanelBackground,
    // else the panel inset by 8.
    Rect cheatPanelArea() const;
    void layoutCheatPanel();
    void setCheatPanelVisible(bool shown);
    // One of the cheat panel's own parts (not a menu child of the same name
    // and another type).
    bool isCheatPanelComponent(const std::shared_ptr<Element>& element) const;

    // ---- The more-settings pages (OptionMoreSettings.cpp) ----

    void buildMoreSettingsPages();
    void layoutMoreSettingsPage();
    // Captions, styles and the help line; runs every frame.
    void refreshMoreSettings();
    void showMoreSettingsPage(std::int32_t page);
    void onMoreSettingsClick(const std::string& componentName);
    // The main page's way into the pages: a second panel run modally.
    void openMoreSettings();
    void configureMoreSettingsFocus(const std::string& focusName);
    // Sets the caption of the named FlatTextButton, when there is one.
    void setButtonCaption(const std::string& componentName, const std::string& caption);
    // Runs the touch layout editor over the panel while a game shows its
    // touch controls (OptionTouchLayout.cpp); nothing otherwise.
    void openTouchLayoutEditor();
    // Whether the row of that component is available on its page now.
    bool isMoreSettingsRowAvailable(std::size_t row) const;
    // The rows shown on one screen of the panel at its height.
    std::int32_t moreSettingsRowsPerScreen() const;

    // The touch controls the panel works with: nothing without a game
    // controller, else whether they show; the live world's, or what a test
    // installed. Empty restores the world's.
    using TouchControlsSource = std::function<std::optional<bool>()>;
    static void setTouchControlsSourceForTesting(TouchControlsSource source);
    static std::optional<bool> liveTouchControls();

    // ---- Members ----

    // Classic controls.
    std::shared_ptr<Button> rtnBtn;
    std::shared_ptr<Scrollbar> music;
    std::shared_ptr<Scrollbar> sound;
    std::shared_ptr<Scrollbar> speed;
    std::shared_ptr<CheckBox> musicCB;
    std::shared_ptr<CheckBox> soundCB;
    std::shared_ptr<CheckBox> speedCB;
    std::shared_ptr<CheckBox> playerAlpha;
    std::shared_ptr<CheckBox> shadow;
    std::shared_ptr<CheckBox> dyLoad;
    std::shared_ptr<ImageContainer> playerBg;
    std::shared_ptr<ImageContainer> shadowBg;
    std::shared_ptr<ImageContainer> dyLoadBg;
    // Option buttons.
    std::shared_ptr<FlatTextButton> touchControlsButton;
    std::shared_ptr<FlatTextButton> cheatSettingsButton;
    std::shared_ptr<FlatTextButton> experienceMultiplierButton;
    std::shared_ptr<FlatTextButton> themeButton;
    std::shared_ptr<FlatTextButton> automaticSaveButton;
    std::shared_ptr<FlatTextButton> moreSettingsButton;
    // Cheat panel components.
    std::shared_ptr<ImageContainer> cheatPanelBackground;
    std::shared_ptr<Label> cheatPanelTitle;
    std::shared_ptr<Label> cheatResultLabel;
    std::shared_ptr<FlatTextButton> cheatModeButton;
    std::shared_ptr<FlatTextButton> invincibilityButton;
    std::shared_ptr<FlatTextButton> runWithoutThewCostButton;
    std::shared_ptr<FlatTextButton> restoreResourcesButton;
    std::shared_ptr<FlatTextButton> increaseMagicLevelButton;
    std::shared_ptr<FlatTextButton> increasePlayerLevelButton;
    std::shared_ptr<FlatTextButton> addMoneyButton;
    std::shared_ptr<FlatTextButton> cheatPanelBackButton;

    // A child hidden while the cheat panel is open, with what it had.
    struct HiddenElement {
        std::shared_ptr<Element> element;
        std::uint8_t visible = 0;
        std::uint8_t inputEnabled = 0;
    };
    std::vector<HiddenElement> hiddenElements;
    std::string cheatReturnFocus;

    // The menu's cheat-settings rectangle right after loading (zero without one).
    Rect savedCheatSettingsRect{0, 0, 0, 0};
    // The menu's placements of the table's components, the later section of a name winning.
    std::map<std::string, OptionLayoutEntry> iniPlacements;
    std::map<std::string, FlatTextButtonStyle> cheatButtonStyles;
    // The slider positions applied last.
    std::int32_t lastMusicValue = 0;
    std::int32_t lastSoundValue = 0;
    std::int32_t lastSpeedValue = 0;
    // The style of the buttons the cheat panel and the touch layout editor make.
    FlatTextButtonStyle fallbackButtonStyle;

    // More-settings mode: the page shown, the first row on screen of each
    // page (among its available rows), the page buttons followed by the
    // move-mode choice buttons, every flat button's style as the menu made
    // it, and the help line.
    std::int32_t moreSettingsPage = 0;
    std::array<std::int32_t, 3> moreSettingsFirstRow{0, 0, 0};
    std::array<std::shared_ptr<FlatTextButton>, 6> moreSettingsButtons;
    std::map<std::string, FlatTextButtonStyle> moreSettingsStyles;
    std::shared_ptr<Label> settingsHelp;
    // A save failure shown in the help line until the next click or page switch.
    std::string moreSettingsNotice;

    UIFocusScope focusScope;
    std::vector<CachedText> hintCache;

private:
    // A FlatTextButton made by the panel, added as its child.
    std::shared_ptr<FlatTextButton> createButton(const std::string& componentName, std::int32_t fontSize);
    // Gives the button the caption unless it has it already.
    static void setCaption(const std::shared_ptr<FlatTextButton>& button, const std::string& caption);
    std::string themeCaption() const;
    // Reads the menu's placements of the table's components.
    void readIniPlacements();
    // The per-frame poll of the classic controls.
    void pollClassicControls();
    void applyVolume(const std::shared_ptr<Scrollbar>& bar, const std::shared_ptr<CheckBox>& box,
                     std::int32_t& lastValue, bool musicVolume);
    void showVolume(const std::shared_ptr<Scrollbar>& bar, const std::shared_ptr<CheckBox>& box,
                    std::int32_t& lastValue, float volume);
    void applyMute(const std::shared_ptr<Scrollbar>& bar, const std::shared_ptr<CheckBox>& box,
                   std::int32_t& lastValue, bool musicVolume);
    // Stores the inverse of the box's state in the setting and saves.
    static void storeInverse(const std::shared_ptr<CheckBox>& box, bool& setting);
    void addFocusSpec(std::vector<UIFocusEntrySpec>& specs, UIFocusEntrySpec spec) const;
    // The cheat panel's labels and buttons the menu lacks, made from the component table.
    void ensureCheatLabel(std::shared_ptr<Label>& label, const std::string& componentName);
    void ensureCheatButton(std::shared_ptr<FlatTextButton>& button, const std::string& componentName);
    // Shows the cheat result in the result label.
    void showCheatResult(const std::string& message);

    bool moreSettingsRequested_ = false;
    bool moreSettingsMode_ = false;
    bool cheatPanelOpen_ = false;
    // Whether the menu defines cheatSettingsButton (which then anchors the row).
    bool menuDefinesCheatSettings_ = false;
    // The panel's height as the menu made it; the option block is laid out
    // from it, so that a second layout does not grow the panel again.
    std::int32_t loadedPanelHeight_ = 0;
};
