#include "ui/components/fades/FadeMask.h"

#include "engine/Engine.h"
#include "ui/components/core/ComponentRegistry.h"

FadeMask::FadeMask()
{
    setPriority(kDefaultMaskPriority);
    mask = engine->createMask(0, 0, 0, 255);
}

FadeMask::~FadeMask() = default;

void FadeMask::registerType(ComponentRegistry& registry)
{
    registry.registerClass<FadeMask>("FadeMask");
}

void FadeMask::setDuration(std::uint64_t milliseconds)
{
    // Never 0: the fade divides by it.
    durationMs = milliseconds == 0 ? 1 : milliseconds;
}

std::uint32_t FadeMask::fadeOut()
{
    fadingIn = false;
    waitMode = false;
    return run();
}

std::uint32_t FadeMask::fadeIn()
{
    fadingIn = true;
    waitMode = false;
    return run();
}

std::uint32_t FadeMask::wait(std::uint64_t milliseconds)
{
    waitMode = true;
    waitMs = milliseconds;
    return run();
}

void FadeMask::freeResource()
{
    mask.reset();
}

void FadeMask::enter()
{
    done = false;
    startTime = time();
    if (!waitMode)
        alpha = fadingIn ? 255 : 0;
}

void FadeMask::update()
{
    const std::uint64_t elapsed = time() - startTime;
    if (waitMode) {
        // The frame that passes the wait still completes.
        if (elapsed > waitMs)
            running = 0;
        return;
    }
    if (done) {
        // The end alpha was drawn in the previous frame.
        running = 0;
        return;
    }
    updateFade(elapsed);
}

void FadeMask::updateFade(std::uint64_t elapsed)
{
    if (elapsed >= durationMs) {
        done = true;
        alpha = fadingIn ? 0 : 255;
        return;
    }
    // The integer part of the whole product: truncating the fraction first
    // would keep the mask at 0 until the very end.
    const float fraction = static_cast<float>(elapsed) / static_cast<float>(durationMs);
    const auto covered = static_cast<std::uint8_t>(fraction * 255.0f);
    alpha = fadingIn ? static_cast<std::uint8_t>(255 - covered) : covered;
}

void FadeMask::draw()
{
    if (waitMode || !mask)
        return;
    engine->setImageAlpha(mask, alpha);
    engine->renderCopyFill(mask);
}
