// TalkLabel's configuration, grid metrics, the typing and the drawing of the
// revealed characters into the page image.
#include "ui/components/labels/TalkLabel.h"

#include "engine/Engine.h"
#include "engine/image/ImageLimits.h"
#include "engine/sprites/IMPImageEditing.h"
#include "engine/sprites/IMPImageTextures.h"
#include "platform/ini/INIReader.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/text/TalkDrawingScope.h"
#include "ui/components/core/ComponentRegistry.h"

#include <algorithm>

using ComponentIni::clampToInt32;
using ComponentIni::getInitInt32;

TalkLabel::TalkLabel()
{
    name = "TalkLabel";
    setPriority(kDefaultTalkPriority);
    hitTestable = 0;
    draggable = 0;
    dropTarget = 0;
}

TalkLabel::~TalkLabel()
{
    // Virtual calls in a destructor no longer reach a derived class, so the version to run is
    // named outright.
    Item::freeResource();
}

void TalkLabel::registerType(ComponentRegistry& registry)
{
    registry.registerClass<TalkLabel>("TalkLabel");
}

void TalkLabel::initFromIni(const INIReader& ini)
{
    Item::initFromIni(ini);
    configuredLineCount = getInitInt32(ini, "LineCount", 0);
    configuredCharactersPerLine = getInitInt32(ini, "CharactersPerLine", 0);
    configuredLineHeight = getInitInt32(ini, "LineHeight", 0);  // pixels
}

void TalkLabel::setText(const std::string&) {}

void TalkLabel::drawText() {}

int TalkLabel::defaultCharactersPerLine() const
{
    // fontSize is the divisor below, so zero must leave here. Width 400 at size 20 gives 20 cells;
    // width 15 gives 0, raised to 1.
    if (fontSize <= 0 || w <= 0)
        return kDefaultCharactersPerLine;
    return std::max(w / fontSize, 1);
}

int TalkLabel::charactersPerLine() const
{
    return configuredCharactersPerLine > 0 ? configuredCharactersPerLine : defaultCharactersPerLine();
}

int TalkLabel::lineHeight() const
{
    return configuredLineHeight > 0 ? configuredLineHeight : std::max(fontSize, 1);
}

int TalkLabel::lineCount() const
{
    if (configuredLineCount >= 1)
        return configuredLineCount;
    if (h < 1)
        return kDefaultLineCount;
    // lineHeight() is at least 1, so the division is defined; height 100 with 30-pixel lines gives
    // 3 rows.
    return std::max(h / lineHeight(), 1);
}

int TalkLabel::charactersPerPage() const
{
    // Both factors may come from the INI file, so the product is formed in 64 bits and clamped
    // instead of overflowing.
    return clampToInt32(std::int64_t{lineCount()} * charactersPerLine());
}

void TalkLabel::setLines(const TalkPage& page)
{
    glyphs = page;
    revealedCount = 0;
    drawnCount = 0;
    revealTime = static_cast<std::int64_t>(time());
    image.reset();
    finished = glyphs.empty();
    // A count of 0 draws no character but still opens a blank canvas, as image was just reset; an
    // empty page gets none.
    renderGlyphs(0);
}

void TalkLabel::revealAll()
{
    const auto count = static_cast<std::int32_t>(glyphs.size());
    if (revealedCount >= count)
        return;
    revealedCount = count;
    renderGlyphs(revealedCount);
    finished = true;
}

// The page must be set first, because count is clamped to its length. The clock restarts, so the
// next character waits a full interval.
void TalkLabel::restoreReveal(const TalkLabel& previous, int count)
{
    revealInterval = previous.revealInterval;
    revealedCount = std::clamp(count, 0, static_cast<int>(glyphs.size()));
    revealTime = static_cast<std::int64_t>(time());
    finished = revealedCount == static_cast<std::int32_t>(glyphs.size());
    renderGlyphs(revealedCount);
}

void TalkLabel::update()
{
    if (finished || glyphs.empty())
        return;
    const auto count = static_cast<std::int32_t>(glyphs.size());
    if (revealedCount >= count) {
        finished = true;
        return;
    }
    // Whole intervals only, so a slow frame shows several characters and loses no time.
    const auto now = static_cast<std::int64_t>(time());
    const std::int32_t before = revealedCount;
    // An interval of 60 with 150 elapsed reveals two characters and leaves 30 towards the third.
    // An interval of 0 reveals the rest at once, with count ending the loop.
    while (now - revealTime >= revealInterval && revealedCount < count) {
        revealTime += revealInterval;
        ++revealedCount;
    }
    if (revealedCount == before)
        return;
    renderGlyphs(revealedCount);
    if (revealedCount == count)
        finished = true;
}

bool TalkLabel::imageFitsLabel()
{
    int width = 0;
    int height = 0;
    const Image frame = IMP::getFrame(image, 0);
    return frame && engine->getImageSize(frame, width, height) && width == w && height == h;
}

// Adds the characters from drawnCount up to count to the existing image, or starts on a blank
// canvas when there is no image, the label's size has changed or fewer characters are wanted. With
// 5 drawn, a count of 8 adds three, while a count of 3 redraws from the first.
void TalkLabel::renderGlyphs(int count)
{
    if (glyphs.empty())
        return;
    count = std::clamp(count, 0, static_cast<int>(glyphs.size()));
    TalkDrawingScope drawing(*engine);
    bool onImage = false;
    if (image && count >= drawnCount && imageFitsLabel()) {
        if (count == drawnCount)
            return;
        onImage = drawing.beginOn(IMP::getFrame(image, 0));
        if (!onImage)
            return;  // nothing drawn; the next rendering tries again
    } else {
        image.reset();
        drawnCount = 0;
        // A pack's label size must not ask for a canvas larger than any picture may be.
        if (w < 1 || h < 1 || static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) > kMaxImagePixels ||
            !drawing.beginCanvas(w, h))
            return;
    }
    // A 64-bit pitch keeps the row product from overflowing before the clamp. At font size 20 and
    // pitch 24, column 3 of row 2 lands at 60, 48.
    const std::int64_t pitch = lineHeight();
    for (int i = drawnCount; i < count; ++i) {
        const TalkGlyph& glyph = glyphs[static_cast<std::size_t>(i)];
        engine->drawTalk(glyph.text, clampToInt32(std::int64_t{glyph.column} * fontSize),
                         clampToInt32(glyph.row * pitch), fontSize, glyph.colour);
    }
    Image drawn = drawing.end();
    if (!drawn)
        return;
    if (!onImage)
        image = IMP::createSingleFrameImage(drawn);
    // Moved last, so after a failed end() the characters still count as undrawn and a later call
    // draws them again.
    drawnCount = count;
}
