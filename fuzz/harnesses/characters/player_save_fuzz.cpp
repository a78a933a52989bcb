// fuzz-links: veskara_game
// Player save files as a new game reads them: the input is the template
// "ini/save/player0.ini" of a temporary pack, loaded into a player without
// a world. A refused file must leave the player as it was with one of the
// four refusal texts; a loaded one must give an empty message and keep
// money, skill points and rage inside their bounds, the player a player
// (Kind 2) and its action Stand.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "player/core/Player.h"
#include "player/save/PlayerSaveFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

const fs::path& playerFile()
{
    static const fs::path file = [] {
        const fs::path folder = FuzzPack::root("player-save-fuzz") / "assets/pack/ini/save";
        fs::create_directories(folder);
        return folder / "player0.ini";
    }();
    return file;
}

bool isRefusalText(const std::string& message)
{
    for (const std::string_view prefix : {"玩家数据文件不存在或无法读取：", "玩家数据文件为空：", "玩家数据格式错误：",
                                          "玩家数据缺少 [Init]："})
        if (message == std::string(prefix) + "player0.ini")
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(PlayerSaveFile::kReadLimit))
        return -1;
    FuzzPack::writeFile(playerFile(), Fuzz::asText(data, size));

    auto player = std::make_shared<Player>();
    player->Money = 17;
    player->Name = "before";
    std::string message;
    const bool loaded = player->loadSaveTemplate(0, &message);
    if (!loaded) {
        FUZZ_REQUIRE(isRefusalText(message));
        FUZZ_REQUIRE(player->Money == 17 && player->Name == "before");
        return 0;
    }
    FUZZ_REQUIRE(message.empty());
    FUZZ_REQUIRE(player->Money >= 0 && player->SkillPoint >= 0);
    FUZZ_REQUIRE(player->RageMax >= 0 && player->Rage >= 0 && player->Rage <= player->RageMax);
    FUZZ_REQUIRE(player->Kind == 2);
    FUZZ_REQUIRE(player->actionController->currentKind() == NPCActionKind::Stand);
    FUZZ_REQUIRE(player->miniGameResult == 0);
    FUZZ_REQUIRE(player->fightingTimeLeft == (player->fighting ? 10000u : 0u));
    return 0;
}
