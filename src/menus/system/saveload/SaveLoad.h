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
class ListBox;

// The save and load list: the player picks one of the numbered save slots,
// sees its thumbnail and asks to save into it or to load from it. The
// window reads and writes no save itself; its run ends with a result and
// leaves the chosen list entry in `selectedIndex` for the opener:
//   0x2000 save chosen (entries 0 to 8), 0x4000 load chosen (a slot that
//   holds a save), 1 closed, 2 a menu file without its list.
// Entries 0 to 8 are the slots 1 to 9, entry 9 the automatic save, which
// can be loaded but never saved into.
//
// The system menu opens it with saving and loading, the title with loading
// only. A save is refused with a notice while a script runs or saving is
// switched off; a load of an empty slot does nothing.
//
// With a controller the focus stays on the buttons ("load", "save", "exit");
// up and down change the selected slot.
//
// SaveLoad.cpp holds construction, the layout and the requests;
// SaveLoadInput.cpp input, focus and hints; SaveLoadPreview.cpp the thumbnail.
class SaveLoad : public ConfigDrivenPanel {
public:
    static constexpr const char* kMenuPath = "ini\\ui\\saveload\\saveload.menu.ini";
    static constexpr const char* kThemedMenuPath = "ini\\ui\\varneo\\saveload\\saveload.menu.ini";
    static constexpr const char* kElementName = "SaveLoad";
    static constexpr std::uint32_t kSaveChosen = 0x2000;
    static constexpr std::uint32_t kLoadChosen = 0x4000;
    static constexpr std::uint32_t kClosed = 1;
    static constexpr std::uint32_t kNoList = 2;
    // The list entry of the automatic save, and the entries of the manual slots.
    static constexpr std::int32_t kAutoSaveEntry = 9;
    static constexpr std::int32_t kManualSlotEntries = 9;
    // Thumbnails above this size are not read.
    static constexpr std::int32_t kThumbnailReadLimit = 134'217'728;

    SaveLoad(bool saveEnabled, bool loadEnabled);
    ~SaveLoad() override;

    void freeResource() override;
    // Closes at once without a list; follows the list's selection; reads
    // the buttons.
    void onEventsDone() override;
    bool onEvent(AEvent& event) override;
    bool onHandleUIAction(UIAction action) override;
    // The hint bar while the window has the input and gamepad navigation is on.
    void drawOverlay() override;
    // Selects the first entry when none is, and focuses.
    void enter() override;
    // Builds the window; also after a logical-size change, keeping the
    // selected entry, its thumbnail and the focus.
    void init() override;

    // Rebuilds the focus entries and focuses the named one again when it
    // still exists.
    void configureFocus(const std::string& keepFocused);
    // Shows the selected slot's thumbnail, and the save button unless the
    // automatic save is selected.
    void refreshSelectedSlotPreview();
    // True when the list has the entry; its thumbnail is read only when
    // the selection changes.
    bool selectSlot(std::int32_t index);
    // One entry up (negative) or down, wrapping at both ends.
    bool moveSelection(std::int32_t step);
    void requestSave();
    void requestLoad();

    bool saveEnabled;
    bool loadEnabled;
    UIFocusScope focusScope;
    std::vector<CachedText> hintCache;
    std::int32_t selectedIndex = -1;
    std::shared_ptr<ListBox> listBox;       // "listBox"
    std::shared_ptr<ImageContainer> snap;   // "snap", the thumbnail
    std::shared_ptr<Button> loadButton;     // "loadBtn"
    std::shared_ptr<Button> saveButton;     // "saveBtn"
    std::shared_ptr<Button> exitButton;     // "exitBtn"

private:
    // The menu file: the themed one while no world exists and the theme
    // setting is on (with a world the loader redirects by itself).
    static std::string chooseMenuPath();
    // At most 9 entries, or 10 with the automatic save.
    void capSlotCount();
};
