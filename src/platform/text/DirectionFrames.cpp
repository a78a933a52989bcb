/*
 * Picks a frame by integer division, then clamps it: with 32 frames in 8 directions, direction 9
 * wraps to 1 and gives frame 4, or 7 as its last.
 */
#include "DirectionFrames.h"

int directionFrameIndex(int directionCount, int frameCount, int direction, bool last)
{
    if (frameCount <= 0)
        return 0;
    const int directions = directionCount > 0 ? directionCount : 1;
    int d = direction < 0 ? 0 : direction;
    if (d >= directions)
        d %= directions;
    int perDirection = frameCount / directions;
    if (perDirection < 1)
        perDirection = 1;
    const int index = last ? perDirection * (d + 1) - 1 : perDirection * d;
    return index >= frameCount ? frameCount - 1 : index;
}
