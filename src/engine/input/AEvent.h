#pragma once

#include <cstdint>

// One input event as the element tree sees it: positions are already in
// logical-screen pixels. A plain value, copied into and out of the engine's
// event queue.
struct AEvent {
    std::uint32_t type = 0;  // an AEventType value
    // Kind-dependent: pointer or finger id, key scancode, mouse button,
    // wheel steps (signed, stored two's complement) or logical-size serial.
    std::uint64_t id = 0;
    std::int32_t x = 0;  // logical pixels; -1 outside the logical screen; the width for a size change
    std::int32_t y = 0;
    // Key events: the platform's key-repeat flag. Every other record made by
    // the pump carries 1, the end-of-poll pointer record 0.
    std::uint8_t repeat = 0;
    // 1 only on the pointer record that ends each poll: it keeps hover state
    // current but is no sign that the user did anything.
    std::uint8_t synthetic = 0;

    bool operator==(const AEvent&) const = default;
};

// Event kinds: the platform's own numbers for the events that are passed on,
// plus two engine kinds above them.
namespace AEventType {
inline constexpr std::uint32_t Quit = 256;  // same numbering, never made by the pump
inline constexpr std::uint32_t KeyDown = 768;
inline constexpr std::uint32_t KeyUp = 769;
inline constexpr std::uint32_t MouseMotion = 1024;
inline constexpr std::uint32_t MouseButtonDown = 1025;
inline constexpr std::uint32_t MouseButtonUp = 1026;
inline constexpr std::uint32_t MouseWheel = 1027;
inline constexpr std::uint32_t FingerDown = 1792;
inline constexpr std::uint32_t FingerUp = 1793;
inline constexpr std::uint32_t FingerMotion = 1794;
inline constexpr std::uint32_t FingerCanceled = 1795;
// The logical screen changed size: id = serial, x and y = the new size. The
// receiver acknowledges with Engine::acknowledgeLogicalSize.
inline constexpr std::uint32_t LogicalSizeChanged = 2048;
// The platform asked to quit or the window's close button was pressed.
inline constexpr std::uint32_t CloseRequested = 2049;
}  // namespace AEventType

// The pointer id of the mouse, in every event and every comparison. A finger
// that happens to carry this id is treated as the mouse pointer.
inline constexpr std::uint64_t kMousePointerId = 0xFFFFFFFFu;
