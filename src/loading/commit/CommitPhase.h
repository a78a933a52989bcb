#pragma once

// How far one owner-thread world commit got. A commit body reports two
// moments through the callables it is handed: "primary started" just before
// it first changes the live world, "primary completed" once the world is
// consistent again. What the body leaves behind tells its owner whether a
// failure touched the world: not at all (0), possibly half way (1), or only
// after the change was complete (2).

#include <cstdint>
#include <functional>

namespace LoadingSteps {

inline constexpr std::int32_t kCommitNotStarted = 0;
inline constexpr std::int32_t kCommitPrimaryStarted = 1;
inline constexpr std::int32_t kCommitPrimaryCompleted = 2;

// The title takes over when the world's loop ends with this, after a failed
// commit discarded the world.
inline constexpr std::uint32_t kReturnToTitleResult = 1;

// The two moments as a body receives them.
using PrimaryStarted = std::function<void()>;
using PrimaryCompleted = std::function<void()>;
// A should-continue check; empty counts as yes.
using ContinueCheck = std::function<bool()>;

// Primary started: 0 becomes 1; 1 and 2 stay, so a late call never moves a
// completed commit back. Returns the phase it found.
std::int32_t markPrimaryStarted(std::int32_t& phase);
// Primary completed: the phase becomes 2 whatever it was.
void markPrimaryCompleted(std::int32_t& phase);

}  // namespace LoadingSteps
