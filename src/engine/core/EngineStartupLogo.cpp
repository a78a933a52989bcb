#include "EngineBase.h"

#include "StartupLogo.h"
#include "Timer.h"

#include <SDL3/SDL_timer.h>

namespace {

// 0xRRGGBB behind the logo.
constexpr std::uint32_t kLogoFillColor = 0x000000;
// A frame that cannot be drawn (hidden window, background) waits about one
// display refresh instead of spinning.
constexpr std::uint32_t kUndrawnFrameDelayMilliseconds = 16;

}  // namespace

void EngineBase::fadeInLogo()
{
    int width = 0;
    int height = 0;
    if (!images_.logo || !getImageSize(images_.logo, width, height))
        return;
    setScreenFillColor((kLogoFillColor >> 16) & 255, (kLogoFillColor >> 8) & 255, kLogoFillColor & 255, 255);
    Timer clock(&rootTimer());
    for (std::uint64_t t = clock.getTime(); t < StartupLogo::kFadeMilliseconds; t = clock.getTime())
        drawSplashFrame(StartupLogo::fadeInAlpha(t));
    drawSplashFrame(255);
    drawSplashFrame(255);
}

void EngineBase::fadeOutLogo()
{
    int width = 0;
    int height = 0;
    if (!images_.logo || !getImageSize(images_.logo, width, height))
        return;
    Timer clock(&rootTimer());
    for (std::uint64_t t = clock.getTime(); t < StartupLogo::kFadeMilliseconds; t = clock.getTime())
        drawSplashFrame(StartupLogo::fadeOutAlpha(t));
    // Leave the screen filled, without the logo.
    if (prepareFrame()) {
        drawScreenFill();
        present();
    }
}

void EngineBase::drawSplashFrame(int alpha)
{
    if (!prepareFrame()) {
        SDL_Delay(kUndrawnFrameDelayMilliseconds);
        return;
    }
    drawScreenFill();
    drawLogo(alpha);
    present();
}

void EngineBase::drawLogo(int alpha)
{
    int width = 0;
    int height = 0;
    if (!getImageSize(images_.logo, width, height))
        return;
    // Still water without ripples: the logo fitted into the screen, centred.
    const Rect wholeLogo{0, 0, width, height};
    const Rect screen{0, 0, logicalWidth_.load(), logicalHeight_.load()};
    renderRippleDistortion(images_.logo, wholeLogo, screen, true, static_cast<std::uint8_t>(alpha), 0, nullptr);
}
