/*
 * Wraps SDL cursors in shared handles and picks the animation frame for a given time.
 */
#include "engine/cursor/CursorFrames.h"

#include <climits>

CursorHandle makeCursorHandle(SDL_Cursor* cursor)
{
    if (!cursor)
        return {};
    return CursorHandle(cursor, SDL_DestroyCursor);
}

int selectCursorFrame(std::uint64_t timeMilliseconds, std::int32_t interval, std::size_t frameCount)
{
    if (frameCount == 0 || frameCount > std::size_t(INT_MAX))
        return -1;
    if (interval < 1)
        return 0;
    // 950 ms at interval 100 over 4 frames gives quotient 9, so frame 1.
    const auto quotient = static_cast<std::int32_t>(timeMilliseconds / std::uint64_t(interval));
    const int index = quotient % static_cast<int>(frameCount);
    return index < 0 ? -1 : index;
}
