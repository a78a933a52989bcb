// fuzz-links: veskara_game
// A partner's legacy equipment record ("goods" + index + ".ini"), as the
// partner file load restores it: the input is the whole record in the save
// folder. The restore promises that a success resolves the partner with
// every part empty or an item of Kind 1, and that a failure leaves the worn equipment untouched
// and the partner unresolved.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "player/goods/Goods.h"
#include "player/partners/PartnerManager.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kEquipmentInputLimit = 1024 * 1024;

struct EquipmentFuzzWorld {
    std::shared_ptr<GameManager> game;
    fs::path record;
};

EquipmentFuzzWorld& equipmentFuzzWorld()
{
    static EquipmentFuzzWorld* made = [] {
        const fs::path root = FuzzPack::root("partner-equipment-fuzz");
        const fs::path goods = root / "assets/pack/ini/goods";
        fs::create_directories(goods);
        FuzzPack::writeFile(goods / "helm.ini", "[Init]\r\nName=Helm\r\nKind=1\r\n");
        FuzzPack::writeFile(goods / "boots.ini", "[Init]\r\nName=Boots\r\nKind=1\r\n");
        FuzzPack::writeFile(goods / "herb.ini", "[Init]\r\nName=Herb\r\nKind=0\r\n");
        const fs::path save = FuzzPack::saveGameFolder(root);
        auto* world = new EquipmentFuzzWorld;
        world->game = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                                    GameManager::ChildFactories::defaults());
        world->record = save / "goods3.ini";
        return world;
    }();
    return *made;
}

std::array<std::string, 7> wornBy(const NPC& npc)
{
    return {npc.HeadEquip, npc.NeckEquip, npc.BodyEquip, npc.BackEquip, npc.HandEquip, npc.WristEquip, npc.FootEquip};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kEquipmentInputLimit)
        return -1;
    EquipmentFuzzWorld& world = equipmentFuzzWorld();
    FuzzPack::writeFile(world.record, Fuzz::asText(data, size));
    auto npc = std::make_shared<NPC>();
    npc->HeadEquip = "old.ini";
    npc->FootEquip = "herb.ini";
    const auto before = wornBy(*npc);

    const bool restored = world.game->partnerManager()->restoreLegacyEquipment(*npc, 3);
    FUZZ_REQUIRE(npc->partnerEquipmentValid == restored);
    if (!restored) {
        FUZZ_REQUIRE(wornBy(*npc) == before);
        return 0;
    }
    for (const std::string& item : wornBy(*npc)) {
        if (item.empty())
            continue;
        Goods worn;
        worn.loadFromIni(item);
        FUZZ_REQUIRE(worn.valid && worn.kind == 1);
    }
    return 0;
}
