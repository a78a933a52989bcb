// A world frame on the sample map with the whole HUD of the sample pack: the
// top bar and its status columns (the top-buttons layout the sample profile
// switches on), the bottom bar with filled and cooling quick slots, the
// partner portraits with the scout, the NPC information bar on a hovered
// fighter, the countdown, a system notice band and three script lines; the
// state and practice windows hidden, as they still refresh every frame (the
// practice window while the game has it: its factory makes none yet).
// Then the same with the top-buttons layout off (the bar's own columns),
// beside the same frame with the menu controller's windows absent, in the
// same run. A frame is the time, update and draw passes of the whole world.
// Offscreen video, sample font.
#include "BenchEngine.h"
#include "BenchFrames.h"
#include "BenchRatios.h"
#include "SampleCollection.h"
#include "SampleMaps.h"
#include "SampleScout.h"

#include "actors/NPCManager.h"
#include "engine/Engine.h"
#include "game/GameManager.h"
#include "magic/manager/MagicManager.h"
#include "magic/manager/MagicSlot.h"
#include "menus/control/MenuController.h"
#include "menus/hud/notices/SystemNotice.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/routing/RoutingState.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "player/inventory/GoodsSlot.h"
#include "save/gameini/TimerState.h"
#include "ui/components/core/BaseComponent.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <unistd.h>
#include <vector>

enum class ScriptLibraryProfile;

namespace {

namespace fs = std::filesystem;

void timePass(Element& element)
{
    element.updateTime();
    const auto walked = element.children;
    for (const auto& child : walked)
        if (element.acceptsChild(child))
            timePass(*child);
    element.afterTimeUpdate();
}

void updatePass(Element& element)
{
    const auto walked = element.children;
    for (const auto& child : walked)
        if (element.acceptsChild(child))
            updatePass(*child);
    element.update();
}

enum class Hud : std::int64_t { Absent = 0, TopButtons = 1, BottomColumns = 2 };

class HudScene {
public:
    explicit HudScene(Hud hud)
    {
        GameManager::ChildFactories children = GameManager::ChildFactories::defaults();
        children.map = [] { return std::make_shared<Map>(); };
        if (hud == Hud::Absent)
            children.menuController = [] { return std::make_shared<MenuController>(MenuController::WindowFactories{}); };
        manager_ = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, children);
        Global& global = *manager_->global();
        global.topButtonsLayout = hud == Hud::TopButtons;
        global.partnerHeadMenu = true;
        global.partnerCombat = true;
        ready_ = manager_->map()->loadMapFile(SampleGen::kSampleMapPath, {}, {});
        manager_->initMenus();
        placeCharacters();
        fillQuickSlots();
        TimerState& countdown = manager_->timerState();
        countdown.isOn = true;
        countdown.totalSecond = 125;
        if (const std::shared_ptr<MenuController>& menus = manager_->menuController()) {
            menus->showSystemNotice("系统：基准测试", 60000);
            if (menus->scriptMessages)
                for (const char* line : {"第一行消息", "第二行消息", "第三行消息"})
                    menus->scriptMessages->push(line, 60000);
        }
    }
    ~HudScene() { manager_.reset(); }

    // What is missing for the measured state; null when nothing is.
    const char* missing(Hud hud) const
    {
        if (!ready_)
            return "the sample map did not load";
        const MenuController& menus = *manager_->menuController();
        if (hud == Hud::Absent)
            return menus.bottomMenu ? "the windows were made" : nullptr;
        const std::pair<const char*, const void*> windows[] = {
            {"the bottom bar was not made", menus.bottomMenu.get()},
            {"the partner portraits were not made", menus.partnerHeadMenu.get()},
            {"the information bar was not made", menus.npcInfoPanel.get()},
            {"the countdown was not made", menus.timerMenu.get()},
            {"the state window was not made", menus.stateMenu.get()},
        };
        for (const auto& [message, window] : windows)
            if (!window)
                return message;
        if ((menus.topMenu != nullptr) != (hud == Hud::TopButtons))
            return "the top bar does not follow the layout switch";
        if (!filled_)
            return "the quick slots were not filled";
        return nullptr;
    }

    // The time and update passes over the whole world, as the frame loop
    // runs them, then the frame drawn.
    void frame()
    {
        timePass(*manager_);
        updatePass(*manager_);
        manager_->drawFrame();
    }

private:
    void placeCharacters()
    {
        Player& player = *manager_->player();
        player.tileX = SampleGen::kSampleScoutColumn;
        player.tileY = SampleGen::kSampleScoutRow + 4;
        NPCManager& npcs = *manager_->npcManager();
        auto fighter = npcs.createNpc();
        fighter->Name = "基准敌人";
        fighter->Kind = NPCKind::Fighter;
        fighter->Relation = NPCRelation::Enemy;
        fighter->tileX = player.tileX + 1;
        fighter->tileY = player.tileY + 2;
        fighter->Life = 600;
        fighter->LifeMax = 900;
        npcs.addNpc(fighter, false);
        fighter->isHovered = true;
        fighter_ = fighter;
        npcs.addNpcFromFile(SampleGen::kSampleScoutCharacter, SampleGen::kSampleScoutColumn,
                            SampleGen::kSampleScoutRow, 0);
        for (const std::shared_ptr<NPC>& npc : npcs.npcs())
            if (npc && npc != fighter)
                npc->Kind = NPCKind::Partner;
    }

    void fillQuickSlots()
    {
        GoodsManager& bag = *manager_->goodsManager();
        for (std::int32_t position = 0; position < 2; ++position) {
            Goods source;
            source.loadFromIni("sample-herb.ini");
            GoodsSlot& slot = bag.slots()[static_cast<std::size_t>(bag.bottomIndexOfSlot(position))];
            filled_ = filled_ && source.valid && slot.assignGoods("sample-herb.ini", source, 3);
            slot.cooldown = position == 1 ? 1500 : 0;
        }
        MagicManager& magics = *manager_->magicManager();
        for (std::int32_t position = 0; position < 2; ++position) {
            const auto index = static_cast<std::size_t>(magics.bottomSlotToIndex(position));
            if (magics.activeSlots.size() <= index)
                magics.activeSlots.resize(index + 1);
            MagicSlot& slot = magics.activeSlots[index];
            slot.magic = magics.makeSlotMagic("sample-fireball.ini", "HUD benchmark");
            slot.IniFile = "sample-fireball.ini";
            slot.Level = 1;
            slot.cooldownMs = position == 1 ? 2500 : 0;
            filled_ = filled_ && slot.magic;
        }
        if (const std::shared_ptr<MenuController>& menus = manager_->menuController()) {
            menus->refreshAllMenus();
        }
    }

    std::shared_ptr<GameManager> manager_;
    std::shared_ptr<NPC> fighter_;
    bool ready_ = false;
    bool filled_ = true;
};

void BM_HudFrame(benchmark::State& state)
{
    const auto hud = static_cast<Hud>(state.range(0));
    HudScene scene(hud);
    if (const char* missing = scene.missing(hud)) {
        state.SkipWithError(missing);
        return;
    }
    timeBenchFrames(state, [&scene] { scene.frame(); });
    BaseComponent::purgeImageCache();
}

std::vector<BenchRatios::Comparison> comparisons()
{
    return {
        {"world frame with the whole HUD, top-buttons layout / the same frame without the windows", "BM_HudFrame/1",
         "BM_HudFrame/0", 0.0},
        {"world frame with the whole HUD, bottom bar columns / the same frame without the windows", "BM_HudFrame/2",
         "BM_HudFrame/0", 0.0},
    };
}

}  // namespace

BENCHMARK(BM_HudFrame)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("HUD benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    engine.setFontFile(VESKARA_SAMPLE_FONT);
    const fs::path root = fs::temp_directory_path() / ("veskara-hud-bench-" + std::to_string(getpid()));
    if (!SampleGen::writeSampleCollection(root).ok)
        return 1;
    const RoutingState saved = File::snapshotRoutingState();
    File::setCollectionRoot(root.string() + "/");
    File::setActivePackRoot((root / SampleGen::kSamplePackFolder).string() + "/");
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons(), reporter);
    File::setActivePackRoot(saved.activePackRoot);
    File::setCollectionRoot(saved.collectionRoot);
    engine.shutdown();
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return result;
}
