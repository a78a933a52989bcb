// fuzz-links: veskara_game
// Level files as the player reads them: the input is the file
// "ini/level/f.ini" of a temporary pack, loaded into a loose player's level
// table. The table must hold exactly "Levels" records (1..1024, written
// strictly) as the parsed document gives them, or be empty; setting any
// level and gaining any experience must keep the level inside the table.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "npc/levels/StrictIniInt.h"
#include "platform/ini/INIReader.h"
#include "player/core/Player.h"
#include "player/levels/PlayerLevelFiles.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path& playerLevelFile()
{
    static const fs::path file = [] {
        const fs::path folder = FuzzPack::root("player-level-fuzz") / "assets/pack/ini/level";
        fs::create_directories(folder);
        return folder / "f.ini";
    }();
    return file;
}

bool sameRecord(const PlayerLevelRecord& a, const PlayerLevelRecord& b)
{
    return a.LevelUpExp == b.LevelUpExp && a.LifeMax == b.LifeMax && a.ThewMax == b.ThewMax &&
           a.ManaMax == b.ManaMax && a.Attack == b.Attack && a.Attack2 == b.Attack2 && a.Attack3 == b.Attack3 &&
           a.Defend == b.Defend && a.Defend2 == b.Defend2 && a.Defend3 == b.Defend3 && a.Evade == b.Evade &&
           a.NewMagic == b.NewMagic && a.NewGood == b.NewGood;
}

void checkPlayerLevelling(Player& player, std::int32_t asked)
{
    const auto records = static_cast<std::int32_t>(player.levelRecords.size());
    player.setLevel(asked);
    FUZZ_REQUIRE(player.Level >= 1 && player.Level <= records);
    for (const std::int32_t amount : {1, INT32_MAX, INT32_MIN, INT32_MAX}) {
        player.addExp(amount);
        FUZZ_REQUIRE(player.Level >= 1 && player.Level <= records);
    }
    player.levelUpOnce();
    FUZZ_REQUIRE(player.Level >= 1 && player.Level <= records);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The reader refuses such files before parsing them.
    if (size > static_cast<std::size_t>(PlayerLevelFiles::kPlayerLevelFileLimit))
        return -1;
    const std::string_view text = Fuzz::asText(data, size);
    {
        std::ofstream out(playerLevelFile(), std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }

    auto player = std::make_shared<Player>();
    player->levelRecords.resize(2);
    player->loadLevelTable("f.ini", -1);
    const std::vector<PlayerLevelRecord>& table = player->levelRecords;
    FUZZ_REQUIRE(table.size() <= 1024);
    FUZZ_REQUIRE(!player->openingLevelRecord);

    // What the file layer hands over is parsed up to its first NUL byte.
    const std::string bytes(text.substr(0, text.find('\0')));
    const INIReader document = INIReader::fromText(bytes.c_str());
    std::int32_t count = 0;
    if (bytes.empty() || document.parseError() != 0 || !readStrictIniInt(document, "Head", "Levels", 1, 1024, count)) {
        FUZZ_REQUIRE(table.empty());
        return 0;
    }
    FUZZ_REQUIRE(table.size() == static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < table.size(); ++i)
        FUZZ_REQUIRE(sameRecord(table[i], Player::readLevelRecord(document, "Level" + std::to_string(i + 1))));
    for (const std::int32_t asked : {INT32_MIN, 0, 1, count, INT32_MAX})
        checkPlayerLevelling(*player, asked);
    return 0;
}
