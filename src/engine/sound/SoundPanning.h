#pragma once

// How loud a track plays and how it sits between the speakers. The listener
// is at (0, 0); positions are in the game's pixels relative to it.
struct TrackGains {
    float gain = 1.0f;
    bool stereo = false;  // left and right apply (positional sounds only)
    float left = 1.0f;
    float right = 1.0f;
};

// gain = volume, for positional sounds times 0.5 / d with d = sqrt(x² + y² +
// 1) (so a sound at the listener plays at half volume), or times 0.0001
// beyond a distance of 5000; negative and not-a-number gains become 0.
// Positional sounds pan by c = x / d: left = sqrt(1 - c), right = sqrt(1 + c),
// so a sound straight ahead plays 1.0 on both sides and the side it comes
// from is louder.
TrackGains computeTrackGains(float volume, bool positional, float x, float y);
