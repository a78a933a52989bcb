// The touch layout editor on the screen: its ground, title and hint, the
// preview (a snapshot of the real controls drawn at their new places over
// the obstacles) and over it each key as a disc of its state with its
// caption, and the interaction group's four slots.
#include "menus/system/options/touch/TouchLayoutEditor.h"

#include "engine/Engine.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <vector>

namespace {

// keyDiscPixels has its centre and radii written out for this size, so they must change together.
constexpr std::int32_t kDiscSize = 48;

struct DiscColours {
    std::uint32_t fill;
    std::uint32_t ring;
};
constexpr DiscColours kDiscColours[3] = {
    {0xFF4B5E66u, 0xFFB1C3C5u},  // normal
    {0xFF83692Eu, 0xFFFFD77Au},  // selected
    {0xFF8B483Du, 0xFFF7A99Fu},  // conflict
};
// Border colours of the interaction slots, indexed by the same state as the discs. The selected
// and conflict rows repeat the disc fills; the normal one is darker than its fill.
constexpr std::uint8_t kSlotColours[3][3] = {{55, 66, 71}, {131, 105, 46}, {139, 72, 61}};

void fillArea(Engine& engine, const Rect& rect, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    engine.fillRect(rect.x, rect.y, rect.w, rect.h, r, g, b, a);
}

}  // namespace

std::vector<std::uint32_t> TouchLayoutEditor::keyDiscPixels(std::int32_t state, bool hollow)
{
    const DiscColours& colours = kDiscColours[std::clamp(state, 0, 2)];
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kDiscSize * kDiscSize), 0u);
    for (std::int32_t j = 0; j < kDiscSize; ++j)
        for (std::int32_t i = 0; i < kDiscSize; ++i) {
            // Doubled coordinates put the centre between pixels 23 and 24 and stay in whole
            // numbers: u runs from -47 to 47 in steps of 2.
            const std::int32_t u = 2 * i - 47;
            const std::int32_t v = 2 * j - 47;
            const std::int32_t d = u * u + v * v;
            std::uint32_t pixel = 0;
            // In doubled units 2303 is 48 * 48 - 1 and 2025 is 45 * 45, so the disc's radius is 24
            // pixels and the ring 1.5 wide. In row 24, pixel 1 gives 2025 + 1 and belongs to the
            // ring, while pixel 2 gives 1849 + 1 and is fill.
            if (d > 2303)
                pixel = 0;
            else if (d > 2025)
                pixel = colours.ring;
            else
                pixel = hollow ? 0u : colours.fill;
            pixels[static_cast<std::size_t>(j * kDiscSize + i)] = pixel;
        }
    return pixels;
}

Image TouchLayoutEditor::keyDiscImage(std::int32_t state, bool hollow)
{
    // Two images for each state, solid then hollow: a hollow conflict disc is 2 * 2 + 1 = 5, the
    // last of the six.
    const auto index = static_cast<std::size_t>(std::clamp(state, 0, 2) * 2 + (hollow ? 1 : 0));
    if (!discImages[index]) {
        const std::vector<std::uint32_t> pixels = keyDiscPixels(state, hollow);
        discImages[index] = engine->createImageFromPixels(pixels.data(), kDiscSize, kDiscSize);
    }
    return discImages[index];
}

// Draws the controls at full size into an offscreen image that draw then scales down. On any
// failure snapshotValid stays false and draw falls back to plain obstacles and captioned discs.
void TouchLayoutEditor::drawSnapshot()
{
    // Cleared before the attempt, so a failure is not repeated every frame but waits for the next
    // refresh.
    snapshotDirty = false;
    snapshotValid = false;
    drawnByGame.fill(false);
    if (!snapshot && w > 0 && h > 0)
        snapshot = engine->createRenderTargetImage(w, h);
    if (!snapshot)
        return;
    SDL_Texture* previous = engine->getRenderTarget();
    if (!engine->setRenderTarget(snapshot))
        return;
    engine->renderClear(31, 40, 43, 255);
    for (const Rect& obstacle : input.obstacles)
        fillArea(*engine, obstacle, 86, 94, 96, 235);
    const std::array<bool, touchControlCount> drawn = world.previewTouchLayout(last);
    // The earlier render target must be back before the snapshot counts as valid; drawnByGame is
    // taken over at the same moment, so the two agree.
    if (engine->restoreRenderTarget(previous, snapshot)) {
        snapshotValid = true;
        drawnByGame = drawn;
    }
}

void TouchLayoutEditor::drawCaption(CachedText& cache, const std::string& text, const Rect& rect)
{
    // The text size follows the height within 8 to 13: a height of 14 gives 10, and 30 gives 13.
    const std::int32_t size = std::clamp(rect.h - 4, 8, 13);
    // The cache is updated before drawing because the text's measured size is needed to centre it.
    cache.update(engine, text, size, 0xFFFFFFFFu);
    if (!cache.texture)
        return;
    const int textWidth = cache.texture->w;
    const int textHeight = cache.texture->h;
    // A caption that does not fit is left out, not cut off.
    if (textWidth >= rect.w - 1 || textHeight > rect.h)
        return;
    cache.draw(engine, text, rect.x + (rect.w - textWidth) / 2, rect.y + (rect.h - textHeight) / 2, size, 0xFFFFFFFFu);
}

// Paints from back to front: ground, texts, snapshot or obstacles, then the marks of the keys,
// which must lie over the controls they describe.
void TouchLayoutEditor::draw()
{
    fillArea(*engine, Rect{0, 0, w, h}, 12, 16, 20, 250);
    fillArea(*engine, preview, 31, 40, 43, 255);
    titleCache.draw(engine, "虚拟按键布局调整", area.x + 12, area.y + 13, 22, 0xFFFFE3B0u);
    // A message replaces the hint's words, but the colour still follows whether the layout is
    // valid.
    const std::string hint = !message.empty() ? message : (last.valid ? kPlainHint : kConflictHint);
    hintCache.draw(engine, hint, area.x + 12, area.y + area.h - 38, 14, last.valid ? 0xFFE8DDC4u : 0xFFFFA18Fu);
    if (snapshotDirty)
        drawSnapshot();
    if (snapshotValid) {
        // The snapshot has the size of the whole editor, so the area's part alone is scaled into
        // the preview.
        engine->renderCopyRect(snapshot, &area, &preview);
    } else {
        for (const Rect& obstacle : input.obstacles)
            fillArea(*engine, previewRectOf(obstacle), 86, 94, 96, 235);
    }
    for (std::int32_t control = 0; control < touchControlCount; ++control) {
        const auto index = static_cast<std::size_t>(control);
        const Rect shown = previewRectOf(last.controlRects[index]);
        if (shown.w <= 0 || shown.h <= 0)
            continue;
        // A conflict outranks the selection, so a selected control in conflict shows the conflict
        // colours.
        const std::int32_t state = last.conflict[index] ? 2 : (control == selected ? 1 : 0);
        if (control == kInteractionGroup) {
            for (std::size_t slot = 0; slot < touchFastButtonCount; ++slot) {
                const Rect place = previewRectOf(last.fastButtonRects[slot]);
                // Below 5 pixels the slot is skipped; the inner fill takes a pixel off each side.
                if (place.w < 5 || place.h < 5)
                    continue;
                const std::uint8_t* colour = kSlotColours[state];
                fillArea(*engine, place, colour[0], colour[1], colour[2], 255);
                // Inset by one pixel, so what remains of the first fill is a thin border in the
                // state's colour.
                fillArea(*engine, Rect{place.x + 1, place.y + 1, place.w - 2, place.h - 2}, 82, 97, 103, 255);
                const std::string number = std::to_string(slot + 1);
                drawCaption(slotCaptionCaches[slot], place.w > 55 ? "交互 " + number : number, place);
            }
            continue;
        }
        const bool drawn = snapshotValid && drawnByGame[index];
        if (state == 0 && drawn)
            continue;  // the real control shows as it is
        // Where the game drew the control, the disc is hollow and just rings it; otherwise a
        // filled disc with a caption stands in for it.
        const Image disc = keyDiscImage(state, drawn);
        if (disc)
            engine->renderCopyStretched(disc, &shown);
        if (!drawn)
            drawCaption(captionCaches[index], kKeyCaptions[index], shown);
    }
}
