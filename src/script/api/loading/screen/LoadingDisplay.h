#pragma once

// What the loading screen shows and remembers for the time of one loading
// task: the title with its animated dots, the background picture, the
// clocks that pace and animate it, the window events it holds back from a
// world that is half loaded, and the close and quit requests that reach the
// task's result. The owner of the task's loop builds one record per task
// and lends it to the two loading frames: the frame that runs while the
// worker prepares (LoadingFrame.h) and the keep-alive frame that runs
// during the commit (LoadingDisplayFrame.h). Main thread only.

#include "engine/image/ImageHandle.h"
#include "engine/input/AEvent.h"
#include "platform/tasks/ExclusiveLoadingRunner.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class Engine;

namespace ScriptLoading {

// Frames are presented at least this far apart (about 60 a second), and a
// pass in the background sleeps this long.
inline constexpr std::uint64_t kLoadingFrameMs = 16;
// The title's dots move on once more than this has passed.
inline constexpr std::uint64_t kTitleStepMs = 100;
// The title's top-left corner, from the right and bottom edges of the
// logical screen.
inline constexpr int kTitleFromRight = 320;
inline constexpr int kTitleFromBottom = 70;
inline constexpr int kTitleFontSize = 50;
inline constexpr std::uint32_t kTitleColour = 0xFFFFFFFFu;

struct LoadingDisplay {
    // The engine the frames draw with; null means Engine::getInstance().
    Engine* engine = nullptr;
    // The task's own step at the start of every frame (its progress); may be empty.
    std::function<void()> progress;
    // None, or four: the title alone and with ".", ".." and "...".
    std::vector<Image> titleImages;
    // Stretched over the whole screen behind the title; may be empty.
    Image background;
    std::size_t titleIndex = 0;
    // Engine milliseconds (Engine::getTicks).
    std::uint64_t lastTitleStep = 0;
    std::uint64_t lastPresent = 0;
    // The latest logical-size change seen while loading, dispatched to the
    // world after the load.
    AEvent pendingSizeChange;
    bool hasPendingSizeChange = false;
    // The task's result as handed over, whose close and quit flags the
    // keep-alive frame also sets; read by the loop after the commit.
    GameLoading::ExclusiveLoadingCompletion completion;

    // Keeps `event` as the pending size change, replacing an earlier one.
    void rememberSizeChange(const AEvent& event);
    // Moves the dots on when there is a title and more than kTitleStepMs
    // passed since the last step; `now` becomes the time of the step.
    void stepTitle(std::uint64_t now);
    // The background stretched over the logical screen, then the current
    // title image at its own size; the caller presents.
    void draw(Engine& frameEngine) const;
};

// The four title images of `title` in white at the title's font size; none
// for an empty title. An image the font cannot make stays empty (nothing is
// drawn for it).
std::vector<Image> makeLoadingTitleImages(Engine& engine, std::string_view title);

// A record for a new task: the engine, the title images, the background and
// the task's progress step, with both clocks starting now.
LoadingDisplay startLoadingDisplay(Engine& engine, std::string_view title, Image background,
                                   std::function<void()> progress);

// How long a frame at `now` sleeps so that presented frames stay at least
// kLoadingFrameMs apart, `lastPresent` being the last present: the rest of
// the interval, or a whole one when the clock has not moved past it (a clock
// that went back must not make the loop spin).
std::uint32_t loadingFramePause(std::uint64_t lastPresent, std::uint64_t now);

}  // namespace ScriptLoading
