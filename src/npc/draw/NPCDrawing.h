#pragma once

// Drawing helpers of characters that other character code shares.
#include "engine/sprites/IMPImage.h"

#include <cstdint>
#include <string>

// The eight-way direction index 0..7 of an angle in radians, any size.
std::int32_t directionOfAngle(double angle);

// The signal icon of a positive index: the [SignalIcon] name of the signal
// file, then the decimal index under "asf\signal\"; empty when none loads.
IMPImagePtr loadSignalIcon(std::int32_t index);
