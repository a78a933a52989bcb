// fuzz-links: veskara_game
// The effect persistence file, as loading a game reads it: the input is the
// whole file, parsed and handed to the effect manager's reader against a
// small world of listed characters (partners, a summon, one of the player's
// kind). The reader promises to rebuild only what can run (effects of a
// loaded magic at levels 1..10 that are not summonings, trails and delayed
// launches with a user and a loaded magic, at most 4096 of each) whatever
// the file says, detached casters included; what it rebuilt is written and
// read again.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "actors/NPCManager.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/ini/INIReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr std::size_t kProjInputLimit = 1024 * 1024;

// Lists characters without a map to stand on.
class ProjFuzzCharacterList : public NPCManager {
public:
    void add(const std::shared_ptr<NPC>& npc) { npcs_.push_back(npc); }
};

void listCharacter(ProjFuzzCharacterList& list, std::int32_t kind, bool summoned)
{
    auto npc = std::make_shared<NPC>();
    npc->Kind = kind;
    npc->isSummoned = summoned;
    list.add(npc);
}

// The pack's magics (names the seeds use) and the game, made once.
GameManager& projGame()
{
    static std::shared_ptr<GameManager>* made = [] {
        const auto magic = FuzzPack::root("proj-ini-fuzz") / "assets/pack/ini/magic";
        std::filesystem::create_directories(magic);
        FuzzPack::writeFile(magic / "fire.ini", "[Init]\r\nMoveKind=1\r\nSpeed=8\r\nKeepMilliseconds=1500\r\n");
        FuzzPack::writeFile(magic / "ice.ini", "[Init]\r\nMoveKind=2\r\nLeapTimes=2\r\nSticky=1\r\n");
        FuzzPack::writeFile(magic / "summon.ini", "[Init]\r\nMoveKind=22\r\n");
        FuzzPack::writeFile(magic / "super.ini", "[Init]\r\nMoveKind=23\r\n");
        GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
        factories.npcManager = [] { return std::make_shared<ProjFuzzCharacterList>(); };
        auto* game = new std::shared_ptr<GameManager>(
            std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, factories));
        auto& list = static_cast<ProjFuzzCharacterList&>(*(*game)->npcManager());
        listCharacter(list, NPCKind::Partner, false);
        listCharacter(list, NPCKind::Partner, false);
        listCharacter(list, NPCKind::Fighter, false);
        listCharacter(list, NPCKind::Fighter, true);
        listCharacter(list, NPCKind::Player, false);
        listCharacter(list, NPCKind::Plain, false);
        return game;
    }();
    return **made;
}

void checkManager(EffectManager& manager)
{
    FUZZ_REQUIRE(manager.effects().size() <= 4096);
    for (const std::shared_ptr<Effect>& effect : manager.effects()) {
        FUZZ_REQUIRE(effect && effect->magic.loaded);
        FUZZ_REQUIRE(effect->Level >= 1 && effect->Level <= 10 && effect->moveKind() != 22);
    }
    FUZZ_REQUIRE(manager.trails().size() <= 4096 && manager.delayedEffects().size() <= 4096);
    for (const TrailRecord& trail : manager.trails()) {
        FUZZ_REQUIRE(trail.user && trail.magic && trail.magic->loaded && trail.dispatchContext);
        FUZZ_REQUIRE(trail.level >= 1 && trail.level <= 10);
    }
    for (const DelayedEffectRecord& delayed : manager.delayedEffects()) {
        FUZZ_REQUIRE(delayed.user && delayed.magic && delayed.magic->loaded && delayed.dispatchContext);
        FUZZ_REQUIRE(delayed.level >= 1 && delayed.level <= 10);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kProjInputLimit)
        return -1;
    EffectManager& manager = *projGame().effectManager();
    const std::string text(Fuzz::asText(data, size));
    const INIReader document = INIReader::fromText(text.c_str());
    manager.readSections(document);
    checkManager(manager);

    INIReader written;
    manager.writeSections(written);
    manager.readSections(written);
    checkManager(manager);
    manager.freeResource();
    return 0;
}
