#pragma once

#include <cstdint>
#include <filesystem>

struct LaunchOptions;

// The two roads out of the program entry whose subsystems are still to come.
// Each stands where the real entry will be called and returns the process
// exit status.

// The normal game run: logs that the start-up is not built and returns 0.
int32_t runGame(const LaunchOptions& options);

// Editor-run mode: reports on standard error that it is not available and
// returns 68, editor-run's status for a failure before any scene runs.
int32_t runEditorRunEntry(const std::filesystem::path& descriptor);
