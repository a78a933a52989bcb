// Label's layout: wrapping and measuring at a font size, shrinking the size
// until the text fits, and rendering the final lines (composed from coloured
// runs, or elided with "…").
#include "ui/components/labels/Label.h"

#include "engine/Engine.h"
#include "engine/image/ImageLimits.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/text/TalkDrawingScope.h"
#include "ui/components/text/TextCharacters.h"

#include <algorithm>
#include <climits>

namespace {

constexpr std::string_view kRichTextMarker = "<color=";
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // "…"

}  // namespace

Label::LayoutKey Label::currentLayoutKey() const
{
    return {text, w, h, fontSize, color, autoNextLine, autoShrink, elideOverflow, richText, minimumFont};
}

void Label::refreshTextLayout()
{
    LayoutKey key = currentLayoutKey();
    if (layoutValid && key == layoutKey)
        return;
    lineTextures.clear();
    layoutFontSize = std::max(fontSize, 1);
    lineHeight = layoutFontSize;
    // Tags count only when one is written in lower case; the rest may then be in any case.
    const bool rich = richText && text.find(kRichTextMarker) != std::string::npos;
    int smallestSize = layoutFontSize;
    if (autoShrink)
        smallestSize = minimumFont > 0 ? std::min(minimumFont, layoutFontSize) : 1;
    RichTextLayout lines;
    while (true) {
        std::int64_t widestLine = 0;
        bool measured = true;
        lines = layoutPass(rich, widestLine, measured);
        if (layoutFontSize <= smallestSize || !measured || !shouldShrink(lines, widestLine))
            break;
        --layoutFontSize;
    }
    renderLines(lines, rich);
    layoutKey = std::move(key);
    layoutValid = true;
}

bool Label::shouldShrink(const RichTextLayout& lines, std::int64_t widestLine) const
{
    if (w >= 1 && w < widestLine)
        return true;
    return h >= 1 && h < static_cast<std::int64_t>(lines.size()) * lineHeight;
}

RichTextLayout Label::layoutPass(bool rich, std::int64_t& widestLine, bool& measured)
{
    int width = 0;
    int height = 0;
    measured = engine->getTextSize("", layoutFontSize, width, height);
    lineHeight = measured ? std::max(height, 1) : layoutFontSize;
    const auto measureText = [this, &measured](std::string_view piece) {
        int pieceWidth = 0;
        int pieceHeight = 0;
        if (!engine->getTextSize(piece, layoutFontSize, pieceWidth, pieceHeight))
            measured = false;
        else
            lineHeight = std::max(lineHeight, pieceHeight);
        return pieceWidth;
    };
    const int wrapWidth = autoNextLine ? std::max(w, 1) : INT_MAX;
    RichTextLayout lines;
    if (rich) {
        // Without wrapping no line can outgrow the largest int, so measuring
        // the growing runs (once per character, with the square of the line
        // length in cost) would change nothing; every run is measured below.
        lines = wrapRichText(text, wrapWidth, color, autoNextLine ? TextMeasureFunction(measureText) : nullptr);
    } else if (autoNextLine) {
        for (std::string& line : wrapText(text, wrapWidth, measureText))
            lines.push_back({TextRun{std::move(line), color}});
    } else if (!text.empty()) {
        lines.push_back({TextRun{text, color}});
    }
    widestLine = 0;
    for (const RichTextLine& line : lines) {
        std::int64_t lineWidth = 0;
        for (const TextRun& run : line)
            lineWidth += measureText(run.text);
        widestLine = std::max(widestLine, lineWidth);
    }
    return lines;
}

void Label::renderLines(const RichTextLayout& lines, bool rich)
{
    lineTextures.reserve(lines.size());
    for (const RichTextLine& line : lines)
        lineTextures.push_back(renderLine(line, rich));
}

Image Label::renderLine(const RichTextLine& line, bool rich)
{
    std::vector<Image> runs;
    std::vector<int> widths;
    std::int64_t lineWidth = 0;
    for (const TextRun& run : line) {
        if (run.text.empty())
            continue;
        Image texture = engine->createTextImage(run.text, layoutFontSize, run.colour);
        int textureWidth = 0;
        int textureHeight = 0;
        if (!texture || !engine->getImageSize(texture, textureWidth, textureHeight))
            continue;  // a run that fails to render is left out of the line
        lineWidth += textureWidth;
        lineHeight = std::max(lineHeight, textureHeight);
        runs.push_back(std::move(texture));
        widths.push_back(textureWidth);
    }
    if (runs.empty())
        return nullptr;
    if (runs.size() > 1 || rich) {
        if (Image composed = composeLine(runs, widths, lineWidth))
            return composed;
        // No canvas: the whole line in one texture, in the label's colour.
        std::string joined;
        for (const TextRun& run : line)
            joined += run.text;
        return engine->createTextImage(joined, layoutFontSize, color);
    }
    if (autoShrink && elideOverflow && !autoNextLine && w > 0 && lineWidth > w)
        return elide(line.front().text);
    return std::move(runs.front());
}

Image Label::composeLine(const std::vector<Image>& runs, const std::vector<int>& widths, std::int64_t lineWidth)
{
    const std::int64_t canvasWidth = std::max<std::int64_t>(lineWidth, 1);
    const std::int64_t canvasHeight = std::max(lineHeight, 1);
    // A pack text must not ask for a canvas larger than any picture may be.
    if (canvasWidth > INT_MAX || static_cast<std::uint64_t>(canvasWidth * canvasHeight) > kMaxImagePixels)
        return nullptr;
    TalkDrawingScope canvas(*engine);
    if (!canvas.beginCanvas(static_cast<int>(canvasWidth), static_cast<int>(canvasHeight)))
        return nullptr;
    std::int64_t left = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        engine->renderCopy(runs[i], static_cast<int>(left), 0);
        left += widths[i];
    }
    return canvas.end();
}

Image Label::elide(const std::string& lineText)
{
    // Byte offsets of the character boundaries, so that candidate k is the first k characters.
    std::vector<std::size_t> ends{0};
    for (std::size_t position = 0; position < lineText.size();) {
        position += static_cast<std::size_t>(utf8SequenceLength(lineText, position));
        ends.push_back(position);
    }
    std::int64_t low = 0;
    std::int64_t high = static_cast<std::int64_t>(ends.size()) - 1;
    Image best;
    while (low <= high) {
        const std::int64_t middle = low + (high - low) / 2;
        std::string candidate = lineText.substr(0, ends[static_cast<std::size_t>(middle)]);
        candidate += kEllipsis;
        const Image texture = engine->createTextImage(candidate, layoutFontSize, color);
        int textureWidth = 0;
        int textureHeight = 0;
        if (!texture || !engine->getImageSize(texture, textureWidth, textureHeight))
            return nullptr;
        if (textureWidth <= w) {
            best = texture;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return best;
}
