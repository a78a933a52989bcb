#pragma once

// Sprite images hold their frames direction by direction: with d directions
// and f frames, each direction owns f / d consecutive frames (at least one).

// First frame of `direction`'s run, or its last frame when `last` is set.
// A direction count of 0 or less is read as 1; a negative direction is 0 and
// one at or past the count wraps around. Without frames the result is 0; it never
// reaches past the last frame.
int directionFrameIndex(int directionCount, int frameCount, int direction, bool last);
