// fuzz-links: veskara_game
// Feeds one input to the loaders of the world state files: the trap table
// and triggered list, the script variables and the memo. The first byte
// chooses the file; the rest is its content, written into a temporary save
// folder that the loaders then read.
#include "FuzzPack.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "world/state/Memo.h"
#include "world/state/Traps.h"
#include "world/state/VariableList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A private pack with its save folder, made once per process.
const fs::path& fuzzRoot()
{
    static const fs::path root = [] {
        const fs::path folder = FuzzPack::root("world-state-fuzz");
        fs::create_directories(folder / "assets/pack/ini/save");
        FuzzPack::saveGameFolder(folder);
        return folder;
    }();
    return root;
}

void writeFile(const fs::path& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const fs::path& root = fuzzRoot();
    const fs::path game = root / "save/fuzz/game";
    const std::uint8_t choice = data[0] % 6;
    ++data;
    --size;
    switch (choice) {
    case 0: {
        writeFile(game / "traps.ini", data, size);
        Traps traps;
        traps.loadFromSaveFolder();
        traps.prepareForMap();
        break;
    }
    case 1: {
        writeFile(game / "trapindexignore.ini", data, size);
        Traps::IndexSet set;
        Traps::loadIgnoreList(set);
        break;
    }
    case 2: {
        writeFile(root / "assets/pack/ini/save/traps.ini", data, size);
        Traps traps;
        traps.loadInitialTemplate();
        break;
    }
    case 3: {
        writeFile(game / "variable.ini", data, size);
        VariableList list;
        if (list.load())
            list.snapshot();
        break;
    }
    case 4: {
        writeFile(game / "memo.txt", data, size);
        Memo memo;
        memo.load(true);
        break;
    }
    default: {
        std::deque<std::string> lines;
        Memo::classifyText(std::string_view(reinterpret_cast<const char*>(data), size), lines);
        break;
    }
    }
    return 0;
}
