// The title drawn through an off-screen picture: the background and the
// menu go into captureImage, which the ripple distortion then puts on the
// screen, bending it around the points the player clicked and filling the
// bars beside it with its mirrored edges. What must stay readable (the
// notice, the fade mask, the way back, an open load list) is drawn after
// it, undistorted.
#include "menus/system/title/Title.h"

#include "engine/Engine.h"
#include "menus/hud/notices/SystemNotice.h"
#include "menus/system/saveload/SaveLoad.h"
#include "menus/system/title/TitleResourceListButton.h"
#include "ui/components/fades/FadeMask.h"

#include <algorithm>
#include <cstdint>

namespace title_ripple_detail {

constexpr std::uint64_t kLeftButton = 1;

float fractionOf(std::int64_t offset, int extent)
{
    return std::clamp(static_cast<float>(offset) / static_cast<float>(extent), 0.0f, 1.0f);
}

}  // namespace title_ripple_detail

void Title::releaseRippleSurface()
{
    captureImage.reset();
    captureWidth = 0;
    captureHeight = 0;
    savedTarget = nullptr;
    capturing = false;
    ripples.clear();
}

bool Title::ensureCaptureImage()
{
    if (!engine)
        return false;
    int width = 0;
    int height = 0;
    engine->getLogicalSize(width, height);
    return ensureCaptureImage(width, height);
}

bool Title::ensureCaptureImage(int width, int height)
{
    if (!engine || width <= 0 || height <= 0)
        return false;
    if (captureImage && captureWidth == width && captureHeight == height)
        return true;
    // Made once per logical size: a new screen size needs a new picture.
    captureImage = engine->createRenderTargetImage(width, height);
    if (!captureImage) {
        captureWidth = 0;
        captureHeight = 0;
        return false;
    }
    engine->setImageAlpha(captureImage, 255);
    captureWidth = width;
    captureHeight = height;
    return true;
}

void Title::pruneRipples()
{
    const std::uint64_t now = time();
    std::erase_if(ripples, [now](const RippleRecord& ripple) {
        const bool live = ripple.duration != 0 && (now < ripple.startTime || now - ripple.startTime < ripple.duration);
        return !live;
    });
}

Rect Title::contentRect() const
{
    const int contentWidth = designWidth < 1 ? w : designWidth;
    const int contentHeight = designHeight < 1 ? h : designHeight;
    Rect fitted = fitRect(contentWidth, contentHeight, w, h);
    if (fitted.w < 1 || fitted.h < 1)
        return {};
    fitted.x += x;
    fitted.y += y;
    return fitted;
}

bool Title::beginClip()
{
    if (!fadeMirroredBars || !ensureCaptureImage())
        return false;
    savedTarget = engine->getRenderTarget();
    if (!engine->setRenderTarget(captureImage)) {
        savedTarget = nullptr;
        return false;
    }
    engine->renderClear(0, 0, 0, 0);
    capturing = true;
    return true;
}

void Title::draw()
{
    if (!capturing) {
        ConfigDrivenPanel::draw();
        return;
    }
    // The bars belong to the final picture, not to the capture.
    const bool bars = fadeMirroredBars;
    fadeMirroredBars = false;
    ConfigDrivenPanel::draw();
    fadeMirroredBars = bars;
}

bool Title::isOutsideClip(const std::shared_ptr<Element>& child)
{
    if (!child)
        return false;
    const Element* drawn = child.get();
    if (drawn == loadingFadeMask.get() || drawn == notice.get() || drawn == resourceListButton.get())
        return true;
    return dynamic_cast<const SaveLoad*>(drawn) != nullptr;
}

void Title::endClip(bool completed)
{
    if (!capturing)
        return;
    capturing = false;
    SDL_Texture* const previous = savedTarget;
    savedTarget = nullptr;
    if (!engine->restoreRenderTarget(previous, captureImage) || !completed)
        return;
    const Rect content = contentRect();
    if (content.w < 1 || content.h < 1)
        return;
    pruneRipples();
    // The capture has the logical size, so the content's screen rectangle is
    // also its place in the capture; the engine fits it into the title and
    // fills the rest with its mirrored edges.
    engine->renderRippleDistortion(captureImage, content, Rect{x, y, w, h}, true, 255, time(),
                                   ripples.empty() ? nullptr : &ripples);
}

void Title::onPointerEvent(const AEvent& event)
{
    const bool leftClick = event.type == AEventType::MouseButtonDown && event.id == title_ripple_detail::kLeftButton;
    if (!leftClick && event.type != AEventType::FingerDown)
        return;
    // In 64 bits: the title's rectangle comes from a pack file.
    const std::int64_t offsetX = std::int64_t{event.x} - x;
    const std::int64_t offsetY = std::int64_t{event.y} - y;
    if (w < 1 || h < 1 || offsetX < 0 || offsetY < 0 || offsetX >= w || offsetY >= h)
        return;
    RippleRecord ripple;
    ripple.x = title_ripple_detail::fractionOf(offsetX, w);
    ripple.y = title_ripple_detail::fractionOf(offsetY, h);
    ripple.startTime = time();
    ripple.duration = kRippleMs;
    pruneRipples();
    if (ripples.size() < kMaxRipples)
        ripples.push_back(ripple);
    // Not consumed: the button under the point still gets its press.
}
