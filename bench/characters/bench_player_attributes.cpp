// The player's attribute refresh on a full extended inventory: all seven
// parts worn, every other slot holding a stack that works without being
// worn, and every magic slot holding a learnt magic. Beside it, in the same
// run, a plain loop summing the same goods and magic level fields over the
// same slots: the difference is what the rebuild's bookkeeping costs (the
// extras, the goods magic counts, the magic list rebuild).

#include "BenchEngine.h"
#include "BenchRatios.h"

#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "world/global/Global.h"
#include "world/global/SlotLayouts.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* const kParts[] = {"Head", "Neck", "Body", "Back", "Hand", "Wrist", "Foot"};

// A temporary pack with the goods and magic files, and a world whose
// inventory and magic list are full.
class AttributeScene {
public:
    AttributeScene() : root_(fs::temp_directory_path() / ("veskara-bench-attributes-" + std::to_string(getpid())))
    {
        // The files and both roots are in place before the manager is made and before any slot is
        // given a file name.
        writePack();
        File::setCollectionRoot((root_ / "assets").string() + "/");
        File::setActivePackRoot((root_ / "assets/pack").string() + "/");
        forgetUserDataRootForTesting();
        manager_ = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                                 GameManager::ChildFactories::defaults());
        // The layout has to be chosen before resizeSlots, and the slots resized before they are
        // filled, because both loops below work on the slots that exist by then.
        manager_->global()->goodsLayout = GoodsSlotLayout::defaults(true);
        GoodsManager& goods = *manager_->goodsManager();
        goods.resizeSlots();
        for (std::int32_t part = 0; part < 7; ++part)
            goods.slots()[static_cast<std::size_t>(goods.equipIndexOfPart(part))].assignGoods(
                "worn" + std::to_string(part) + ".ini", Goods{}, 1);
        // Skipping the equip slots keeps the seven worn pieces from being overwritten; every other
        // slot gets a stack of three charms.
        for (std::size_t i = 0; i < goods.slots().size(); ++i) {
            if (!goods.isEquipIndex(static_cast<std::int32_t>(i)))
                goods.slots()[i].assignGoods("charm.ini", Goods{}, 3);
        }
        MagicManager& magics = *manager_->magicManager();
        // The slots must be set up before the loop, which fills only those it finds in
        // activeSlots.
        magics.initializeSlots();
        for (MagicSlot& slot : magics.activeSlots) {
            slot.magic = magics.makeSlotMagic("passive.ini", "bench");
            slot.IniFile = "passive.ini";
            // Level 7 lies inside the ten levels writePack writes; its section has LifeMax=7. The
            // plain loop uses this number directly as an index into the magic's levels.
            slot.Level = 7;
        }
    }
    ~AttributeScene()
    {
        // Members are destroyed only after this body, so without the reset the manager would still
        // be alive while its pack folder is removed.
        manager_.reset();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    Player& player() { return *manager_->player(); }
    GoodsManager& goods() { return *manager_->goodsManager(); }
    MagicManager& magics() { return *manager_->magicManager(); }

private:
    // Makes the parent folders as needed, so writePack can name files in any order. Binary mode
    // leaves the \r\n line ends as written.
    void write(const std::string& relative, const std::string& text) const
    {
        const fs::path path = root_ / "assets/pack" / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void writePack() const
    {
        // Each part has the same bonuses, so the seven pieces together hold 21 Attack, 14 Defend,
        // 70 LifeMax and 7 Evade.
        for (int part = 0; part < 7; ++part)
            write("ini/goods/worn" + std::to_string(part) + ".ini",
                  std::string("[Init]\r\nName=Worn\r\nKind=1\r\nPart=") + kParts[part] +
                      "\r\nAttack=3\r\nDefend=2\r\nLifeMax=10\r\nEvade=1\r\n");
        // NoNeedToEquip is what lets the stack count outside the equip slots, even though the file
        // also names a part.
        write("ini/goods/charm.ini",
              "[Init]\r\nName=Charm\r\nKind=1\r\nPart=Neck\r\nNoNeedToEquip=1\r\nDefend=1\r\nManaMax=2\r\n");
        // One file with the sections Level1 to Level10. Only LifeMax grows with the level;
        // AddManaRestorePercent is not among the ten fields the plain loop sums.
        std::string magic = "[Init]\r\nName=Passive\r\n";
        for (int level = 1; level <= 10; ++level)
            magic += "[Level" + std::to_string(level) + "]\r\nLifeMax=" + std::to_string(level) +
                     "\r\nAttack=1\r\nAddManaRestorePercent=1\r\n";
        write("ini/magic/passive.ini", magic);
    }

    fs::path root_;
    std::shared_ptr<GameManager> manager_;
};

AttributeScene& scene()
{
    // Made on the first call and shared by both benchmarks. It lives until the program exits, when
    // its destructor removes the folder.
    static AttributeScene made;
    return made;
}

void BM_UpdateEffectiveAttributes(benchmark::State& state)
{
    // Fetched before the timed loop, so building the scene is not part of the measurement.
    Player& player = scene().player();
    for (auto _ : state) {
        // Nothing in the inventory or the magic list is changed between passes, so each one
        // measures a refresh from the same input.
        player.updateEffectiveAttributes();
        benchmark::DoNotOptimize(player.effective.Defend);
    }
}

// The same fields summed over the same slots, nothing else.
void BM_PlainAttributeSum(benchmark::State& state)
{
    AttributeScene& made = scene();
    for (auto _ : state) {
        // Declared inside the loop so that every pass starts from zero.
        std::int64_t sums[10] = {};
        for (const GoodsSlot& slot : made.goods().slots()) {
            // An empty slot is passed over before its goods pointer is followed.
            if (!slot.holdsGoods())
                continue;
            const Goods& g = *slot.goods;
            // A 64-bit count makes the products below 64-bit too. A stack of three charms adds 3
            // to the defend sum and 6 to the manaMax sum.
            const std::int64_t n = slot.count;
            const std::int32_t values[10] = {g.lifeMax, g.thewMax, g.manaMax, g.attack,  g.attack2,
                                             g.attack3, g.defend,  g.defend2, g.defend3, g.evade};
            for (int i = 0; i < 10; ++i)
                sums[i] += n * values[i];
        }
        for (const MagicSlot& slot : made.magics().activeSlots) {
            if (!slot.magic)
                continue;
            const MagicLevelData& l = slot.magic->levels[static_cast<std::size_t>(slot.Level)];
            // The fields stand in the same order as in the goods list above, so each index of sums
            // means the same attribute in both loops. Change the two lists together.
            const std::int32_t values[10] = {l.LifeMax, l.ThewMax, l.ManaMax, l.Attack,  l.Attack2,
                                             l.Attack3, l.Defend,  l.Defend2, l.Defend3, l.Evade};
            for (int i = 0; i < 10; ++i)
                sums[i] += values[i];
        }
        // Marks the sums as used; otherwise the compiler could remove both loops.
        benchmark::DoNotOptimize(sums);
    }
}

}  // namespace

// The comparison in main finds both benchmarks by these function names, so a rename has to be made
// there too.
BENCHMARK(BM_PlainAttributeSum)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateEffectiveAttributes)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The engine comes up before any benchmark runs, and so before the first call of scene()
    // builds the world.
    if (!startHeadlessBenchEngine("player attribute bench", 640, 480))
        return 1;
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"attribute refresh, full extended layout / plain field sum", "BM_UpdateEffectiveAttributes",
         "BM_PlainAttributeSum", 0.0},
    };
    BenchRatios::RecordingReporter reporter;
    // The result of the run and comparison becomes the exit code of the program.
    return BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
}
