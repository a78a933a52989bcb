#include "game/controller/GameControllerHints.h"

#include "engine/Engine.h"
#include "engine/core/TickSource.h"
#include "engine/input/ControllerBindings.h"
#include "engine/input/ControllerInput.h"
#include "game/GameController.h"
#include "game/GameManager.h"
#include "menus/control/MenuController.h"
#include "menus/control/hints/ControllerHintBar.h"
#include "menus/control/hints/ControllerHintLabels.h"
#include "menus/control/hints/ControllerHintState.h"
#include "menus/hud/notices/SystemNotice.h"

#include <SDL3/SDL_gamepad.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

namespace game_controller_hints_detail {

// The touch controls' show-and-hide action, raised by the game.
constexpr int kTouchToggleSlot = 32;
constexpr std::uint64_t kShowingMs = 4000;
// The bar sits at the top of the screen, clear of the world's own hints.
constexpr std::int32_t kBarTop = 8;
constexpr std::int32_t kGapBelowNotice = 4;
constexpr const char* kPadConnectedLabel = "手柄已连接";

// Whether a button of the binding table raises the slot.
bool raisedByAButton(std::uint8_t slot)
{
    const auto rows = ControllerBindings::table();
    return slot < rows.size() && rows[slot].kind != ControllerBindings::BindingKind::Unbound;
}

// Starts a requested showing on its first drawn frame.
void startShowingIfRequested(ControllerHintState& hints, std::uint64_t now)
{
    if (!hints.requested)
        return;
    hints.requested = false;
    hints.hideAtMs = now + kShowingMs;
    hints.labelCache.clear();
}

// Below a system notice that reaches into the bar, when the bar still fits
// on the screen there.
void keepClearOfSystemNotice(Engine& engine, GameManager& game, ControllerHintBarLayout& layout)
{
    const MenuController* menus = game.menuController().get();
    const SystemNotice* notice = menus ? menus->systemNotice.get() : nullptr;
    if (!notice || !notice->visible || notice->y >= layout.y + layout.height)
        return;
    int screenWidth = 0;
    int screenHeight = 0;
    engine.getLogicalSize(screenWidth, screenHeight);
    const std::int32_t below = notice->y + notice->h + kGapBelowNotice;
    if (below > layout.y && below + layout.height <= screenHeight)
        layout.y = below;
}

ControllerFaceLabels faceLabels(const ControllerInput& input)
{
    const auto label = [&input](SDL_GamepadButton button) {
        return static_cast<std::int32_t>(input.getButtonLabel(button));
    };
    return {label(SDL_GAMEPAD_BUTTON_SOUTH), label(SDL_GAMEPAD_BUTTON_EAST), label(SDL_GAMEPAD_BUTTON_WEST),
            label(SDL_GAMEPAD_BUTTON_NORTH)};
}

}  // namespace game_controller_hints_detail

void gameFrameBeginHook(Engine* engine)
{
    namespace hints_detail = game_controller_hints_detail;
    if (!engine)
        return;
    GameManager* game = GameManager::getInstance();
    ControllerHintState& hints = controllerHintState();
    if (hints.active) {
        const ControllerInput& input = engine->getControllerInput();
        const std::uint64_t serial = input.getConnectSerial();
        if (input.getGamepadCount() == 0) {
            // The last pad left: whatever showed ends now.
            hints.padSeen = true;
            hints.lastConnectSerial = serial;
            hints.requested = false;
            hints.hideAtMs = 0;
        } else if (!hints.padSeen || serial != hints.lastConnectSerial) {
            hints.padSeen = true;
            hints.lastConnectSerial = serial;
            if (!game) {
                // A pad arrived outside a world: say so. The toggle means
                // nothing without touch controls, so its edge is dropped.
                hints.requested = true;
                hints.inWorld = false;
                engine->consumeActionPressed(hints_detail::kTouchToggleSlot);
                return;
            }
        }
    }
    const bool togglePressed = engine->consumeActionPressed(hints_detail::kTouchToggleSlot);
    if (game && game->gameController())
        game->updateTouchControlVisibility(togglePressed);
}

void drawGameControllerHints(Engine* engine)
{
    namespace hints_detail = game_controller_hints_detail;
    ControllerHintState& hints = controllerHintState();
    if (!engine || !hints.active)
        return;
    const std::uint64_t now = platformTicks();
    if (!hints.requested && now >= hints.hideAtMs)
        return;
    GameManager* game = GameManager::getInstance();
    if ((game != nullptr) != hints.inWorld) {
        // A world came or went since the request: that showing is over.
        hints.requested = false;
        hints.hideAtMs = 0;
        return;
    }
    if (!game) {
        hints_detail::startShowingIfRequested(hints, now);
        ControllerHintBarLayout layout = controllerHintBarLayout(engine);
        layout.y = hints_detail::kBarTop;
        const std::array<std::string, 1> items = {hints_detail::kPadConnectedLabel};
        drawControllerHintItems(engine, items, layout, hints.labelCache);
        return;
    }
    // A request waits for a frame in which the world itself takes the pad.
    GameController* controller = game->gameController().get();
    if (game->exclusiveLoadingActive().load() || !controller || !controller->hasWorldFocus())
        return;
    hints_detail::startShowingIfRequested(hints, now);
    ControllerHintBarLayout layout = controllerHintBarLayout(engine);
    layout.y = hints_detail::kBarTop;
    hints_detail::keepClearOfSystemNotice(*engine, *game, layout);
    const ControllerFaceLabels faces = hints_detail::faceLabels(engine->getControllerInput());
    const std::vector<std::string> items = formatControllerHintLabels(gameWorldHintEntries(), faces);
    drawControllerHintItems(engine, items, layout, hints.labelCache);
}

const std::vector<ControllerHintEntry>& gameWorldHintEntries()
{
    static const std::vector<ControllerHintEntry> entries = [] {
        const std::vector<ControllerHintEntry> rows = {
            {33, "移动", {}}, {10, "交谈/互动", {}}, {0, "攻击", {}},           {1, "武功一", {}},
            {38, "支援目标", {}}, {15, "系统", {}}, {32, "长按切换触控", {}},
        };
        std::vector<ControllerHintEntry> performable;
        std::copy_if(rows.begin(), rows.end(), std::back_inserter(performable), [](const ControllerHintEntry& row) {
            return game_controller_hints_detail::raisedByAButton(row.input) &&
                   std::all_of(row.alternatives.begin(), row.alternatives.end(),
                               game_controller_hints_detail::raisedByAButton);
        });
        return performable;
    }();
    return entries;
}
