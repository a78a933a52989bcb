// A game frame with the goods window and the equipment window open side by
// side (the bag showing a herb and a blade, the hand wearing a blade, the
// equipment window's magic list showing the fire ball), both updated and
// drawn, beside the same frame with both windows closed, in the same run.
// Built from the sample pack's window files; offscreen video, sample font.
#include "BenchEngine.h"
#include "BenchFrames.h"
#include "BenchPack.h"
#include "BenchSampleFiles.h"
#include "BenchRatios.h"
#include "SampleEquipMenu.h"
#include "SampleGoods.h"
#include "SampleGoodsMenu.h"
#include "SampleMagic.h"

#include "engine/Engine.h"
#include "game/GameManager.h"
#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

enum class ScriptLibraryProfile;

namespace {

namespace fs = std::filesystem;

void writePack(const fs::path& pack)
{
    writeSampleFiles(pack, SampleGen::sampleEquipMenuFiles());
    writeSampleFiles(pack, SampleGen::sampleGoodsMenuFiles());
    for (const auto& files : {SampleGen::sampleGoodsFiles(), SampleGen::sampleMagicFiles()})
        for (const SampleGen::SampleTextFile& file : files)
            writeBenchFile(pack / file.path, file.text.data(), file.text.size());
}

class InventoryScene {
public:
    InventoryScene()
    {
        GameManager::ChildFactories children = GameManager::ChildFactories::defaults();
        children.menuController = [] {
            MenuController::WindowFactories windows;
            windows.goodsMenu = &GoodsMenu::createDefault;
            windows.equipMenu = &EquipMenu::createDefault;
            return std::make_shared<MenuController>(windows);
        };
        manager_ = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, children);
        manager_->initMenus();
        GoodsManager& bag = *manager_->goodsManager();
        const std::int32_t first = bag.storeIndexBegin();
        put(first, "sample-herb.ini", 5);
        put(first + 1, "sample-blade.ini", 1);
        put(bag.equipIndexOfPart(4), "sample-blade.ini", 1);
        MagicManager& magics = *manager_->magicManager();
        if (magics.activeSlots.empty())
            magics.activeSlots.resize(1);
        magics.activeSlots[0].magic = magics.makeSlotMagic("sample-fireball.ini", "inventory benchmark");
        magics.activeSlots[0].IniFile = "sample-fireball.ini";
        magics.activeSlots[0].Level = 1;
    }
    ~InventoryScene() { manager_.reset(); }

    MenuController& menus() { return *manager_->menuController(); }

    // Opens or closes both windows as the toolbar buttons do.
    void setOpen(bool open)
    {
        if (isOpen() == open)
            return;
        if (menus().equipMenu && (menus().equipMenu->visible != 0) != open)
            menus().toggleEquipMenu();
        if (menus().goodsMenu && (menus().goodsMenu->visible != 0) != open)
            menus().toggleGoodsMenu();
    }
    bool isOpen() { return menus().goodsMenu && menus().goodsMenu->visible && menus().equipMenu && menus().equipMenu->visible; }
    // What is missing for the measured state; null when nothing is.
    const char* missing(bool open)
    {
        if (!menus().goodsMenu || !menus().equipMenu)
            return "a window was not made";
        if (!placed_)
            return "the bag took no goods";
        if (isOpen() != open)
            return open ? "the windows did not open" : "the windows did not close";
        return nullptr;
    }

    // The windows' per-frame update, then the whole frame drawn.
    void frame()
    {
        for (Element* window : {static_cast<Element*>(menus().goodsMenu.get()),
                                static_cast<Element*>(menus().equipMenu.get())})
            if (window && window->visible)
                window->update();
        manager_->drawFrame();
    }

private:
    void put(std::int32_t slot, const std::string& file, std::int32_t count)
    {
        Goods source;
        source.loadFromIni(file);
        GoodsManager& bag = *manager_->goodsManager();
        if (!source.valid || slot < 0 ||
            !bag.slots()[static_cast<std::size_t>(slot)].assignGoods(file, source, count))
            placed_ = false;
    }

    std::shared_ptr<GameManager> manager_;
    bool placed_ = true;
};

// range(0): 1 with both windows open, 0 with both closed.
void BM_InventoryWindowsFrame(benchmark::State& state)
{
    InventoryScene scene;
    const bool open = state.range(0) != 0;
    scene.setOpen(open);
    if (const char* missing = scene.missing(open)) {
        state.SkipWithError(missing);
        return;
    }
    timeBenchFrames(state, [&scene] { scene.frame(); });
}

std::vector<BenchRatios::Comparison> comparisons()
{
    return {
        {"frame with the goods and equipment windows open / the same frame, both closed",
         "BM_InventoryWindowsFrame/1", "BM_InventoryWindowsFrame/0", 0.0},
    };
}

}  // namespace

BENCHMARK(BM_InventoryWindowsFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("inventory windows benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    engine.setFontFile(VESKARA_SAMPLE_FONT);
    BenchRatios::RecordingReporter reporter;
    int result = 0;
    {
        const ScopedBenchPack pack("inventory-bench", [](const fs::path& at) { writePack(at); });
        result = BenchRatios::runAndCompare(argc, argv, comparisons(), reporter);
    }
    engine.shutdown();
    return result;
}
