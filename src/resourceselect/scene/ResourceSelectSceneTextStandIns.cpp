/*
 * Turns text into images that fit a width and copies them to the screen. The draw functions first
 * note the request in drawnTextRecord_ when one is set, then ask renderFittedText for an image and
 * place it. A block of text is wrapped into rows that take the same single-line path.
 * textImageCache_ is shared by all of them, so a repeated request with equal parameters normally
 * renders nothing new.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "engine/Engine.h"
#include "platform/text/Utf8.h"
#include "ui/components/text/TextCharacters.h"
#include "ui/components/text/TextWrap.h"

#include <algorithm>
#include <string>
#include <vector>

// The scene's text operations in the form the layout will give them:
// shrink a text step by step to fit its width, then cut it with "…"; wrap
// a block into a rectangle. Answered here until the scene's layout brings
// its own, with a cache that is simply emptied once it holds 512 images.

namespace resource_select_text_detail {

constexpr std::size_t kTextCacheLimit = 512;

// The numbers come last and hold no line break, so a text that itself contains "\n" still cannot
// produce the key of another request.
std::string textKey(const std::string& text, int size, std::uint32_t colour, int maxWidth, int minimumSize)
{
    return text + "\n" + std::to_string(size) + "\n" + std::to_string(colour) + "\n" + std::to_string(maxWidth) +
           "\n" + std::to_string(minimumSize);
}

}  // namespace resource_select_text_detail

// The result points into textImageCache_ and is null when nothing can be drawn. Use it before the
// next call: a miss on a full cache empties the map and leaves older pointers dangling.
const ResourceSelectScene::FittedText* ResourceSelectScene::renderFittedText(const std::string& text, int size,
                                                                              std::uint32_t colour, int maxWidth,
                                                                              int minimumSize)
{
    namespace detail = resource_select_text_detail;
    if (text.empty() || !engine)
        return nullptr;
    // The floor never exceeds the starting size and is at least 1: size 12 with minimumSize 16
    // gives 12.
    const int minimum = std::max(std::min(size, minimumSize), 1);
    const std::string key = detail::textKey(text, size, colour, maxWidth, minimum);
    if (const auto found = textImageCache_.find(key); found != textImageCache_.end())
        return found->second.image ? &found->second : nullptr;
    const auto render = [this, colour](const std::string& shown, int atSize, FittedText& out) {
        out.image = engine->createTextImage(shown, atSize, colour);
        return out.image && engine->getImageSize(out.image, out.width, out.height);
    };
    // Stores under the key of the full request, even for a shortened text, so the next call skips
    // the whole search. Clearing happens before the insert, which keeps the returned entry alive.
    const auto keep = [this, &key](FittedText fitted) {
        if (textImageCache_.size() >= detail::kTextCacheLimit)
            textImageCache_.clear();
        return &(textImageCache_[key] = std::move(fitted));
    };
    FittedText fitted;
    // From size 20 with a minimum of 15 the attempts are 20, 18, 16 and 15; the max keeps the last
    // step from passing the minimum.
    for (int atSize = size;; atSize = std::max(atSize - 2, minimum)) {
        // A failed render is not cached, so a later call tries again.
        if (!render(text, atSize, fitted))
            return nullptr;
        // A maxWidth below 1 means no limit.
        if (maxWidth < 1 || fitted.width <= maxWidth)
            return keep(std::move(fitted));
        if (atSize <= minimum)
            break;
    }
    // The longest prefix that fits with "…" at the minimum size.
    const std::vector<std::string> characters = splitUtf8ByCharacterCount(text, 1);
    std::size_t low = 0;
    std::size_t high = characters.size();
    bool found = false;
    FittedText best;
    // Binary search over the number of characters kept. With 10 characters it tries 5 first; if
    // that fits it tries 8, otherwise 2. Counting whole characters keeps a UTF-8 sequence from
    // being split.
    while (low <= high) {
        const std::size_t middle = low + (high - low) / 2;
        std::string shown;
        for (std::size_t index = 0; index < middle; ++index)
            shown += characters[index];
        shown += "…";
        FittedText candidate;
        if (render(shown, minimum, candidate) && candidate.width <= maxWidth) {
            best = std::move(candidate);
            found = true;
            low = middle + 1;
        } else {
            // middle is unsigned, so subtracting 1 from 0 would wrap to a huge value; here not
            // even "…" alone fits.
            if (middle == 0)
                break;
            high = middle - 1;
        }
    }
    return found ? keep(std::move(best)) : nullptr;
}

void ResourceSelectScene::drawFittedText(const std::string& text, int left, int top, int size, std::uint32_t colour,
                                         int maxWidth, int minimumSize)
{
    if (drawnTextRecord_ && !text.empty())
        drawnTextRecord_->push_back(DrawnText{text, size, colour, maxWidth, left, top, false});
    // A non-null result also proves that engine is set, since renderFittedText returns null
    // without it.
    if (const FittedText* fitted = renderFittedText(text, size, colour, maxWidth, minimumSize))
        engine->renderCopy(fitted->image, left, top);
}

void ResourceSelectScene::drawFittedTextCentered(const std::string& text, int centreX, int top, int size,
                                                 std::uint32_t colour, int maxWidth, int minimumSize)
{
    if (drawnTextRecord_ && !text.empty())
        drawnTextRecord_->push_back(DrawnText{text, size, colour, maxWidth, centreX, top, true});
    // Centring uses the width after shrinking or cutting: centre 200 and width 101 start at 150.
    if (const FittedText* fitted = renderFittedText(text, size, colour, maxWidth, minimumSize))
        engine->renderCopy(fitted->image, centreX - fitted->width / 2, top);
}

void ResourceSelectScene::drawTextBlock(const std::string& text, const Rect& area, int size, std::uint32_t colour)
{
    if (text.empty() || area.w <= 0 || area.h <= 0)
        return;
    const int step = size + 2;
    // Whole rows only: height 100 at size 18 gives a step of 20 and 5 rows. The test on step
    // avoids dividing by zero.
    const int fitting = step > 0 ? area.h / step : 0;
    if (fitting <= 0)
        return;
    std::vector<std::string> lines = wrapTextColumns(text, textColumns(area.w, size));
    if (lines.size() > static_cast<std::size_t>(fitting)) {
        lines.resize(static_cast<std::size_t>(fitting));
        lines.back() += "…";
    }
    // Size 18 may shrink to 16, and 10 to 9. For sizes below 9 renderFittedText lowers this
    // minimum to the size itself.
    const int minimum = size >= 11 ? size - 2 : 9;
    for (std::size_t index = 0; index < lines.size(); ++index)
        drawFittedText(lines[index], area.x, area.y + static_cast<int>(index) * step, size, colour, area.w, minimum);
}
