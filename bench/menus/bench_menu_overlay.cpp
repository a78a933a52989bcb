// The menu controller's share of a world frame while a gamepad drives the
// menus: the world draw of a generated 128 x 128 map followed by the
// controller's overlay (resolving the controller focus, choosing the hint
// entries, fitting and drawing the band from a warm text cache), beside the
// same frame with the controller hidden, which draws no overlay, in the
// same run. The focus rests on a bottom bar with one slot and a virtual pad
// is open in gamepad mode. Offscreen video driver, sample font.
#include "BenchEngine.h"
#include "BenchMaps.h"
#include "BenchRatios.h"
#include "VirtualGamepad.h"

#include "engine/Engine.h"
#include "game/GameManager.h"
#include "menus/control/MenuController.h"
#include "menus/control/focus/Focusability.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "menus/hud/bars/BottomMenu.h"
#include "ui/components/items/Item.h"
#include "world/camera/Camera.h"
#include "world/map/Map.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

enum class ScriptLibraryProfile;

namespace {

constexpr std::int32_t kOverlaySide = 128;

// A bottom bar with one slot that takes the controller focus.
class OneSlotBar : public BottomMenu {
public:
    OneSlotBar()
    {
        x = 0;
        y = 660;
        w = 1280;
        h = 60;
        slot_ = std::make_shared<Item>();
        slot_->x = 600;
        slot_->y = 670;
        slot_->w = 40;
        slot_->h = 40;
        addChild(slot_);
    }
    bool enterControllerFocus(std::int32_t) override
    {
        focused_ = isElementFocusable(slot_);
        return focused_;
    }
    bool hasControllerFocus() override { return focused_; }
    void leaveControllerFocus() override { focused_ = false; }
    std::shared_ptr<Element> focusedElement() override { return focused_ ? slot_ : nullptr; }
    std::vector<std::shared_ptr<Element>> focusableElements() override { return {slot_}; }
    bool focusElement(const std::shared_ptr<Element>& element) override
    {
        focused_ = element == slot_;
        return focused_;
    }
    void refreshTransferSelection() override {}

private:
    std::shared_ptr<Item> slot_;
    bool focused_ = false;
};

PreparedMap overlayMap(const IMPImagePtr& image)
{
    PreparedMap prepared;
    prepared.mapData = BenchMaps::openGround(kOverlaySide, kOverlaySide);
    prepared.mapData->mpcRecords[0].name = "ground.mpc";
    for (std::int32_t row = 0; row < kOverlaySide; ++row)
        for (std::int32_t column = 0; column < kOverlaySide; ++column)
            prepared.mapData->tiles[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].layers[0] = {0, 1};
    prepared.occupancy.resize(kOverlaySide, kOverlaySide);
    prepared.tileSets = std::make_shared<MapMpc>();
    (*prepared.tileSets)[0] = image;
    prepared.tileSetsReady = true;
    return prepared;
}

class OverlayScene {
public:
    OverlayScene()
    {
        GameManager::ChildFactories children = GameManager::ChildFactories::defaults();
        children.menuController = [] {
            MenuController::WindowFactories windows;
            windows.bottomMenu = [] { return std::make_shared<OneSlotBar>(); };
            return std::make_shared<MenuController>(windows);
        };
        manager_ = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, children);
        manager_->map()->commitPreparedMap(overlayMap(image_), {}, {});
        manager_->camera()->tileX = kOverlaySide / 2;
        manager_->camera()->tileY = kOverlaySide / 2;
        manager_->initMenus();
        // The engine opens the pad as it polls, and makes it the active one
        // on a press.
        Engine& engine = Engine::getInstance();
        engine.pumpEvents();
        pad_.setButton(SDL_GAMEPAD_BUTTON_BACK, true);
        engine.pumpEvents();
        pad_.setButton(SDL_GAMEPAD_BUTTON_BACK, false);
        engine.pumpEvents();
        setGlobalInputMode(InputMode::Gamepad);
        focused_ = pad_.ok() && menus().enterNavigationFromEdge(UIFocusDirection::Up);
    }
    ~OverlayScene() { manager_.reset(); }

    // What is missing for the measured state; null when nothing is.
    const char* missing()
    {
        if (!pad_.ok())
            return "no virtual gamepad";
        if (!isGamepadNavigationActive(&Engine::getInstance()))
            return "not in gamepad mode";
        if (!focused_)
            return "the bar took no focus";
        return nullptr;
    }
    MenuController& menus() { return *manager_->menuController(); }

    void frame()
    {
        manager_->map()->drawWorld();
        menus().drawOverlay();
    }

private:
    IMPImagePtr image_ = BenchMaps::diamondGroundTile(0xFF3A6A4Au);
    std::shared_ptr<GameManager> manager_;
    EngineTest::VirtualGamepad pad_{"Overlay Bench Pad"};
    bool focused_ = false;
};

// range(0): 1 with the controller's overlay, 0 with the controller hidden.
void BM_WorldFrameMenuOverlay(benchmark::State& state)
{
    OverlayScene scene;
    if (const char* missing = scene.missing()) {
        state.SkipWithError(missing);
        return;
    }
    scene.menus().visible = state.range(0) != 0 ? 1 : 0;
    Engine::getInstance().prepareFrame();
    scene.frame();  // warms the hint texts
    for (auto _ : state) {
        scene.frame();
        SDL_FlushRenderer(benchRenderer());
    }
    state.counters["hints"] = static_cast<double>(scene.menus().hintTexts.size());
}

std::vector<BenchRatios::Comparison> comparisons()
{
    return {
        {"world frame with the menu overlay / the same frame, controller hidden", "BM_WorldFrameMenuOverlay/1",
         "BM_WorldFrameMenuOverlay/0", 0.0},
    };
}

}  // namespace

BENCHMARK(BM_WorldFrameMenuOverlay)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!startHeadlessBenchEngine("menu overlay benchmark", 1280, 720))
        return 1;
    Engine::getInstance().setFontFile(VESKARA_SAMPLE_FONT);
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons(), reporter);
    Engine::getInstance().shutdown();
    return result;
}
