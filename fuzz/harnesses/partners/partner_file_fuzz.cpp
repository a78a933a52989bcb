// fuzz-links: veskara_game
// A saved game's partner file, as the load commit reads it: the input is
// the whole file in the save folder, loaded into a live list of two old
// partners among three other characters, with the partner records and a
// game.ini of an old engine so that the legacy restore runs. The load
// promises all or nothing: a refusal has a message and leaves the list as
// it was (same objects, same order); a success has no message, keeps the
// other characters in their order, drops the old partners and adds at most
// the file's count, all new and standing unresolved only when their record
// could not be restored.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "actors/NPCManager.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/partners/PartnerManager.h"
#include "world/global/Global.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPartnerFileInputLimit = 1024 * 1024;

struct PartnerFuzzWorld {
    std::shared_ptr<GameManager> game;
    fs::path partnerFile;
};

PartnerFuzzWorld& partnerFuzzWorld()
{
    static PartnerFuzzWorld* made = [] {
        const fs::path root = FuzzPack::root("partner-file-fuzz");
        const fs::path pack = root / "assets/pack";
        fs::create_directories(pack / "ini/goods");
        FuzzPack::writeFile(pack / "partneridx.ini", "[Init]\r\n3=Scout\r\n4=Guard\r\n");
        FuzzPack::writeFile(pack / "ini/goods/helm.ini", "[Init]\r\nName=Helm\r\nKind=1\r\n");
        FuzzPack::writeFile(pack / "ini/goods/herb.ini", "[Init]\r\nName=Herb\r\nKind=0\r\n");
        const fs::path save = FuzzPack::saveGameFolder(root);
        FuzzPack::writeFile(save / "game.ini", "[Save]\r\nEngineVersion=1.1.4\r\n");
        FuzzPack::writeFile(save / "player3.ini", "[Init]\r\nName=Scout\r\nLevel=12\r\nLifeMax=300\r\n");
        FuzzPack::writeFile(save / "goods3.ini", "[Head]\r\nCount=1\r\n[85]\r\nIniFile=helm.ini\r\nNumber=1\r\n");
        FuzzPack::writeFile(save / "player4.ini", "[Init]\r\nName=Guard\r\nLevel=2\r\nLifeMax=90\r\n");
        FuzzPack::writeFile(save / "goods4.ini", "[Head]\r\nCount=1\r\n[86]\r\nIniFile=herb.ini\r\nNumber=1\r\n");
        auto* world = new PartnerFuzzWorld;
        world->game = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                                    GameManager::ChildFactories::defaults());
        world->game->global()->restorePartnerAttributes = true;
        world->partnerFile = save / "partner0.ini";
        return world;
    }();
    return *made;
}

std::shared_ptr<NPC> fuzzCharacter(const char* name, std::int32_t kind)
{
    auto npc = std::make_shared<NPC>();
    npc->Name = name;
    npc->Kind = kind;
    return npc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kPartnerFileInputLimit)
        return -1;
    PartnerFuzzWorld& world = partnerFuzzWorld();
    NPCManager& npcs = *world.game->npcManager();
    PartnerManager& partners = *world.game->partnerManager();
    npcs.clear(false);
    for (const auto& [name, kind] : std::vector<std::pair<const char*, std::int32_t>>{
             {"a", NPCKind::Plain}, {"Old1", NPCKind::Partner}, {"b", NPCKind::Fighter},
             {"Old2", NPCKind::Partner}, {"c", NPCKind::Event}})
        npcs.addNpc(fuzzCharacter(name, kind), false);
    const std::vector<std::shared_ptr<NPC>> before = npcs.npcs();
    FuzzPack::writeFile(world.partnerFile, Fuzz::asText(data, size));

    std::string message = "stale";
    const bool loaded = partners.load(0, &message);
    const std::vector<std::shared_ptr<NPC>>& after = npcs.npcs();
    FUZZ_REQUIRE(partners.heldPartners().empty());
    if (!loaded) {
        FUZZ_REQUIRE(!message.empty() && after == before);
        return 0;
    }
    FUZZ_REQUIRE(message.empty());
    FUZZ_REQUIRE(after.size() >= 3 && after.size() <= 3 + 4096);
    FUZZ_REQUIRE(after[0] == before[0] && after[1] == before[2] && after[2] == before[4]);
    for (std::size_t i = 3; i < after.size(); ++i) {
        FUZZ_REQUIRE(after[i] && after[i] != before[1] && after[i] != before[3]);
        // Only a character whose record could be restored is resolved.
        if (!after[i]->partnerEquipmentValid)
            FUZZ_REQUIRE(after[i]->Name == "Guard" || after[i]->Name == "Scout");
    }
    return 0;
}
