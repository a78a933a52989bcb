#pragma once

#include "engine/image/ImageHandle.h"
#include "ui/components/core/BaseComponent.h"

#include <cstdint>

class ComponentRegistry;

// A full-screen black fade that runs as its own modal loop: fadeOut darkens
// the screen to black, fadeIn brings it back, wait pauses without drawing.
// The mask is drawn by the ordinary draw pass, so its owner keeps it in the
// tree (usually hidden while idle, shown around a fade). Configured by code;
// it reads no INI file.
class FadeMask : public BaseComponent {
public:
    static constexpr std::uint8_t kDefaultMaskPriority = 64;
    static constexpr std::uint64_t kDefaultDurationMs = 1000;

    FadeMask();
    ~FadeMask() override;

    static void registerType(ComponentRegistry& registry);

    // The length of a fade; 0 counts as 1 ms.
    void setDuration(std::uint64_t milliseconds);
    // Runs the fade from clear to black; the run result (0 unless something
    // else set the flags word).
    std::uint32_t fadeOut();
    // Runs the fade from black to clear.
    std::uint32_t fadeIn();
    // A modal pause of `milliseconds` that draws nothing.
    std::uint32_t wait(std::uint64_t milliseconds);

    // Releases the mask image.
    void freeResource() override;
    void enter() override;
    void update() override;
    void draw() override;

    std::uint64_t durationMs = kDefaultDurationMs;
    bool fadingIn = false;  // true: opaque to clear; false: clear to opaque
    std::uint64_t waitMs = 0;
    bool waitMode = false;  // the loop only waits
    bool done = false;      // the fade reached its end
    std::uint64_t startTime = 0;  // element time when the loop entered
    Image mask;                   // 1 x 1 opaque black, stretched over the screen
    std::uint8_t alpha = 0;       // the opacity the mask is drawn with

private:
    void updateFade(std::uint64_t elapsed);
};
