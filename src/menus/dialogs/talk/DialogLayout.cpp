// The talk dialog's layout: the text beside the shown portrait, cropped to
// the portrait's visible content and standing on the window's bottom margin,
// the hint under the text, and the relayout after a logical-size change,
// which lays the line out anew and shows the same glyph again.
#include "menus/dialogs/talk/Dialog.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageTextures.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/labels/Label.h"

#include <algorithm>

namespace {

// Pack rectangles may reach the edge of the int range.
int dialogSum(std::int64_t value)
{
    return ComponentIni::clampToInt32(value);
}

}  // namespace

bool Dialog::placesAroundPortrait() const
{
    return textLabel && leftPortrait && rightPortrait && leftPortrait->cropContent && !leftPortrait->stretch;
}

void Dialog::layoutText(const std::string& line)
{
    if (placesAroundPortrait()) {
        const int margin = std::max(dialogSum(std::int64_t{textLabel->y} - y), 1);
        placeBesidePortrait(margin);
        placeHint(margin);
    }
    text = line;
    pageIndex = 0;
    if (!textLabel)
        return;
    pages = textLabel->layoutPages(text);
    textLabel->setLines(pages.empty() ? TalkPage{} : pages.front());
}

void Dialog::placeBesidePortrait(int margin)
{
    textLabel->x = dialogSum(std::int64_t{x} + margin);
    textLabel->w = dialogSum(std::int64_t{w} - 2 * std::int64_t{margin});

    const bool right = rightPortrait->image != nullptr;
    ImageContainer& shown = right ? *rightPortrait : *leftPortrait;
    // The still picture: the portrait does not animate in the dialog.
    const Image frame = IMP::getFrameAtTime(shown.image, 0, nullptr, nullptr, false, false);
    Rect content;
    if (!frame || !engine->getImageContentBounds(frame, content, shown.cropBlack))
        return;
    // The visible part of the sprite stands on the bottom margin.
    shown.y = dialogSum(std::int64_t{y} + h - margin - content.h);
    shown.w = content.w;
    shown.h = content.h;
    const std::int64_t taken = std::int64_t{content.w} + margin;
    if (right) {
        shown.x = dialogSum(std::int64_t{x} + w - margin - content.w);
    } else {
        shown.x = dialogSum(std::int64_t{x} + margin);
        textLabel->x = dialogSum(textLabel->x + taken);
    }
    textLabel->w = dialogSum(textLabel->w - taken);
}

void Dialog::placeHint(int margin)
{
    const auto hint = std::dynamic_pointer_cast<Label>(getComponent("hint"));
    if (!hint)
        return;
    hint->x = dialogSum(textLabel->x + (std::int64_t{textLabel->w} - hint->w) / 2);
    hint->y = dialogSum(std::int64_t{y} + h - margin - hint->h);
    // A window too low for the hint still keeps one line of text.
    textLabel->h = std::max(dialogSum(std::int64_t{hint->y} - margin - textLabel->y), textLabel->fontSize);
}

std::int64_t Dialog::glyphsBefore(std::size_t page) const
{
    std::int64_t count = 0;
    for (std::size_t i = 0; i < page && i < pages.size(); ++i)
        count += static_cast<std::int64_t>(pages[i].size());
    return count;
}

std::size_t Dialog::pageHolding(std::int64_t position, std::int32_t shownBefore) const
{
    std::int64_t end = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        end += static_cast<std::int64_t>(pages[i].size());
        // At a page end: a page that was being read stays; a page that had
        // just been turned (nothing shown yet) is the next one.
        if (end > position || (end == position && shownBefore > 0))
            return i;
    }
    return pages.empty() ? 0 : pages.size() - 1;
}

void Dialog::relayout(int, int)
{
    const std::string line = text;
    const std::string left = leftPortraitFile;
    const std::string right = rightPortraitFile;
    // An empty line is a line too: it shows one empty page.
    const bool hadLine = !line.empty() || !pages.empty();
    const std::shared_ptr<TalkLabel> oldLabel = textLabel;
    const std::int32_t shown = oldLabel ? oldLabel->revealedCount : 0;
    const std::int64_t position =
        shown + glyphsBefore(pageIndex > 0 ? static_cast<std::size_t>(pageIndex) : std::size_t{0});
    const std::uint8_t wasVisible = visible;
    const std::uint8_t wasRunning = running;

    Dialog::init();
    visible = wasVisible;
    running = wasRunning;

    if (!left.empty())
        setPortrait(left);
    else if (!right.empty())
        setRightPortrait(right);
    if (!hadLine)
        return;
    layoutText(line);
    if (pages.empty() || !textLabel)
        return;
    const std::size_t page = pageHolding(position, shown);
    pageIndex = static_cast<std::int32_t>(page);
    textLabel->setLines(pages[page]);
    if (oldLabel)
        textLabel->restoreReveal(*oldLabel, static_cast<int>(std::clamp<std::int64_t>(
                                                position - glyphsBefore(page), 0, std::int64_t{INT32_MAX})));
}
