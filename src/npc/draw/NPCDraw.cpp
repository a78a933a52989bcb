// How a character appears on the map: guards, anchor, shadow, the body in
// its highlight or status colour, and the life bar; also the pointer hit
// test, which must agree with what was drawn.
#include "npc/core/NPC.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageTextures.h"
#include "npc/core/NPCKinds.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"
#include "world/sprites/SpriteShowMemo.h"
#include "world/sprites/WorldSpriteDraw.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t kDeathKind = 11;
// The shadow is copied as it is, whatever the body's colour.
constexpr std::uint32_t kUnshadedShadow = 0xFFFFFFu;
constexpr std::int32_t kHideKind = 255;

struct BarColours {
    std::uint8_t fill[3];
    std::uint8_t trail[3];
};

BarColours lifeBarColours(std::int32_t relation)
{
    if (relation == 0)
        return {{20, 180, 30}, {140, 255, 120}};
    if (relation == 1)
        return {{180, 20, 20}, {255, 120, 140}};
    return {{40, 40, 220}, {140, 140, 255}};
}

const Global* drawGlobal()
{
    const LiveWorld* world = LiveWorld::current();
    return world ? world->global() : nullptr;
}

// The screen point of the character's anchor for the caller's view.
PointI drawAnchor(const NPC& npc, TileCoord viewTile, PointI viewPixel, PointF viewOffset)
{
    const PointI screen = tileToPixelOffsetRounded(npc.tile(), viewTile, viewPixel, viewOffset);
    float ox = npc.offsetX;
    float oy = npc.offsetY;
    if (npc.forcedMove.forcedMoveActive) {
        ox += npc.forcedMove.forcedMoveDisplayOffset.x;
        oy += npc.forcedMove.forcedMoveDisplayOffset.y;
    }
    return {screen.x + static_cast<int>(std::lround(ox)), screen.y + static_cast<int>(std::lround(oy))};
}

bool hasAnyScript(const NPC& npc)
{
    return !npc.ScriptFile.empty() || !npc.ScriptFileRight.empty();
}

// The status tint that applies, if any: frozen, poisoned, then petrified.
bool statusTint(const NPC& npc, std::uint8_t (&rgb)[3])
{
    const Global* global = drawGlobal();
    const bool freeze = global ? global->freezeVisualEffect : true;
    const bool poison = global ? global->poisonVisualEffect : true;
    const bool petrify = global ? global->petrifyVisualEffect : true;
    auto set = [&rgb](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        rgb[0] = r;
        rgb[1] = g;
        rgb[2] = b;
        return true;
    };
    if (npc.frozen && npc.IsFronzenVisualEffect && freeze)
        return set(80, 80, 255);
    if (npc.poisoned && npc.IsPoisionVisualEffect && poison)
        return set(80, 255, 80);
    if (npc.petrified && npc.IsPetrifiedVisualEffect && petrify)
        return set(160, 160, 160);
    return false;
}

void drawBody(NPC& npc, const Image& body, int x, int y, std::int32_t colourMode)
{
    Engine* engine = npc.engine;
    if (npc.isHovered && npc.Relation == NPCRelation::Enemy) {
        engine->renderCopyAddColor(body, x, y, 200, 0, 0, 220);
        return;
    }
    if (npc.isHovered && hasAnyScript(npc)) {
        engine->renderCopyAddColor(body, x, y, 200, 200, 0, 180);
        return;
    }
    std::uint8_t rgb[3] = {0, 0, 0};
    if (statusTint(npc, rgb)) {
        engine->renderCopyTinted(body, x, y, rgb[0], rgb[1], rgb[2]);
        return;
    }
    drawWorldSpriteMeasured(engine, body, x, y, static_cast<std::uint32_t>(colourMode));
}

// Every part lies wholly outside the world draw's area (a part of no width
// counts as one column wide, as the software renderer fills it; one of a
// negative size is never left out).
bool missesWorldDrawArea(const FilledRect* parts, std::size_t count)
{
    const SpriteShowMemo* memo = SpriteShowMemo::current();
    if (!memo)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const Rect& area = parts[i].area;
        if (area.w < 0 || area.h < 0)
            return false;
        if (!memo->missesDrawArea(area.x, area.y, std::max(area.w, 1), std::max(area.h, 1)))
            return false;
    }
    return true;
}

bool showsLifeBar(NPC& npc)
{
    const Global* global = drawGlobal();
    const bool partnerCombat = global ? global->partnerCombat : false;
    const bool fighter = npc.Kind == NPCKind::Fighter || (npc.Kind == NPCKind::Partner && partnerCombat);
    if (!fighter || npc.Relation == 2 || npc.lifeMax() <= 0)
        return false;
    const std::int32_t kind = npc.actionController->currentKind();
    return kind != kDeathKind && kind != kHideKind;
}

void drawLifeBar(NPC& npc, PointI anchor, std::int32_t bodyOffsetY)
{
    if (!showsLifeBar(npc))
        return;
    const float fraction = std::clamp(static_cast<float>(npc.Life) / static_cast<float>(npc.lifeMax()), 0.0f, 1.0f);
    const int x = anchor.x - 20;
    const int y = anchor.y - bodyOffsetY - 8;
    const int filled = static_cast<int>(fraction * 40.0f);
    const BarColours colours = lifeBarColours(npc.Relation);
    // The back, the trail of life just lost and the life left, in that
    // order and in one engine call. A trail that truncates to no width is
    // still drawn: the software renderer fills at least one column.
    FilledRect parts[3];
    std::size_t count = 0;
    parts[count++] = {{x, y, 40, 4}, 0, 0, 0, 160};
    if (npc.lifeRatio > fraction) {
        const int trailEnd = static_cast<int>(npc.lifeRatio * 40.0f);
        parts[count++] = {{x + filled, y, trailEnd - filled, 4}, colours.trail[0], colours.trail[1],
                          colours.trail[2], 180};
    }
    if (filled > 0)
        parts[count++] = {{x, y, filled, 4}, colours.fill[0], colours.fill[1], colours.fill[2], 220};
    if (missesWorldDrawArea(parts, count))
        return;
    npc.engine->fillRects(parts, count);
}

}  // namespace

bool NPC::isDrawSuppressed() const
{
    return isWithdrawn || !isPresent || isInTransport() || specialStateRemaining != 0 || isHiddenByCarrier();
}

ActionFrame NPC::currentBodyFrame(std::int32_t& frameX, std::int32_t& frameY)
{
    if (overlayActive && !overlayInterrupted)
        return ActionFrame::atTime(overlaySpecialResource.image, direction, overlayElapsed, frameX, frameY, true);
    return actionController->draw(frameX, frameY);
}

ActionFrame NPC::currentShadowFrame(std::int32_t& frameX, std::int32_t& frameY)
{
    if (overlayActive && !overlayInterrupted)
        return ActionFrame::atTime(overlaySpecialResource.shadow, direction, overlayElapsed, frameX, frameY, true);
    return actionController->drawShadow(frameX, frameY);
}

void NPC::draw(TileCoord viewTile, PointI viewPixel, std::int32_t colourMode, PointF viewOffset)
{
    if (!engine || isDrawSuppressed())
        return;
    const PointI anchor = drawAnchor(*this, viewTile, viewPixel, viewOffset);
    std::int32_t fx = 0;
    std::int32_t fy = 0;
    const ActionFrame shadow = currentShadowFrame(fx, fy);
    if (!shadow.isEmpty())
        drawWorldSpriteMeasured(engine, IMP::getFrame(shadow.image, shadow.index), anchor.x - fx, anchor.y - fy,
                                kUnshadedShadow);
    std::int32_t bx = 0;
    std::int32_t by = 0;
    const ActionFrame body = currentBodyFrame(bx, by);
    if (!body.isEmpty())
        drawBody(*this, IMP::getFrame(body.image, body.index), anchor.x - bx, anchor.y - by, colourMode);
    PointF pixelOffset{offsetX, offsetY};
    drawHitCountOrbits(anchor, pixelOffset);
    drawSignalIcon(anchor, by);
    drawLifeBar(*this, anchor, by);
    drawFloatingText(anchor, by);
}

void NPC::drawHoverOverlay(TileCoord viewTile, PointI viewPixel, PointF viewOffset)
{
    if (!engine || isDrawSuppressed())
        return;
    const PointI anchor = drawAnchor(*this, viewTile, viewPixel, viewOffset);
    std::int32_t bx = 0;
    std::int32_t by = 0;
    const ActionFrame body = currentBodyFrame(bx, by);
    if (body.isEmpty())
        return;
    const Image image = IMP::getFrame(body.image, body.index);
    const int left = anchor.x - bx;
    const int top = anchor.y - by;
    engine->setImageAlpha(image, 128);
    if (Relation == NPCRelation::Enemy)
        engine->renderCopyAddColor(image, left, top, 200, 0, 0, 220);
    else if (hasAnyScript(*this))
        engine->renderCopyAddColor(image, left, top, 200, 200, 0, 180);
    else
        engine->renderCopy(image, left, top);
    engine->setImageAlpha(image, 255);
}

bool NPC::hitTest(int px, int py)
{
    if (!engine || isDrawSuppressed())
        return false;
    // The pointer must meet the sprite where the world canvas showed it:
    // the window point becomes the canvas point shown there, and without a
    // current canvas nothing can be hit.
    if (const LiveWorld* world = LiveWorld::current(); world && !world->windowPixelToZoomCanvas(px, py))
        return false;
    std::int32_t bx = 0;
    std::int32_t by = 0;
    const ActionFrame body = currentBodyFrame(bx, by);
    if (body.isEmpty())
        return false;
    return engine->pointInImage(IMP::getFrame(body.image, body.index), px - x, py - y);
}
