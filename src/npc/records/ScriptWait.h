#pragma once

#include <cstdint>

// What ends a script's wait on a character.
namespace ScriptWaitKind {
inline constexpr std::int32_t UntilIdle = 0;
inline constexpr std::int32_t Movement = 1;
inline constexpr std::int32_t UntilOverlayEnds = 2;
}  // namespace ScriptWaitKind

// One running wait; it lives in the waiting call and is linked from the
// character while that call runs.
struct ScriptWaitNode {
    ScriptWaitNode* next = nullptr;  // the wait that was innermost when this one began
    std::int32_t kind = ScriptWaitKind::UntilIdle;
    bool active = true;
};
