// Rendering the overlay's text into its one image.
#include "menus/hud/notices/SystemNotice.h"

#include "engine/Engine.h"
#include "platform/log/Log.h"
#include "ui/components/text/TalkDrawingScope.h"
#include "ui/components/text/TextCharacters.h"
#include "ui/components/text/TextWrap.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <iterator>
#include <string_view>
#include <vector>

namespace NoticeRendering {
namespace {

// The side assumed for a renderer that names no texture limit: what
// common hardware takes, and far more than any notice needs.
constexpr std::int64_t kAssumedTextureLimit = 16384;

std::int64_t textureLimit(Engine& engine)
{
    const int reported = engine.getMaxTextureSize();
    return reported > 0 ? reported : kAssumedTextureLimit;
}

// Line widths are summed in 64 bits, so a run far to the right is clamped here instead of wrapping
// round in the cast.
int toInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// One piece of a line in a single colour, with its width measured once and used both for the
// line's total and for placing the next piece.
struct RenderedRun {
    Image image;
    int width = 0;
};

}  // namespace
}  // namespace NoticeRendering

// The old image is dropped first, so any failure leaves none and draw knows to try again.
void SystemNotice::renderText()
{
    textImage.reset();
    if (!engine || text.empty() || !hasFont())
        return;
    // The inset counts on both sides: a band 720 wide with inset 14 leaves 692. Insets larger than
    // the area give a wrap width of 1.
    const std::int64_t inside = std::int64_t{areaWidth} - 2 * std::int64_t{horizontalInset};
    const int wrapWidth = static_cast<int>(std::max<std::int64_t>(1, inside));
    // Only a notice without colour tags is left to the engine's own wrapping; log lines always
    // take the other path, which needs them one by one to trim the oldest.
    if (mode_ != NoticeLayout::kScriptMessagesMode && text.find("<color=") == std::string::npos)
        textImage = renderPlainText(wrapWidth);
    else
        textImage = renderColouredRuns(wrapWidth);
}

Image SystemNotice::renderPlainText(int wrapWidth)
{
    return engine->createTextImageWithFont(fontData.get(), fontDataSize, text, fontSize, textColor, wrapWidth,
                                           fallbackFontData.get(), fallbackFontDataSize);
}

// Wraps the text into display lines, drops those that do not fit, renders each run as its own
// image and then joins them on one canvas. An empty image means nothing could be drawn.
Image SystemNotice::renderColouredRuns(int wrapWidth)
{
    const bool log = mode_ == NoticeLayout::kScriptMessagesMode;
    const int columns = textColumns(wrapWidth, fontSize);
    RichTextLayout display;
    const auto wrapParagraph = [&](std::string_view paragraph) {
        RichTextLayout wrapped = wrapRichTextColumns(paragraph, columns, textColor);
        std::move(wrapped.begin(), wrapped.end(), std::back_inserter(display));
    };
    if (log) {
        // Each message is wrapped on its own, so it always starts on a new display line.
        for (const NoticeLine& line : lines)
            wrapParagraph(line.text);
    } else {
        wrapParagraph(text);
    }

    const std::int64_t lineHeight = log ? std::int64_t{fontSize} + lineGap : fontSize;
    // Keeps the divisions by lineHeight below valid.
    if (lineHeight <= 0)
        return {};
    if (log) {
        // Only the newest lines that fit the area stay.
        const std::int64_t fitting = std::max<std::int64_t>(0, areaHeight / lineHeight);
        // The newest lines are at the end, so the surplus is taken from the front. An area 266
        // high with 21 per line keeps the last 12.
        if (static_cast<std::int64_t>(display.size()) > fitting)
            display.erase(display.begin(), display.end() - fitting);
    }
    // A canvas higher than the renderer takes would fail on every frame
    // and be rendered again each time; what fits is drawn once instead.
    const std::int64_t limit = NoticeRendering::textureLimit(*engine);
    const std::int64_t textureLines = limit / lineHeight;
    if (static_cast<std::int64_t>(display.size()) > textureLines) {
        logMessage("SystemNotice: text cut to %" PRId64 " of %" PRIu64 " lines to fit the largest texture\n",
                   textureLines, static_cast<std::uint64_t>(display.size()));
        // The log loses its oldest lines, the notice its last ones, so a long notice can still be
        // read from its beginning.
        if (log)
            display.erase(display.begin(), display.end() - textureLines);
        else
            display.resize(static_cast<std::size_t>(textureLines));
    }
    // Also reached when the log's area is lower than one line.
    if (display.empty())
        return {};

    std::vector<std::vector<NoticeRendering::RenderedRun>> rendered(display.size());
    std::vector<std::int64_t> lineWidths(display.size(), 0);
    std::int64_t widest = 0;
    for (std::size_t i = 0; i < display.size(); ++i) {
        for (const TextRun& run : display[i]) {
            NoticeRendering::RenderedRun piece;
            // The wrap width is 0 because the text has already been split into lines.
            piece.image = engine->createTextImageWithFont(fontData.get(), fontDataSize, run.text, fontSize, run.colour,
                                                          0, fallbackFontData.get(), fallbackFontDataSize);
            int height = 0;
            // A run that fails is left out and adds no width, so the runs after it close up.
            if (!piece.image || !engine->getImageSize(piece.image, piece.width, height))
                continue;
            lineWidths[i] += piece.width;
            rendered[i].push_back(std::move(piece));
        }
        widest = std::max(widest, lineWidths[i]);
    }
    std::int64_t canvasWidth = log ? std::min<std::int64_t>(w, widest) : widest;
    // Too wide for a texture: the lines are cut at the widest it takes.
    canvasWidth = std::min(canvasWidth, limit);
    if (canvasWidth <= 0)
        return {};
    // Rows are counted from the display lines, not from the images made, so a line whose runs all
    // failed still keeps its height. The texture cut above keeps this within the limit.
    const std::int64_t canvasHeight = std::max<std::int64_t>(1, static_cast<std::int64_t>(display.size()) * lineHeight);

    TalkDrawingScope canvas(*engine);
    // The run images are finished before the canvas is opened. When it cannot be opened, the empty
    // result makes draw start over on a later frame.
    if (!canvas.beginCanvas(static_cast<int>(canvasWidth), static_cast<int>(canvasHeight)))
        return {};
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        std::int64_t left = log ? 0 : (canvasWidth - lineWidths[i]) / 2;
        const int top = static_cast<int>(static_cast<std::int64_t>(i) * lineHeight);
        for (const NoticeRendering::RenderedRun& piece : rendered[i]) {
            engine->renderCopy(piece.image, NoticeRendering::toInt(left), top);
            left += piece.width;
        }
    }
    return canvas.end();
}
