// fuzz-links: veskara_game
// An effect's section of the effect save file, as loading a game reads it:
// the input is the whole file, every section of it (at most eight) read into
// a fresh effect against a small world of listed characters and one
// detached caster, then written again. The reader promises an effect whose
// counters, floats and lists are within their bounds whatever the file
// says: no undefined arithmetic, no unbounded list, no state that never
// ends, no carrying or meteor movement without what it needs.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "actors/NPCManager.h"
#include "effects/Effect.h"
#include "effects/save/DetachedCasters.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/ini/INIReader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kInputLimit = 1024 * 1024;
constexpr std::size_t kSectionLimit = 8;

// Lists characters without a map to stand on.
class FuzzCharacterList : public NPCManager {
public:
    void add(const std::shared_ptr<NPC>& npc) { npcs_.push_back(npc); }
};

struct FuzzWorld {
    std::shared_ptr<GameManager> game;
    DetachedCasterList casters{2};
};

std::shared_ptr<NPC> listed(FuzzCharacterList& list, std::int32_t kind, bool summoned)
{
    auto npc = std::make_shared<NPC>();
    npc->Kind = kind;
    npc->isSummoned = summoned;
    list.add(npc);
    return npc;
}

// The pack's magics (names the seeds use) and the world, made once.
FuzzWorld& world()
{
    static FuzzWorld* made = [] {
        const auto magic = FuzzPack::root("effect-section-fuzz") / "assets/pack/ini/magic";
        std::filesystem::create_directories(magic);
        FuzzPack::writeFile(magic / "hold.ini",
                            "[Init]\r\nMoveKind=13\r\nSpecialKind=11\r\nSpeed=6\r\nLeapTimes=3\r\nSticky=1\r\n"
                            "CarryUser=4\r\nParasitic=1\r\n");
        FuzzPack::writeFile(magic / "fly.ini", "[Init]\r\nMoveKind=1\r\nSpeed=8\r\nLeapTimes=2\r\nCarryUser=1\r\n");
        auto* fuzzWorld = new FuzzWorld;
        GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
        factories.npcManager = [] { return std::make_shared<FuzzCharacterList>(); };
        fuzzWorld->game = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, factories);
        auto& list = static_cast<FuzzCharacterList&>(*fuzzWorld->game->npcManager());
        listed(list, NPCKind::Partner, false);
        listed(list, NPCKind::Fighter, false);
        listed(list, NPCKind::Fighter, true);
        listed(list, NPCKind::Player, false);
        listed(list, NPCKind::Plain, false);
        fuzzWorld->casters.set(0, std::make_shared<NPC>());
        return fuzzWorld;
    }();
    return *made;
}

bool finite(float value)
{
    return std::isfinite(value);
}

void checkEffect(Effect& effect)
{
    FUZZ_REQUIRE(effect.Doing == 0 || effect.Doing == 1 || effect.Doing == 2 || effect.Doing == 4);
    FUZZ_REQUIRE(effect.LeapTimesRemaining >= 0);
    FUZZ_REQUIRE(effect.ParasiticTotalEffect >= 0 && effect.SelfShieldLife >= 0);
    FUZZ_REQUIRE(effect.MeteorPath.size() <= 4096 && effect.AttachedNPC.size() <= 4096);
    FUZZ_REQUIRE(effect.LeapHitTarget.size() <= 4096 && effect.PassThroughHitTarget.size() <= 4096);
    FUZZ_REQUIRE(!effect.MeteorMoveActive || !effect.MeteorPath.empty());
    FUZZ_REQUIRE(!effect.CarryUserActive || (effect.magic.CarryUser > 0 && !effect.CarriedUser.expired()));
    FUZZ_REQUIRE(effect.magic.loaded || !effect.dispatchContext);
    const MagicTiming& timing = effect.lifeTiming;
    FUZZ_REQUIRE(std::isfinite(timing.remainingFrames) && timing.remainingFrames >= 0.0 &&
                 timing.remainingFrames <= 2147483647.0);
    FUZZ_REQUIRE(std::isfinite(timing.elapsedMilliseconds) && timing.elapsedMilliseconds >= 0.0);
    FUZZ_REQUIRE(timing.frameRemainder >= 0.0 && timing.frameRemainder < 1.0);
    FUZZ_REQUIRE(std::isfinite(effect.MagicWaitFramesRemaining) && effect.MagicWaitFramesRemaining >= -1.0);
    FUZZ_REQUIRE(finite(effect.offsetX) && finite(effect.offsetY) && finite(effect.SrcOffsetX) &&
                 finite(effect.SrcOffsetY) && finite(effect.DestOffsetX) && finite(effect.DestOffsetY) &&
                 finite(effect.RoundMoveDegree));
    for (const MeteorPoint& point : effect.MeteorPath)
        FUZZ_REQUIRE(finite(point.offset.x) && finite(point.offset.y));
    for (const AttachedCharacter& entry : effect.AttachedNPC)
        FUZZ_REQUIRE(finite(entry.OffsetDeltaX) && finite(entry.InitialOffsetY));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kInputLimit)
        return -1;
    FuzzWorld& fuzzWorld = world();
    const std::string text(Fuzz::asText(data, size));
    const INIReader document = INIReader::fromText(text.c_str());
    std::vector<std::string> sections = document.getSections();
    if (sections.size() > kSectionLimit)
        sections.resize(kSectionLimit);
    for (const std::string& section : sections) {
        auto effect = std::make_shared<Effect>();
        effect->readSaveSection(&document, section, &fuzzWorld.casters);
        checkEffect(*effect);
        DetachedCasterCollector collector;
        INIReader written;
        effect->writeSaveSection(&written, "Effect001", &collector);
        FUZZ_REQUIRE(collector.size() <= 1);
        auto again = std::make_shared<Effect>();
        again->readSaveSection(&written, "Effect001", nullptr);
        checkEffect(*again);
    }
    return 0;
}
