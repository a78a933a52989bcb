/*
 * Builds the system menu from its menu file and runs the save and load list and the settings panel
 * as nested child windows. init() releases what is there, looks the parts up again and then sets
 * up the focus, so it serves for the first build and for a rebuild. The list's outcome becomes
 * this menu's own loop result and resultValue, and a chosen save is carried out here before the
 * loop ends.
 */
#include "menus/system/menu/System.h"

#include "engine/Engine.h"
#include "menus/system/options/Option.h"
#include "menus/system/saveload/SaveLoad.h"
#include "platform/log/Log.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/element/ElementState.h"
#include "world/LiveWorld.h"

#include <chrono>
#include <cinttypes>

std::shared_ptr<System> System::createDefault(std::int32_t optionsFirst)
{
    return std::make_shared<System>(optionsFirst);
}

System::System(std::int32_t optionsFirstFlag) : optionsFirst(optionsFirstFlag)
{
    name = kElementName;
    priority = 0;
    focusScope.setFollowsInputMode(true);
    System::init();
}

System::~System()
{
    System::freeResource();
}

void System::freeResource()
{
    hintCache.clear();
    focusScope.clear();
    title.reset();
    returnButton.reset();
    saveLoadButton.reset();
    optionButton.reset();
    quitButton.reset();
    ConfigDrivenPanel::freeResource();
}

void System::init()
{
    // Taken before freeResource() clears the focus scope, so that a rebuild can return to the same
    // entry.
    const std::string keepFocused = focusScope.focusedName();
    System::freeResource();
    loadMenu(kMenuPath);
    title = std::dynamic_pointer_cast<ImageContainer>(getComponent("title"));
    returnButton = std::dynamic_pointer_cast<Button>(getComponent("returnBtn"));
    saveLoadButton = std::dynamic_pointer_cast<Button>(getComponent("saveloadBtn"));
    optionButton = std::dynamic_pointer_cast<Button>(getComponent("optionBtn"));
    quitButton = std::dynamic_pointer_cast<Button>(getComponent("quitBtn"));
    applyChildLayout(-1);
    configureFocus(keepFocused);
}

void System::openSaveLoad()
{
    const auto list = std::make_shared<SaveLoad>(true, true);
    list->priority = 0;
    addChild(list);
    // The list is a child only while it runs; its flags and selected index are read after its loop
    // has ended.
    const std::uint32_t result = list->run();
    if ((result & SaveLoad::kLoadChosen) != 0) {
        exitLoop(kLoadChosen);
        resultValue = list->selectedIndex;
    } else if ((result & SaveLoad::kSaveChosen) != 0) {
        saveChosenSlot(list->selectedIndex);
    }
    // Closed any other way, the menu stays open with its focus.
    removeChild(list);
}

void System::saveChosenSlot(std::int32_t listIndex)
{
    flags = kSaved;
    // Set before the save, because writeSaveThumbnail() works out the slot from it.
    resultValue = listIndex;
    // List entries count from 0, slots from 1: entry 2 is slot 3.
    const std::int32_t slot = listIndex + 1;
    const auto start = std::chrono::steady_clock::now();
    LiveWorld* game = LiveWorld::current();
    // Having no world counts as a failed save, so past the check below `game` is not null.
    const bool saved = game && game->saveGameWithFeedback(slot);
    if (!saved) {
        // The program is ending: no notice, and the quit stays the result.
        if (ElementState::globals().quit.load() || (engine && engine->isQuitRequested())) {
            exitLoop(kQuit);
            return;
        }
        reportSaveFailure();
        return;
    }
    writeSaveThumbnail();
    exitLoop(kSaved);
    game->showMessage(kSaveDone);
    // The time covers the save, the thumbnail and the call for the notice.
    const std::int64_t elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    logMessage("Save timing: slot=%d phase=complete elapsed_ms=%" PRId64 "\n", slot, elapsedMs);
}

// Without a world the notice is dropped, but the menu still ends.
void System::reportSaveFailure()
{
    if (LiveWorld* game = LiveWorld::current())
        game->showMessage(kSaveFailed);
    exitLoop(kBackToGame);
}

void System::writeSaveThumbnail()
{
    if (LiveWorld* game = LiveWorld::current())
        game->saveThumbnail(resultValue + 1);
}

void System::openOptions()
{
    // Settings apply at once; nothing of the panel's result matters here.
    const auto options = std::make_shared<Option>(false);
    options->priority = 0;
    addChild(options);
    options->run();
    removeChild(options);
}
