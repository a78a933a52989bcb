#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The fixed list of the program's UI surfaces: every screen, window and
// overlay that can take input, with the attributes their owners read. The
// menu controller reads the input class when it routes the mouse wheel.
using UISurfaceId = std::int64_t;

struct UISurfaceDescriptor {
    UISurfaceId id = 0;  // equal to the row index
    std::string_view name;
    // Attribute 2 is the input class (see UISurfaceInputClass); the others
    // belong to the surfaces' owners.
    std::array<std::int32_t, 8> attributes{};
    std::string_view description;
};

// How a surface takes the mouse wheel.
enum class UISurfaceInputClass : std::int32_t {
    BeforeGame = 0,   // scenes before the game; not routed in game
    Modal = 1,        // takes the wheel before everything else
    Panel = 2,        // takes the wheel under the pointer
    DisplayOnly = 3,  // never takes it
};

inline constexpr UISurfaceId kUISurfaceCount = 39;

// The row of that id; null outside 0 to 38.
const UISurfaceDescriptor* findUISurface(UISurfaceId id);
// The input class of the surface; DisplayOnly for an id outside the list,
// so that a stray id never takes the wheel.
UISurfaceInputClass uiSurfaceInputClass(UISurfaceId id);
