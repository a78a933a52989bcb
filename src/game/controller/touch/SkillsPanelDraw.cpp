// SkillsPanel's aiming pictures: the jump preview while the jump button is
// dragged, else the aim arrow of a dragged skill button.
#include "game/controller/touch/SkillsPanel.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "engine/sprites/IMPImageTextures.h"
#include "game/GameManager.h"
#include "npc/records/NPCActionResource.h"
#include "player/core/Player.h"
#include "ui/components/buttons/DragRoundButton.h"
#include "ui/components/core/ComponentIni.h"
#include "world/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

// The player's point on the window: its pixel on the world's picture,
// carried through the world zoom. None without a player or a camera.
std::optional<PointF> playerWindowPoint(const GameManager& world)
{
    const std::shared_ptr<Player>& player = world.player();
    const std::shared_ptr<Camera>& camera = world.camera();
    if (!player || !camera)
        return std::nullopt;
    const PointI pixel = player->toScreenPosition(camera->tile(), camera->offset());
    return world.zoomCanvasToWindow({static_cast<float>(pixel.x), static_cast<float>(pixel.y)});
}

std::int32_t roundedCoordinate(double value)
{
    return ComponentIni::clampToInt32(std::llround(std::clamp(value, -4.0e18, 4.0e18)));
}

}  // namespace

void SkillsPanel::draw()
{
    ConfigDrivenPanel::draw();
    if (jumpButton && jumpButton->isDragged()) {
        drawJumpPreview();
        return;
    }
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    if (draggedSkillButton(dx, dy) >= 0)
        drawSkillAim(dx, dy);
}

void SkillsPanel::drawJumpPreview()
{
    // The world's picture must match the screen, or the preview would
    // point at a place the player does not see.
    const GameManager* world = GameManager::getInstance();
    if (!world || !world->hasCurrentWorldZoomCanvas() || !world->player())
        return;
    const Player& player = *world->player();
    const IMPImagePtr& sprite = player.actionResources[ActionResourceIndex::Jump].image;
    if (!sprite)
        return;
    // The preview loops at twice the jump's speed: a third rising from the
    // player, a third flying to the target, the rest landed there.
    const std::uint64_t length = std::max<std::uint64_t>(1, IMP::getAnimationLength(sprite));
    const std::uint64_t now = time();
    // A clock set back behind the drag's start counts as its start.
    const std::uint64_t elapsed = now >= jumpDragStartTime ? now - jumpDragStartTime : 0;
    const std::uint64_t t = (elapsed % length) * 2 % length;
    const std::uint64_t third = length < 3 ? 1 : length / 3;
    const std::uint64_t phase = t / third;

    const std::array<std::int32_t, 2> target = jumpButton->dragPointer;
    std::int32_t pointX = target[0];
    std::int32_t pointY = target[1];
    if (phase <= 1) {
        const std::optional<PointF> start = playerWindowPoint(*world);
        if (!start)
            return;
        const double share = phase == 0 ? 0.0 : static_cast<double>(t - third) / static_cast<double>(third);
        pointX = roundedCoordinate(start->x + (target[0] - static_cast<double>(start->x)) * share);
        pointY = roundedCoordinate(start->y + (target[1] - static_cast<double>(start->y)) * share);
    }
    const std::int32_t direction = player.directionTo(world->screenToTile(target[0], target[1]));
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    const Image frame = IMP::getDirectionFrameAtTime(sprite, direction, t, &offsetX, &offsetY, false, false);
    if (!frame)
        return;
    // Half transparent; the shared frame is left opaque for the real jump.
    engine->renderCopyWithAlpha(frame, ComponentIni::clampToInt32(std::int64_t{pointX} - offsetX),
                                ComponentIni::clampToInt32(std::int64_t{pointY} - offsetY), 128);
}

void SkillsPanel::drawSkillAim(std::int32_t dx, std::int32_t dy)
{
    if (!indicateImage)
        return;
    const GameManager* world = GameManager::getInstance();
    const std::optional<PointF> player = world ? playerWindowPoint(*world) : std::nullopt;
    if (!player)
        return;
    const Image frame = IMP::getFrameAtTime(indicateImage, time(), nullptr, nullptr, false, false);
    int frameWidth = 0;
    int frameHeight = 0;
    if (!frame || !engine->getImageSize(frame, frameWidth, frameHeight))
        return;
    // The arrow points along the drag; sideways drags count twice, so the
    // arrow reaches further across the flat isometric view.
    const auto sideways = static_cast<std::int64_t>(-2.0f * static_cast<float>(dx));
    const double angle = std::atan2(static_cast<double>(sideways), static_cast<double>(dy));
    const std::int32_t height = roundedCoordinate(
        std::hypot(2.0 * frameHeight * std::sin(angle), static_cast<double>(frameHeight) * std::cos(angle)));
    const std::int32_t footX = roundedCoordinate(player->x);
    const std::int32_t footY = roundedCoordinate(static_cast<double>(player->y) - 16.0);
    const Rect destination{ComponentIni::clampToInt32(std::int64_t{footX} - frameWidth / 2),
                           ComponentIni::clampToInt32(std::int64_t{footY} - height), frameWidth, height};
    // Turned about its foot, which stands on the player.
    const SDL_FPoint foot{static_cast<float>(frameWidth / 2), static_cast<float>(height)};
    engine->renderCopyRotated(frame, nullptr, &destination, &foot, static_cast<float>(angle + std::numbers::pi));
}
