#include "ui/components/video/VideoPlayer.h"

#include "engine/Engine.h"
#include "ui/components/core/ComponentRegistry.h"
#include "ui/components/labels/Label.h"
#include "ui/element/ElementFlags.h"

#include <utility>

namespace {

// "Skip", in the corner where the intro videos leave room for it.
constexpr const char* kSkipText = "\xE8\xB7\xB3\xE8\xBF\x87";
constexpr Rect kSkipLabelRect{30, 20, 70, 35};
constexpr std::int32_t kSkipFontSize = 30;

}  // namespace

VideoPlayer::VideoPlayer()
{
    name = "VideoPlayer";
    setPriority(kDefaultPlayerPriority);
    flags = 0;
    hitTestable = 1;
    clickReport = true;
    skipLabel = std::make_shared<Label>();
    skipLabel->x = kSkipLabelRect.x;
    skipLabel->y = kSkipLabelRect.y;
    skipLabel->w = kSkipLabelRect.w;
    skipLabel->h = kSkipLabelRect.h;
    skipLabel->fontSize = kSkipFontSize;
    // Laid out at the first draw, when the engine's font is surely there.
    skipLabel->text = kSkipText;
    skipLabel->hitTestable = 1;
    addChild(skipLabel);
}

VideoPlayer::VideoPlayer(std::string videoPath) : VideoPlayer()
{
    path = std::move(videoPath);
}

VideoPlayer::~VideoPlayer()
{
    closeVideo();
}

void VideoPlayer::registerType(ComponentRegistry& registry)
{
    registry.registerClass<VideoPlayer>("VideoPlayer");
}

void VideoPlayer::closeVideo()
{
    if (video)
        engine->closeVideo(video);
    video = nullptr;
}

void VideoPlayer::freeResource()
{
    closeVideo();
    blankMask_.reset();
}

bool VideoPlayer::start()
{
    // A second run plays the video again from its start.
    closeVideo();
    video = engine->openVideo(path);
    if (video) {
        engine->setVideoLoopCount(video, loopCount);
    } else {
        // The engine logged why; the run ends before its first frame.
        flags |= kVideoEnded;
        running = 0;
    }
    return true;
}

void VideoPlayer::enter()
{
    if (!video)
        return;
    if (!engine->isCursorShown())
        restoreHiddenCursor = true;
    // The skip label must be clickable.
    engine->showCursor();
    engine->playVideo(video);
}

void VideoPlayer::exit()
{
    if (!restoreHiddenCursor)
        return;
    engine->hideCursor();
    restoreHiddenCursor = false;
}

void VideoPlayer::update()
{
    // Without a video there is nothing to end: a player that was never run,
    // or whose video could not be opened, must not report again every frame.
    if (!video)
        return;
    engine->updateVideo(video);
    if (!engine->isVideoFinished(video))
        return;
    flags |= kVideoEnded;
    reportToParent();
    running = 0;
}

void VideoPlayer::reportToParent()
{
    if (!clickReport || !parent)
        return;
    parent->onChildClick(sharedFromThis());
    flags = 0;
}

void VideoPlayer::skip()
{
    engine->stopVideo(video);
    flags |= kVideoEnded;
    running = 0;
    reportToParent();
}

bool VideoPlayer::onEvent(AEvent& event)
{
    const bool key = event.type == AEventType::KeyDown || event.type == AEventType::KeyUp;
    if (!key || event.id != kEscapeScancode)
        return false;
    skip();
    return true;
}

bool VideoPlayer::onHandleUIAction(UIAction action)
{
    if (action != UIAction::Confirm && action != UIAction::Cancel)
        return false;
    skip();
    return true;
}

void VideoPlayer::onClick()
{
    flags |= ElementFlags::kClicked;
    reportToParent();
}

void VideoPlayer::onChildClick(std::shared_ptr<Element> sender)
{
    if (!sender)
        return;
    // The skip label reports its press this way.
    if ((sender->takeFlags() & ElementFlags::kPressed) == 0)
        return;
    engine->stopVideo(video);
    flags |= kVideoEnded;
    running = 0;
    // The player's own result stays for its run; the parent's flag decides here.
    if (parent && parent->clickReport)
        parent->onChildClick(sharedFromThis());
}

void VideoPlayer::onDragStart(int&, int&)
{
    // The drop target under the pointer must be found, not the player itself.
    hitTestable = 0;
}

void VideoPlayer::onDragEnd(std::shared_ptr<Element>, int px, int py)
{
    hitTestable = 1;
    x = px;
    y = py;
}

void VideoPlayer::draw()
{
    // While dragged the player is drawn at the pointer by drawDragged.
    if (isDragged())
        return;
    drawInto(Rect{x, y, w, h});
}

void VideoPlayer::drawDragged(int px, int py)
{
    drawInto(Rect{px, py, w, h});
}

void VideoPlayer::drawInto(const Rect& rect)
{
    if (video) {
        engine->setVideoRect(video, coversScreen ? nullptr : &rect);
        engine->drawVideo(video);
        return;
    }
    if (!blankMask_)
        blankMask_ = engine->createMask(0, 0, 0, 255);
    if (coversScreen)
        engine->renderCopyFill(blankMask_);
    else
        engine->renderCopyRect(blankMask_, nullptr, &rect);
}
