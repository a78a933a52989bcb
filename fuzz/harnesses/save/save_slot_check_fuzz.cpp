// fuzz-links: veskara_game
// The check a save slot passes before a load copies it over the current
// save: its "game.ini" read whole, the version rules, the map and list
// names of its state, and the slot folder measured against the copy's
// caps. The harness asks the copy to stop, so a slot that passes every
// check ends as cancelled; the promise is that nothing ever reaches the
// current save before the checks passed, and that a refusal of the file
// carries a text for the player.
//
// Input: the slot's "game.ini" bytes as they stand.
#include "FuzzPack.h"
#include "FuzzSupport.h"
#include "loading/WorldLoading.h"
#include "loading/save/SaveSlotLoad.h"
#include "platform/transactions/DirectoryCopy.h"
#include "save/folders/SlotCopies.h"

#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path& root = FuzzPack::root("save-slot-check");
    static const bool made = [&root] {
        std::filesystem::create_directories(root / "assets/pack/map");
        std::ofstream(root / "assets/pack/map/town.map", std::ios::binary) << "map";
        FuzzPack::saveGameFolder(root);
        std::filesystem::create_directories(root / "save/fuzz/rpg4");
        return true;
    }();
    (void)made;
    {
        std::ofstream gameIni(root / "save/fuzz/rpg4/game.ini", std::ios::binary | std::ios::trunc);
        gameIni.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    File::DirectoryCopyLimits limits = SaveFileManager::loadCopyLimits();
    limits.cancellation = [] { return true; };
    std::string destination;
    std::string message = "left over";
    const SaveSlotPreparation preparation = WorldLoading::prepareSaveSlotForLoad(4, limits, destination, message);
    FUZZ_REQUIRE(destination.empty());
    FUZZ_REQUIRE(preparation.source == "save\\rpg4\\");
    FUZZ_REQUIRE(preparation.error != SaveSlotPreparationError::None);
    if (preparation.error == SaveSlotPreparationError::InvalidGameIni) {
        FUZZ_REQUIRE(!message.empty());
        FUZZ_REQUIRE(preparation.failedPath == "save\\rpg4\\game.ini");
    } else {
        FUZZ_REQUIRE(message.empty());
    }
    return 0;
}
