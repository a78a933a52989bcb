#pragma once

#include "engine/image/ImageHandle.h"

#include <SDL3/SDL_mouse.h>

#include <cstdint>
#include <memory>
#include <vector>

// The pack's mouse pointer: an animated sprite turned into cursor frames,
// shown either as system colour cursors (the cursor is enabled) or drawn by
// the engine onto every presented frame (disabled).

// A system cursor; empty means none. Its deleter destroys the cursor.
using CursorHandle = std::shared_ptr<SDL_Cursor>;

// Wraps `cursor` (taking it over); nullptr gives an empty handle.
CursorHandle makeCursorHandle(SDL_Cursor* cursor);

struct CursorFrame {
    std::int32_t hotSpotX = 0;  // the pointer's tip inside the picture
    std::int32_t hotSpotY = 0;
    CursorHandle cursor;  // the colour cursor; may be empty
    Image image;          // the same picture for the engine-drawn cursor; may be empty
};

// What is installed at once.
struct CursorFrameSet {
    std::int32_t interval = 0;  // milliseconds per frame; below 1 the first frame shows still
    std::vector<CursorFrame> frames;
    CursorHandle nativeCursor;  // a cursor the platform animates itself; none on Linux
};

// The engine's cursor state.
struct CursorState {
    bool enabled = true;  // colour cursors; false: the engine draws the frame and hides the system cursor
    std::int32_t interval = 0;
    std::vector<CursorFrame> frames;
    CursorHandle nativeCursor;
    CursorHandle blankCursor;     // transparent, made on the first hide, kept until teardown
    std::int32_t currentIndex = -1;  // the frame set (enabled) or drawn last (disabled); -1 none
    bool hidden = false;
};

// The frame to show at `timeMilliseconds` of engine time: the first frame
// when the interval is below 1, else (time / interval, taken as a 32-bit
// integer) modulo the frame count; -1 without frames or for a quotient that
// wrapped negative.
int selectCursorFrame(std::uint64_t timeMilliseconds, std::int32_t interval, std::size_t frameCount);
