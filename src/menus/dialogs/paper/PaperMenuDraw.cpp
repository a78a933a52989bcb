// The paper reader on screen: veil, sheet, title, counter, the page's
// picture or text lines, and the controller hints inside the sheet.
#include "menus/dialogs/paper/PaperMenu.h"

#include "engine/Engine.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "menus/control/hints/ControllerHintBar.h"
#include "menus/control/hints/ControllerHintEntry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr const char* kPaperTitle = "书信";
constexpr const char* kPaperPictureMissing = "图片未能读取";
constexpr int kPaperTitleSize = 24;
constexpr int kPaperCounterSize = 18;

}  // namespace

// Paints from back to front, as later fills cover earlier ones. With no pages, as after close,
// nothing is drawn at all.
void PaperMenu::draw()
{
    if (!engine || pages.empty())
        return;
    // An alpha of 185 out of 255 darkens the world but lets it show through.
    engine->fillRect(x, y, w, h, 10, 9, 7, 185);
    engine->fillRect(paperRect.x, paperRect.y, paperRect.w, paperRect.h, 126, 99, 60, 255);
    // The inner fill leaves 2 pixels of the darker one visible as a border. At 4 pixels or less
    // nothing would remain inside, so it is skipped.
    if (paperRect.w > 4 && paperRect.h > 4)
        engine->fillRect(paperRect.x + 2, paperRect.y + 2, paperRect.w - 4, paperRect.h - 4, 242, 227, 192, 255);

    titleText.draw(engine, kPaperTitle, contentRect.x, paperRect.y + 18, kPaperTitleSize, kPaperTextColour);
    // Clamped again, then counted from one for the reader: index 0 of 3 pages shows as "1 / 3".
    const std::uint64_t shown = std::min<std::uint64_t>(pageIndex, pages.size() - 1);
    // The counter starts 100 pixels before the right edge of the content, but at least 80 from its
    // left to clear the title: width 812 gives 712, width 150 gives 80.
    counterText.draw(engine, paperPageCounter(shown + 1, pages.size()),
                     contentRect.x + std::max(80, contentRect.w - 100), paperRect.y + 22, kPaperCounterSize,
                     kPaperTextColour);

    if (mode == PaperMode::Pictures)
        drawPicture();
    else
        drawTextLines();
}

void PaperMenu::drawPicture()
{
    int pictureWidth = 0;
    int pictureHeight = 0;
    // A picture without width or height takes the message path too, as the scale below divides by
    // both.
    if (!pagePicture || !engine->getImageSize(pagePicture, pictureWidth, pictureHeight) || pictureWidth < 1 ||
        pictureHeight < 1) {
        runTexts.resize(1);
        runTexts[0].draw(engine, kPaperPictureMissing, contentRect.x, contentRect.y, fontSize, kPaperTextColour);
        return;
    }
    // Small pictures are enlarged as well: the page is there to be read.
    const double scale = std::min(static_cast<double>(contentRect.h) / pictureHeight,
                                  static_cast<double>(contentRect.w) / pictureWidth);
    // A very narrow picture could be scaled down to 0 pixels; one is kept.
    const int drawnWidth = std::max(1, static_cast<int>(pictureWidth * scale));
    const int drawnHeight = std::max(1, static_cast<int>(pictureHeight * scale));
    const Rect target{contentRect.x + (contentRect.w - drawnWidth) / 2,
                      contentRect.y + (contentRect.h - drawnHeight) / 2, drawnWidth, drawnHeight};
    engine->renderCopyRect(pagePicture, nullptr, &target);
}

// Handles each line in two passes: the first prepares the textures and adds up their widths, the
// second draws them with the squeeze that total gives.
void PaperMenu::drawTextLines()
{
    const PaperPage& page = pages[std::min<std::uint64_t>(pageIndex, pages.size() - 1)];
    std::size_t runCount = 0;
    for (const RichTextLine& line : page.lines)
        runCount += line.size();
    // One cache entry per run, in reading order across all lines, so a run meets the same entry in
    // every frame while the page stays. Sizing before the loop means no entry moves while a
    // reference to it is held.
    runTexts.resize(runCount);

    std::size_t next = 0;
    int lineTop = contentRect.y;
    for (const RichTextLine& line : page.lines) {
        // Marks where this line's entries begin, for the second pass.
        const std::size_t first = next;
        std::int64_t lineWidth = 0;
        std::vector<std::array<int, 2>> sizes(line.size());
        for (std::size_t run = 0; run < line.size(); ++run) {
            CachedText& text = runTexts[next++];
            text.update(engine, line[run].text, fontSize, line[run].colour);
            // A run without a usable texture counts as zero wide and is passed over when drawing.
            if (!text.texture || !engine->getImageSize(text.texture, sizes[run][0], sizes[run][1]))
                sizes[run] = {0, 0};
            lineWidth += sizes[run][0];
        }
        // A line wider than the content (a long word, wide glyphs) is
        // squeezed into it rather than wrapped again.
        const double squeeze =
            std::min(1.0, static_cast<double>(contentRect.w) / static_cast<double>(std::max<std::int64_t>(1, lineWidth)));
        int runLeft = contentRect.x;
        for (std::size_t run = 0; run < line.size(); ++run) {
            const Image& texture = runTexts[first + run].texture;
            // Only the width is squeezed; the height stays. With a content of 400 and a line of
            // 800 the factor is 0.5, so runs of 500 and 300 become 250 and 150. Rounding down
            // keeps their sum within the content.
            const int drawnWidth = static_cast<int>(std::floor(sizes[run][0] * squeeze));
            if (texture && drawnWidth > 0) {
                const Rect target{runLeft, lineTop, drawnWidth, sizes[run][1]};
                engine->renderCopyRect(texture, nullptr, &target);
            }
            runLeft += drawnWidth;
        }
        // Moves on for a line without runs as well, so blank lines keep their space.
        lineTop += lineHeight;
    }
}

void PaperMenu::drawOverlay()
{
    if (!engine || !visible || !isGamepadNavigationActive(engine) || Element::isModalChildOnTop())
        return;
    // The middle hint takes its caption from nextCaption, so it changes together with the button
    // on the last page.
    const std::array<ControllerHintEntry, 3> hints{{
        {30, "翻页", {31}},
        {24, nextCaption(), {}},
        {25, "关闭", {}},
    }};
    ControllerHintBarLayout bar;
    bar.x = contentRect.x;
    // The buttons end 48 pixels above the sheet's lower edge. A bar 28 high placed here leaves 10
    // pixels free on either side.
    bar.y = paperRect.y + paperRect.h - 38;
    bar.width = contentRect.w;
    bar.height = 28;
    bar.fontSize = 13;
    bar.insetX = 8;
    bar.insetY = 4;
    bar.itemGap = 14;
    bar.textColor = 0xFFFFFFFFu;
    bar.bandColor = {0, 0, 0, 0x96};
    drawControllerHints(engine, engine->getControllerInput(), hints, bar, hintTexts);
}
