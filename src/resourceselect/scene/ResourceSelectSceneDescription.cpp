/*
 * Wraps the description, shows one page of it and turns pages. Drawing does the layout: it rewraps
 * when needed, works out the page count and records the area in descriptionHitRect, which the
 * wheel and touch handlers then test. Wheel, swipe and scrollbar all end in stepDescriptionPage,
 * which keeps the page in range and moves the scrollbar along. Input therefore works on the state
 * left by the last draw, and resetDescriptionLayout throws that state away so that the next draw
 * builds it again.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "engine/Engine.h"
#include "engine/input/AEvent.h"
#include "resourceselect/packlist/DescriptionScrollbar.h"
#include "resourceselect/packlist/ResourcePackList.h"
#include "resourceselect/scene/ScenePlacement.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/text/TextCharacters.h"
#include "ui/components/text/TextWrap.h"

#include <algorithm>
#include <cstdlib>
#include <string>

// The description wrapped into pages of 19-pixel lines, paged by the wheel,
// a vertical swipe, its scrollbar and the controller.

namespace resource_select_description_detail {

constexpr int kLineHeight = 19;
constexpr int kFontSize = 15;
// A swipe shorter than this is a tap.
constexpr int kSwipeSlop = 23;

bool isBlankLine(const std::string& line)
{
    return line.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The right and lower edges are outside, and an empty rectangle contains no point, so an empty
// descriptionHitRect is enough to keep the wheel and new touches out.
bool inside(const Rect& r, int px, int py)
{
    return r.w > 0 && r.h > 0 && px >= r.x && py >= r.y && px < r.x + r.w && py < r.y + r.h;
}

}  // namespace resource_select_description_detail

void ResourceSelectScene::drawInlineResourceDescription(const Rect& area, std::uint32_t colour)
{
    namespace detail = resource_select_description_detail;
    DetailPanelState& d = detail_;
    // 27 is the least width that leaves one pixel for text after the 26 taken off below, and an
    // area lower than one line would make linesPerPage zero, which is a divisor further down.
    if (area.w < 27 || area.h < detail::kLineHeight) {
        configureDescriptionScrollbar(Rect{}, 0, 1);
        return;
    }
    d.descriptionHitRect = area;
    const int linesPerPage = area.h / detail::kLineHeight;
    // 22 pixels for the scrollbar and 4 between it and the text. They are taken off even while the
    // bar is hidden, so its coming and going does not rewrap the text.
    const int wrapWidth = area.w - 26;
    const bool onePerPage = linesPerPage == 1;
    // Wrapping measures text and is kept between draws. Besides a new width, a switch between one
    // line and several per page needs it, because the blank lines erased for the one can be
    // restored for the other only by wrapping again.
    if (wrapWidth != d.descriptionWrapWidth || (d.descriptionLinesPerPage == 1) != onePerPage) {
        d.descriptionWrapWidth = wrapWidth;
        Engine* const measuring = engine;
        d.descriptionLines = wrapText("简介：" + d.description, wrapWidth, [measuring](std::string_view piece) {
            int width = 0;
            int height = 0;
            // Without a measurement each character counts as a full 15 pixels wide, so wrapping
            // still gets a usable width.
            if (!measuring || !measuring->getTextSize(piece, detail::kFontSize, width, height))
                return countUtf8Characters(piece) * detail::kFontSize;
            return width;
        });
        // A page of one line shows no blank ones.
        if (onePerPage)
            std::erase_if(d.descriptionLines, detail::isBlankLine);
    }
    // The first visible line stays about the same when the page size changes.
    const int lineCount = static_cast<int>(d.descriptionLines.size());
    // Rounded up: 23 lines at 5 per page make (23 + 4) / 5 = 5 pages. An empty text still counts
    // as one page, which keeps pageCount - 1 from going negative.
    const int pageCount = std::max(1, (lineCount + linesPerPage - 1) / linesPerPage);
    const long long firstLine = static_cast<long long>(d.descriptionLinesPerPage) * d.descriptionPage;
    d.descriptionPage = static_cast<int>(std::min<long long>(firstLine / linesPerPage, pageCount - 1));
    d.descriptionLinesPerPage = linesPerPage;
    d.descriptionPageCount = pageCount;
    // While the list takes no input, a count of 1 is passed, which hides the scrollbar; the page
    // shown stays the same.
    const bool listInteractive = packList_ && packList_->inputEnabled;
    configureDescriptionScrollbar(Rect{area.x + area.w - 22, area.y, 22, area.h}, d.descriptionPage,
                                  listInteractive ? pageCount : 1);
    if (descriptionArea_ && descriptionArea_->focusHighlight)
        fillColorRect(engine, Rect{area.x - 4, area.y, 2, area.h}, ByteColor{224, 190, 116, 208});
    for (int i = 0; i < linesPerPage; ++i) {
        const long long line = static_cast<long long>(d.descriptionPage) * linesPerPage + i;
        if (line >= lineCount)
            break;
        drawFittedText(d.descriptionLines[static_cast<std::size_t>(line)], area.x, area.y + detail::kLineHeight * i,
                       detail::kFontSize, colour, wrapWidth, detail::kFontSize);
    }
}

// Count is the number of pages, so positions run from 0 to count - 1. Fewer than two pages or an
// empty area hide the bar, which is how callers switch it off.
void ResourceSelectScene::configureDescriptionScrollbar(const Rect& area, int position, int count)
{
    if (!descriptionScrollbar_)
        return;
    DescriptionScrollbar& bar = *descriptionScrollbar_;
    const bool shown = area.w > 0 && area.h > 0 && count >= 2;
    setElementShown(bar, shown);
    placeElement(bar, area);
    bar.setRange(0, std::max(count - 1, 0));
    bar.setMinThumbLength(area.h < 30 ? 6 : 20);
    bar.setPosition(position);
}

// Computed in 64 bits so that a large step cannot overflow before it is clamped to the existing
// pages.
void ResourceSelectScene::stepDescriptionPage(int step)
{
    DetailPanelState& d = detail_;
    const long long page = static_cast<long long>(d.descriptionPage) + step;
    d.descriptionPage = static_cast<int>(std::clamp<long long>(page, 0, std::max(d.descriptionPageCount - 1, 0)));
    if (descriptionScrollbar_)
        descriptionScrollbar_->setPosition(d.descriptionPage);
}

void ResourceSelectScene::followDescriptionScrollbar()
{
    leaveFocusMode();
    // The bar has already moved, so the step is the difference: bar at 4 and page at 1 give a step
    // of 3.
    if (descriptionScrollbar_)
        stepDescriptionPage(descriptionScrollbar_->position() - detail_.descriptionPage);
}

bool ResourceSelectScene::onHandleMouseWheel(AEvent& event)
{
    namespace detail = resource_select_description_detail;
    if (!packList_ || !packList_->inputEnabled || !detail::inside(detail_.descriptionHitRect, event.x, event.y))
        return false;
    leaveFocusMode();
    // For wheel events the id carries the amount. Only its sign counts, so a fast turn still moves
    // one page, and zero is consumed without paging.
    const auto amount = static_cast<std::int64_t>(event.id);
    if (amount != 0)
        stepDescriptionPage(amount > 0 ? 1 : -1);
    return true;
}

bool ResourceSelectScene::handleDescriptionTouch(const AEvent& event)
{
    namespace detail = resource_select_description_detail;
    if (event.type == AEventType::FingerDown) {
        // Tested before the text area, because the bar lies inside descriptionHitRect and dragging
        // it would otherwise also start a swipe.
        if (descriptionScrollbar_ && descriptionScrollbar_->visible &&
            detail::inside(Rect{descriptionScrollbar_->x, descriptionScrollbar_->y, descriptionScrollbar_->w,
                                descriptionScrollbar_->h},
                           event.x, event.y))
            return true;
        if (!packList_ || !packList_->inputEnabled || !detail::inside(detail_.descriptionHitRect, event.x, event.y))
            return false;
        // A second finger is taken but not followed.
        if (descriptionPointer_ == kNoPointer) {
            descriptionPointer_ = static_cast<std::int64_t>(event.id);
            descriptionTouchX_ = event.x;
            descriptionTouchY_ = event.y;
        }
        return true;
    }
    if (descriptionPointer_ == kNoPointer || static_cast<std::int64_t>(event.id) != descriptionPointer_)
        return false;
    if (event.type == AEventType::FingerMotion)
        return true;
    if (event.type != AEventType::FingerUp)
        return false;
    // Released before the checks below, so that a lifted finger frees the area for the next one
    // however the gesture ends.
    descriptionPointer_ = kNoPointer;
    if (event.x < 0 || event.y < 0)
        return true;
    // Positive when the finger moved up, which turns to the next page: down at 300 and up at 270
    // gives 30, past the limit of 23, and pages forward if the sideways movement was under 30.
    const int dy = descriptionTouchY_ - event.y;
    if (std::abs(dy) <= detail::kSwipeSlop)
        return true;
    if (std::abs(descriptionTouchX_ - event.x) < std::abs(dy))
        stepDescriptionPage(dy > 0 ? 1 : -1);
    return true;
}

// Zero widths never equal a real one, so the next layout wraps title and description again. The
// page and its line count are kept, so the reader returns to about the same line number.
void ResourceSelectScene::resetDescriptionLayout()
{
    DetailPanelState& d = detail_;
    d.titleWidth = 0;
    d.titleFontSize = 0;
    d.titleLines.clear();
    d.descriptionWrapWidth = 0;
    d.descriptionLines.clear();
    d.descriptionHitRect = Rect{};
    descriptionPointer_ = kNoPointer;
    configureDescriptionScrollbar(Rect{}, 0, 1);
}
