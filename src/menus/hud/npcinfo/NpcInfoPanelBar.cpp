// The information bar of one character: a black ground, the damage trail
// that follows the life down, the life itself in the colour of the
// character's relation and the name centred on the screen; and the green
// cross on a controller target. The geometry is worked out in 64 bits and
// clamped, so a pack's extreme "Width" or "AlignX" draws without overflow.
#include "menus/hud/npcinfo/NpcInfoPanel.h"

#include "engine/Engine.h"
#include "npc/core/NPC.h"
#include "world/LiveWorld.h"
#include "world/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct BarColours {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t trailRed;
    std::uint8_t trailGreen;
    std::uint8_t trailBlue;
};

constexpr std::uint8_t kBarAlpha = 230;
constexpr std::uint8_t kTrailAlpha = 160;
constexpr std::uint8_t kGroundAlpha = 180;
constexpr std::uint8_t kCrossAlpha = 230;

BarColours coloursOf(std::int32_t relation)
{
    switch (relation) {
    case 0:
        return {16, 165, 28, 140, 255, 120};
    case 1:
        return {163, 18, 21, 255, 120, 140};
    default:
        return {40, 30, 245, 140, 140, 255};
    }
}

int clampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// trunc(ratio x width), saturating.
std::int64_t scaledEnd(double ratio, std::int32_t width)
{
    const double product = std::trunc(ratio * static_cast<double>(width));
    return static_cast<std::int64_t>(std::clamp(product, -2147483648.0, 2147483647.0));
}

// Far beyond any screen, and exact in the renderer's floats.
constexpr std::int64_t kReach = std::int64_t{1} << 20;

// The rectangle cut to the reach, so that its ends fit 32 bits whatever the
// layout said; nothing when it is empty.
void fill(Engine& engine, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
          std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    if (width <= 0 || height <= 0)
        return;
    const std::int64_t left = std::clamp(x, -kReach, kReach);
    const std::int64_t right = std::clamp(x + width, -kReach, kReach);
    const std::int64_t top = std::clamp(y, -kReach, kReach);
    const std::int64_t bottom = std::clamp(y + height, -kReach, kReach);
    if (right <= left || bottom <= top)
        return;
    engine.fillRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                    static_cast<int>(bottom - top), red, green, blue, alpha);
}

}  // namespace

void NpcInfoPanel::drawLifeBar(NPC& npc, int centreX, int top)
{
    if (!engine)
        return;
    const std::int32_t maximum = npc.lifeMax();
    if (maximum <= 0)
        return;
    const double ratio = std::clamp(static_cast<double>(static_cast<float>(npc.Life) / static_cast<float>(maximum)),
                                    0.0, 1.0);
    const std::int64_t x = std::int64_t{centreX} - barWidth / 2 + alignX;
    const BarColours colours = coloursOf(npc.Relation);
    fill(*engine, x, top, barWidth, barHeight, 0, 0, 0, kGroundAlpha);
    const std::int64_t lifeEnd = scaledEnd(ratio, barWidth);
    if (static_cast<double>(npc.lifeRatio) > ratio) {
        const std::int64_t trailEnd = scaledEnd(npc.lifeRatio, barWidth);
        fill(*engine, x + lifeEnd, top, trailEnd - lifeEnd, barHeight, colours.trailRed, colours.trailGreen,
             colours.trailBlue, kTrailAlpha);
    }
    fill(*engine, x, top, lifeEnd, barHeight, colours.red, colours.green, colours.blue, kBarAlpha);

    const std::string& shown = npc.displayName();
    if (shown.empty())
        return;
    // A name that cannot be rendered leaves the bar without it.
    nameText.update(engine, shown, kNameFontSize, kNameColour);
    int textWidth = 0;
    int textHeight = 0;
    if (!nameText.texture || !engine->getImageSize(nameText.texture, textWidth, textHeight))
        return;
    nameText.draw(engine, shown, centreX - textWidth / 2, clampToInt(std::int64_t{top} + (barHeight - textHeight) / 2),
                  kNameFontSize, kNameColour);
}

void NpcInfoPanel::drawTargetCross(const NPC& npc)
{
    const LiveWorld* game = LiveWorld::current();
    const std::shared_ptr<Camera> camera = game ? game->camera() : nullptr;
    if (!engine || !camera)
        return;
    const PointI pixel = npc.toScreenPosition(camera->tile(), camera->offset());
    const PointF point = game->zoomCanvasToWindow({static_cast<float>(pixel.x), static_cast<float>(pixel.y)});
    const std::int64_t sx = std::llround(std::clamp(static_cast<double>(point.x), -4.0e9, 4.0e9));
    const std::int64_t sy = std::llround(std::clamp(static_cast<double>(point.y), -4.0e9, 4.0e9));
    fill(*engine, sx - 10, sy - 1, 20, 2, 80, 255, 100, kCrossAlpha);
    fill(*engine, sx - 1, sy - 6, 2, 12, 80, 255, 100, kCrossAlpha);
}
