/*
 * Builds the slot window from its menu file and turns the player's choice into a run result.
 * init() loads the components, trims the list to the slots that exist and restores the earlier
 * selection and focus, so it can run again on a live window. Selection changes go through
 * selectSlot(), which keeps selectedIndex, the list and the thumbnail in step. requestSave() and
 * requestLoad() check that index and end the run only when the request is allowed.
 */
#include "menus/system/saveload/SaveLoad.h"

#include "platform/config/Config.h"
#include "platform/routing/ResourceExistence.h"
#include "save/folders/SlotCopies.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/lists/ListBox.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>

namespace {

constexpr const char* kListBoxName = "listBox";

}  // namespace

SaveLoad::SaveLoad(bool saveOffered, bool loadOffered) : saveEnabled(saveOffered), loadEnabled(loadOffered)
{
    name = kElementName;
    focusScope.setFollowsInputMode(true);
    SaveLoad::init();
}

SaveLoad::~SaveLoad()
{
    SaveLoad::freeResource();
}

void SaveLoad::freeResource()
{
    hintCache.clear();
    focusScope.clear();
    snap.reset();
    saveButton.reset();
    exitButton.reset();
    loadButton.reset();
    listBox.reset();
    ConfigDrivenPanel::freeResource();
}

std::string SaveLoad::chooseMenuPath()
{
    if (!LiveWorld::current() && Config::settings().varneoUi && File::exists(kThemedMenuPath))
        return kThemedMenuPath;
    return kMenuPath;
}

void SaveLoad::init()
{
    // Read first, because freeResource() clears the focus scope.
    const std::string keepFocused = focusScope.focusedName();
    SaveLoad::freeResource();
    loadMenu(chooseMenuPath());
    saveButton = std::dynamic_pointer_cast<Button>(getComponent("saveBtn"));
    loadButton = std::dynamic_pointer_cast<Button>(getComponent("loadBtn"));
    exitButton = std::dynamic_pointer_cast<Button>(getComponent("exitBtn"));
    snap = std::dynamic_pointer_cast<ImageContainer>(getComponent("snap"));
    listBox = std::dynamic_pointer_cast<ListBox>(getComponent(kListBoxName));
    if (listBox)
        capSlotCount();
    if (snap) {
        snap->stretch = true;
        snap->cropContent = true;
    }
    if (saveButton && !saveEnabled)
        saveButton->visible = 0;
    if (loadButton && !loadEnabled)
        loadButton->visible = 0;
    applyChildLayout(-1);
    // selectedIndex survives the rebuild. If the new list cannot select that entry it falls back
    // to -1, so no request can act on an entry the list doesn't show.
    if (selectedIndex >= 0) {
        if (listBox && listBox->select(selectedIndex))
            refreshSelectedSlotPreview();
        else
            selectedIndex = -1;
    }
    configureFocus(keepFocused);
}

// Reads the list's own ini again and reinitialises the list with a smaller ItemCount. A list of 12
// entries becomes 10 with AutomaticSave on and 9 without; a list already within the limit stays as
// it is.
void SaveLoad::capSlotCount()
{
    const auto record = std::find_if(componentRecords.begin(), componentRecords.end(),
                                     [](const ComponentRecord& r) { return r.name == kListBoxName; });
    if (record == componentRecords.end())
        return;
    std::optional<INIReader> ini = ComponentIni::readIniFile(record->file);
    if (!ini)
        return;
    const std::int32_t allowed =
        ini->getBoolean("Init", "AutomaticSave", false) ? kManualSlotEntries + 1 : kManualSlotEntries;
    if (listBox->itemCount <= allowed)
        return;
    ini->setInteger("Init", "ItemCount", allowed);
    listBox->initFromIni(*ini, record->file);
}

bool SaveLoad::selectSlot(std::int32_t index)
{
    if (!listBox)
        return false;
    // Both must match before the thumbnail read is skipped; when the list has moved away from
    // selectedIndex, the full path below brings them together again.
    if (index == selectedIndex && index == listBox->selected)
        return listBox->select(index);
    if (!listBox->select(index))
        return false;
    selectedIndex = index;
    refreshSelectedSlotPreview();
    return true;
}

bool SaveLoad::moveSelection(std::int32_t step)
{
    if (!listBox || step == 0)
        return false;
    const auto count = static_cast<std::int32_t>(listBox->items.size());
    if (count <= 0)
        return false;
    const std::int32_t current = listBox->selected;
    std::int32_t next = 0;
    // Without a valid selection, up starts at the last entry and down at the first. Adding count
    // before the subtraction keeps the remainder from going negative: with 10 entries, up from 0
    // gives (0 + 9) % 10 = 9.
    if (current < 0 || current >= count)
        next = step < 0 ? count - 1 : 0;
    else
        next = step > 0 ? (current + 1) % count : (current + count - 1) % count;
    return selectSlot(next);
}

void SaveLoad::requestSave()
{
    // The upper bound also turns away entry 9, the automatic save, whatever state the button is
    // in.
    if (!saveEnabled || selectedIndex < 0 || selectedIndex >= kManualSlotEntries)
        return;
    LiveWorld* game = LiveWorld::current();
    if (game && game->isScriptRunning()) {
        game->showMessage("事件进行中，暂时无法存档");
        return;
    }
    if (game && game->global() && game->global()->saveDisabled) {
        game->showMessage("此处无法存档");
        return;
    }
    exitLoop(kSaveChosen);
}

void SaveLoad::requestLoad()
{
    if (!loadEnabled || selectedIndex < 0)
        return;
    // Entries count from 0 and slots from 1, so entry 0 asks for slot 1.
    if (SaveFileManager::saveExists(selectedIndex + 1))
        exitLoop(kLoadChosen);
}
