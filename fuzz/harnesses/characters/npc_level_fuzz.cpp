// fuzz-links: veskara_game
// Level files as a character reads them: the input is the file
// "ini/level/f.ini" of a temporary pack, loaded into a character's level
// table. The table must be what the parsed document gives, at most 1024
// levels and no more than "Levels" says; setting any level and applying any
// entry must keep the level inside the table and the life ratio in 0..1.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "npc/core/NPC.h"
#include "npc/levels/LevelTableFile.h"
#include "npc/levels/StrictIniInt.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The level file of a private pack, its folder made once per process.
const fs::path& levelFile()
{
    static const fs::path file = [] {
        const fs::path folder = FuzzPack::root("npc-level-fuzz") / "assets/pack/ini/level";
        fs::create_directories(folder);
        return folder / "f.ini";
    }();
    return file;
}

bool sameEntry(const LevelEntry& a, const LevelEntry& b)
{
    return a.levelUpExp == b.levelUpExp && a.exp == b.exp && a.life == b.life && a.lifeMax == b.lifeMax &&
           a.thewMax == b.thewMax && a.manaMax == b.manaMax && a.attack == b.attack && a.attack2 == b.attack2 &&
           a.attack3 == b.attack3 && a.defend == b.defend && a.defend2 == b.defend2 && a.defend3 == b.defend3 &&
           a.evade == b.evade;
}

void checkLevelling(NPC& npc, std::int32_t asked)
{
    const auto entries = static_cast<std::int32_t>(npc.levelTable.size());
    npc.setLevel(asked);
    FUZZ_REQUIRE(npc.Level >= 1 && npc.Level <= entries);
    FUZZ_REQUIRE(npc.lifeRatio >= 0.0f && npc.lifeRatio <= 1.0f);
    npc.applyLevelEntry(asked);
    FUZZ_REQUIRE(npc.lifeRatio >= 0.0f && npc.lifeRatio <= 1.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The reader refuses such files before parsing them.
    if (size > static_cast<std::size_t>(kLevelFileLimit))
        return -1;
    const std::string_view text = Fuzz::asText(data, size);
    {
        std::ofstream out(levelFile(), std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }

    auto npc = std::make_shared<NPC>();
    npc->levelTable.resize(2);
    npc->loadLevelTable("f.ini");
    const LevelTable& table = npc->levelTable;
    FUZZ_REQUIRE(table.size() <= static_cast<std::size_t>(kMaxLevelCount));

    // What the file layer hands over is parsed up to its first NUL byte.
    const std::string bytes(text.substr(0, text.find('\0')));
    const INIReader document = INIReader::fromText(bytes.c_str());
    if (bytes.empty() || document.parseError() != 0) {
        FUZZ_REQUIRE(table.empty());
    } else {
        const LevelTable expected = readLevelTable(document, "f.ini");
        FUZZ_REQUIRE(expected.size() == table.size());
        for (std::size_t i = 0; i < table.size(); ++i)
            FUZZ_REQUIRE(sameEntry(expected[i], table[i]));
    }
    if (!table.empty()) {
        std::int32_t count = 0;
        FUZZ_REQUIRE(readStrictIniInt(document, "Head", "Levels", 1, kMaxLevelCount, count));
        FUZZ_REQUIRE(table.size() <= static_cast<std::size_t>(count));
        for (const std::int32_t asked : {INT32_MIN, 0, 1, 2, count, INT32_MAX})
            checkLevelling(*npc, asked);
    }
    return 0;
}
