#pragma once

#include <cstdint>
#include <cstdio>

struct LaunchOptions;

namespace ResourceProbeStatus {
inline constexpr int32_t Reported = 0;
inline constexpr int32_t InitializeFailed = 2;
inline constexpr int32_t IdNotFound = 3;
inline constexpr int32_t SelectionNeeded = 4;
inline constexpr int32_t NoActivePack = 5;
}  // namespace ResourceProbeStatus

// Starts the process-wide resource manager on the options' assets root,
// activates the requested pack, and writes the active pack's identity as
// "Key=value" lines to `out`. Opens no window and starts no engine. A
// failure writes one line to `err`, nothing to `out`, and returns its status.
int32_t runResourceProbe(const LaunchOptions& options, std::FILE* out, std::FILE* err);
