#include "resourceselect/scene/ResourceSelectScene.h"

#include "engine/Engine.h"
#include "ui/components/text/TextCharacters.h"
#include "ui/components/text/TextWrap.h"

#include <algorithm>
#include <string>
#include <vector>

// Every text of the scene goes through the cache, so a steady frame renders
// no text image at all.

namespace resource_select_text_detail {

constexpr const char* kEllipsis = "\xE2\x80\xA6";  // "…"

std::string fittedTextKey(const std::string& text, int size, std::uint32_t colour, int width, int minimum)
{
    std::string key = text;
    for (const long long value : {static_cast<long long>(size), static_cast<long long>(colour),
                                   static_cast<long long>(width), static_cast<long long>(minimum)}) {
        key += '\n';
        key += std::to_string(value);
    }
    return key;
}

std::optional<FittedTextImage> renderMeasured(Engine& engine, const std::string& text, int size,
                                              std::uint32_t colour)
{
    FittedTextImage made;
    made.image = engine.createTextImage(text, size, colour);
    if (!made.image || !engine.getImageSize(made.image, made.width, made.height))
        return std::nullopt;
    return made;
}

// Byte offsets where each character of the text begins, and the end.
std::vector<std::size_t> characterStarts(const std::string& text)
{
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size(); at += static_cast<std::size_t>(utf8SequenceLength(text, at)))
        starts.push_back(at);
    starts.push_back(text.size());
    return starts;
}

// The text as wrapTextColumns gives it, but wrapped only as far as one line
// past `lineLimit`: each line takes at most `columns` x 5 units of 2 or 5 units per
// character (up to 4 bytes each) and one break of at most 7 bytes, so a
// prefix of that many bytes per line holds every line that is kept and
// shows whether another one follows.
std::vector<std::string> wrapLimited(const std::string& text, int columns, int lineLimit)
{
    const std::size_t charactersPerLine = static_cast<std::size_t>(std::max(columns, 1)) * 5 / 2 + 1;
    const std::size_t bytesPerLine = charactersPerLine * 4 + 8;
    const std::size_t cap = (static_cast<std::size_t>(lineLimit) + 2) * bytesPerLine;
    if (text.size() <= cap)
        return wrapTextColumns(text, columns);
    return wrapTextColumns(std::string_view(text).substr(0, cap), columns);
}

}  // namespace resource_select_text_detail

std::optional<FittedTextImage> ResourceSelectScene::renderFittedText(const std::string& text, int fontSize,
                                                                     std::uint32_t colour, int maxWidth,
                                                                     int minFontSize)
{
    namespace detail = resource_select_text_detail;
    if (text.empty())
        return std::nullopt;
    const int minimum = std::max(std::min(fontSize, minFontSize), 1);
    const std::string key = detail::fittedTextKey(text, fontSize, colour, maxWidth, minimum);
    if (const auto cached = textImageCache_.find(key))
        return cached->image ? cached : std::nullopt;
    if (!engine)
        return std::nullopt;
    int size = fontSize;
    for (;;) {
        const auto made = detail::renderMeasured(*engine, text, size, colour);
        if (!made)
            return std::nullopt;
        if (maxWidth < 1 || made->width <= maxWidth) {
            textImageCache_.insert(key, *made);
            return made;
        }
        if (size <= minimum)
            break;
        size = std::max(size - 2, minimum);
    }
    // Still too wide at the minimum size: the longest prefix that fits with
    // "…" after it, found by halving the range of character counts.
    const std::vector<std::size_t> starts = detail::characterStarts(text);
    int low = 0;
    int high = static_cast<int>(starts.size()) - 1;
    std::optional<FittedTextImage> best;
    while (low <= high) {
        const int count = low + (high - low) / 2;
        const auto made = detail::renderMeasured(
            *engine, text.substr(0, starts[static_cast<std::size_t>(count)]) + detail::kEllipsis, minimum, colour);
        if (!made)
            return std::nullopt;
        if (made->width <= maxWidth) {
            best = made;
            low = count + 1;
        } else {
            high = count - 1;
        }
    }
    if (best)
        textImageCache_.insert(key, *best);
    return best;
}

void ResourceSelectScene::drawFittedText(const std::string& text, int left, int top, int fontSize,
                                         std::uint32_t colour, int maxWidth, int minFontSize)
{
    if (drawnTextRecord_ && !text.empty())
        drawnTextRecord_->push_back(DrawnText{text, fontSize, colour, maxWidth, left, top, false});
    const auto fitted = renderFittedText(text, fontSize, colour, maxWidth, minFontSize);
    if (fitted && engine)
        engine->renderCopy(fitted->image, left, top);
}

void ResourceSelectScene::drawFittedTextCentered(const std::string& text, int centreX, int top, int fontSize,
                                                 std::uint32_t colour, int maxWidth, int minFontSize)
{
    if (drawnTextRecord_ && !text.empty())
        drawnTextRecord_->push_back(DrawnText{text, fontSize, colour, maxWidth, centreX, top, true});
    const auto fitted = renderFittedText(text, fontSize, colour, maxWidth, minFontSize);
    if (fitted && engine)
        engine->renderCopy(fitted->image, centreX - fitted->width / 2, top);
}

void ResourceSelectScene::drawTextBlock(const std::string& text, const Rect& area, int fontSize, std::uint32_t colour)
{
    namespace detail = resource_select_text_detail;
    if (text.empty() || area.w <= 0 || area.h <= 0)
        return;
    const int step = fontSize + 2;
    if (step <= 0)
        return;
    const int fitting = area.h / step;
    if (fitting <= 0)
        return;
    std::vector<std::string> lines = detail::wrapLimited(text, textColumns(area.w, fontSize), fitting);
    if (static_cast<int>(lines.size()) > fitting) {
        lines.resize(static_cast<std::size_t>(fitting));
        lines.back() += detail::kEllipsis;
    }
    const int minimum = fontSize >= 11 ? fontSize - 2 : 9;
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawFittedText(lines[i], area.x, area.y + static_cast<int>(i) * step, fontSize, colour, area.w, minimum);
}
