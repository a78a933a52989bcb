#pragma once

#include <cstdint>
#include <functional>

class Engine;

// The one frame shown while the resource manager scans the packs: drawn
// with the engine directly (no element tree exists yet) and presented once.
namespace ResourceScanScreen {

inline constexpr std::uint8_t kFill[3] = {18, 14, 12};
inline constexpr const char* kTitleText = "VESK";
inline constexpr int kTitleSize = 32;
inline constexpr std::uint32_t kTitleColour = 0xFFD8B870u;
inline constexpr int kTitleOffset = -56;  // from the screen's middle row
inline constexpr const char* kMessageText = "正在加载资源…";
inline constexpr int kMessageSize = 24;
inline constexpr std::uint32_t kMessageColour = 0xFFF1E5CCu;
inline constexpr int kMessageOffset = 12;
inline constexpr std::uint32_t kBackgroundWaitMs = 16;

enum class Outcome {
    Shown,  // presented, or not shown at all (another thread, a quit already requested)
    Quit,   // the window was closed or the program must quit
};

// Draws the screen into the current target.
void draw(Engine& engine);

// Waits for a drawable foreground frame, then draws and presents it.
Outcome show(Engine& engine);

// Tests: called at the start of every attempt, before the frame is prepared.
using AttemptHook = std::function<void(int attempt)>;
void setAttemptHookForTesting(AttemptHook hook);

}  // namespace ResourceScanScreen
