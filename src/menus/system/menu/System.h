#pragma once

#include "menus/control/focus/UIFocusScope.h"
#include "ui/components/panels/ConfigDrivenPanel.h"
#include "ui/components/text/CachedText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Button;
class ImageContainer;

// The in-game system menu: a small modal panel over the paused world with
// four buttons, back to the game, save and load, options and back to the
// title. The menu controller makes it per use, runs it under the game
// manager and hands its result on; the menu opens the save and load list
// and the settings panel as nested windows and performs a save chosen in
// the list itself. Its run ends with
//   1         back to the game (return button, its entry, Cancel, a failed save)
//   0x200000  back to the title (no confirmation is asked)
//   2         the program is quitting
//   0x4000    a slot chosen for loading; `resultValue` holds the list index
//   0x2000    the game was saved; `resultValue` holds the list index
// `resultValue` stays -1 unless a save or load was chosen.
//
// It is built from "ini\ui\system\system.menu.ini"; a missing button has
// no entry and no click, and a menu without any of them closes only by
// Cancel. With a controller the buttons form one column in screen order;
// the focus starts on "options" when the menu was opened for the options,
// otherwise on "return".
//
// System.cpp holds construction, the layout, the nested windows and the
// save; SystemInput.cpp input, focus and the hint bar.
class System : public ConfigDrivenPanel {
public:
    static constexpr const char* kMenuPath = "ini\\ui\\system\\system.menu.ini";
    static constexpr const char* kElementName = "System";
    static constexpr std::uint32_t kBackToGame = 0x1;
    static constexpr std::uint32_t kQuit = 0x2;
    static constexpr std::uint32_t kSaved = 0x2000;
    static constexpr std::uint32_t kLoadChosen = 0x4000;
    static constexpr std::uint32_t kBackToTitle = 0x200000;
    static constexpr const char* kSaveDone = "存档完成";
    static constexpr const char* kSaveFailed = "存档失败";

    // The menu controller's factory; a nonzero `optionsFirst` starts on the options entry.
    static std::shared_ptr<System> createDefault(std::int32_t optionsFirst);

    explicit System(std::int32_t optionsFirst);
    ~System() override;

    void freeResource() override;
    // Reads the four buttons once per frame; every click counts, in the
    // order save and load, options, return, return to the title.
    void onEventsDone() override;
    bool onEvent(AEvent& event) override;
    bool onHandleUIAction(UIAction action) override;
    // The hint bar while the menu has the input and the focus shows.
    void drawOverlay() override;
    void enter() override;
    // Builds the menu; also after a logical-size change, keeping the focus.
    void init() override;
    // Writes the thumbnail of the slot just saved (slot `resultValue` + 1).
    virtual void writeSaveThumbnail();

    // Rebuilds the focus entries and focuses the named one again when it
    // still exists.
    void configureFocus(const std::string& keepFocused);
    // Runs the save and load list; a chosen load ends the menu, a chosen
    // save is performed here; a list closed otherwise leaves the menu open.
    void openSaveLoad();
    // Runs the settings panel; the menu stays open.
    void openOptions();
    // Shows "存档失败" and ends the menu with 1.
    void reportSaveFailure();

    std::shared_ptr<ImageContainer> title;    // "title"
    std::shared_ptr<Button> returnButton;     // "returnBtn"
    std::shared_ptr<Button> saveLoadButton;   // "saveloadBtn"
    std::shared_ptr<Button> optionButton;     // "optionBtn"
    std::shared_ptr<Button> quitButton;       // "quitBtn"
    UIFocusScope focusScope;
    std::vector<CachedText> hintCache;
    std::int32_t optionsFirst;

private:
    // The save chosen in the list, with its notice and its timing line.
    void saveChosenSlot(std::int32_t listIndex);
};
