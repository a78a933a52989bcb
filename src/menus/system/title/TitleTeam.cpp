// The team page's life cycle and input: the video behind it, the keys,
// actions, wheel, presses and drags that scroll or close it, and its end
// with the video.
#include "menus/system/title/TitleTeam.h"

#include "engine/Engine.h"
#include "engine/input/AEvent.h"
#include "menus/system/scenes/VideoPage.h"
#include "ui/components/video/VideoPlayer.h"

#include <algorithm>
#include <utility>

namespace {

// SDL scancodes as plain numbers, compared directly with the id of a key event.
constexpr std::uint64_t kReturnScancode = 40;
constexpr std::uint64_t kEscapeScancode = 41;
constexpr std::uint64_t kSpaceScancode = 44;
constexpr std::uint64_t kDownScancode = 81;
constexpr std::uint64_t kUpScancode = 82;
constexpr std::uint64_t kLeftButton = 1;
constexpr std::int32_t kLinesPerWheelStep = 3;

// The right and bottom edges lie outside, so a rectangle without area holds no point.
bool insideRect(const Rect& area, int px, int py)
{
    return px >= area.x && py >= area.y && px < area.x + area.w && py < area.y + area.h;
}

}  // namespace

// Needs the engine already in place, since the page takes the full logical size here.
TitleTeam::TitleTeam(std::string video, std::string text) : videoName(std::move(video)), teamText(std::move(text))
{
    name = "TitleTeam";
    coversScreen = 1;
    engine->getLogicalSize(w, h);
}

TitleTeam::~TitleTeam()
{
    TitleTeam::freeResource();
}

// Called from start(), exit() and the destructor, so it must cope with a page that is already
// empty. The scroll position is not touched here; start() resets it.
void TitleTeam::freeResource()
{
    if (videoPage) {
        videoPage->freeResource();
        videoPage.reset();
    }
    // Drops the child list's own reference to the video page, which the reset above leaves alive.
    removeAllChildren();
    wrappedLines.clear();
    lineCaches.clear();
    hintCache.clear();
    closeCache.clear();
    dragPointer = kNoDrag;
}

// Frees first, so a second start does not add another video page beside the old one. Without a
// video name no page is made, and the text stays until the player closes it.
bool TitleTeam::start()
{
    freeResource();
    firstLine = 0;
    layoutWidth = -1;
    loadLayout();
    if (!videoName.empty()) {
        videoPage = std::make_shared<VideoPage>("video\\" + videoName);
        // Its end and its skip (Escape, Confirm, Cancel) come here as a child click.
        videoPage->clickReport = true;
        addChild(videoPage);
    }
    computeLayout();
    resetTime();  // the fade-in counts from here
    return true;
}

void TitleTeam::exit()
{
    freeResource();
}

void TitleTeam::update()
{
    if (!videoPage)
        return;  // a text page stays until closed
    // A page whose video never opened closes on the first update, as does one whose video has
    // finished.
    if (!videoPage->video || engine->isVideoFinished(videoPage->video))
        close();
}

// Stops the video and ends the loop with the flags gathered so far; the page objects themselves
// stay until freeResource().
void TitleTeam::close()
{
    if (videoPage && videoPage->video)
        engine->stopVideo(videoPage->video);
    exitLoop(flags);
}

void TitleTeam::onChildClick(std::shared_ptr<Element> sender)
{
    // Other clicks from a child carry no end bit and are ignored.
    if (sender && (sender->takeFlags() & VideoPlayer::kVideoEnded))
        close();
}

// The highest line that may stand at the top: 30 lines with 12 visible give 18, while 5 lines give
// 0, so a short text does not scroll.
std::int32_t TitleTeam::lastFirstLine() const
{
    return std::max<std::int32_t>(static_cast<std::int32_t>(wrappedLines.size()) - visibleLines, 0);
}

void TitleTeam::scrollBy(std::int32_t delta)
{
    // The limit below depends on the wrapped lines and the visible count, so the layout must be
    // current first.
    computeLayout();
    // Added in 64 bits so that a large delta cannot overflow before the clamp.
    const std::int64_t wanted = std::int64_t{firstLine} + delta;
    firstLine = static_cast<std::int32_t>(std::clamp<std::int64_t>(wanted, 0, lastFirstLine()));
}

// The close area is tested first, so a press there starts no drag. Elsewhere the new press takes
// over the drag, even from another pointer.
void TitleTeam::press(std::int64_t pointerId, int px, int py)
{
    computeLayout();
    if (insideRect(closeRect, px, py)) {
        close();
        return;
    }
    dragPointer = pointerId;
    dragStartY = py;
    dragStartLine = firstLine;
}

void TitleTeam::dragTo(int py)
{
    // At least 1, because the layout values could add up to zero or less and this is a divisor.
    const std::int64_t step = std::max<std::int64_t>(std::int64_t{bodyFont} + bodyLineGap, 1);
    // Upwards shows later lines.
    const std::int64_t wanted = dragStartLine + (std::int64_t{dragStartY} - py) / step;
    firstLine = static_cast<std::int32_t>(std::clamp<std::int64_t>(wanted, 0, lastFirstLine()));
}

// The text stays at the line the drag reached.
void TitleTeam::endDrag()
{
    dragPointer = kNoDrag;
    dragStartY = 0;
    dragStartLine = firstLine;
}

bool TitleTeam::onEvent(AEvent& event)
{
    switch (event.type) {
    case AEventType::KeyDown:
        // These keys close the page with or without text; scrolling needs text.
        if (event.id == kReturnScancode || event.id == kEscapeScancode || event.id == kSpaceScancode) {
            close();
            return true;
        }
        if (hasText() && (event.id == kUpScancode || event.id == kDownScancode)) {
            scrollBy(event.id == kUpScancode ? -1 : 1);
            return true;
        }
        return false;
    case AEventType::MouseWheel: {
        if (!hasText())
            return false;
        // Positive steps scroll down: later lines.
        const auto steps = static_cast<std::int64_t>(event.id);
        // Two steps move six lines. The clamp comes before the cast, so a huge count cannot wrap
        // to the other direction.
        scrollBy(static_cast<std::int32_t>(std::clamp<std::int64_t>(steps * kLinesPerWheelStep, -1000000, 1000000)));
        return true;
    }
    case AEventType::MouseButtonDown:
        if (!hasText() || event.id != kLeftButton)
            return false;
        press(kMousePointer, event.x, event.y);
        return true;
    case AEventType::FingerDown:
        if (!hasText())
            return false;
        press(static_cast<std::int64_t>(event.id), event.x, event.y);
        return true;
    case AEventType::MouseMotion:
    case AEventType::FingerMotion: {
        const std::int64_t pointer =
            event.type == AEventType::MouseMotion ? kMousePointer : static_cast<std::int64_t>(event.id);
        // Only the pointer that began the drag moves it; a second finger is ignored.
        if (dragPointer == kNoDrag || pointer != dragPointer)
            return false;
        dragTo(event.y);
        return true;
    }
    case AEventType::MouseButtonUp:
    case AEventType::FingerUp: {
        const bool mouse = event.type == AEventType::MouseButtonUp;
        if (mouse && event.id != kLeftButton)
            return false;
        const std::int64_t pointer = mouse ? kMousePointer : static_cast<std::int64_t>(event.id);
        // Lifting another finger leaves the drag running.
        if (dragPointer == kNoDrag || pointer != dragPointer)
            return false;
        endDrag();
        return true;
    }
    default:
        return false;
    }
}

bool TitleTeam::onHandleUIAction(UIAction action)
{
    switch (action) {
    case UIAction::Up:
    case UIAction::Down:
        if (!hasText())
            return false;
        scrollBy(action == UIAction::Up ? -1 : 1);
        return true;
    case UIAction::Confirm:
    case UIAction::Cancel:
        close();
        return true;
    default:
        return false;
    }
}

bool TitleTeam::onPointerCancel(std::int64_t pointerId)
{
    // A cancelled pointer ends the drag like a release, but only if it owns it; the base class is
    // told either way.
    if (dragPointer != kNoDrag && pointerId == dragPointer)
        endDrag();
    return Element::onPointerCancel(pointerId);
}

void TitleTeam::onPointersReset()
{
    // No pointer survives a reset, so the drag ends whoever owned it.
    endDrag();
    Element::onPointersReset();
}
