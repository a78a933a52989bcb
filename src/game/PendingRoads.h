#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The roads from the game's start into the pack list: its start-up cache
// clean-up and the scene itself, kept apart so tests can watch the scene.

// The start-up clean-up of the program update's cache: a staged release
// that was not installed does not survive a restart.
void cleanupProgramUpdateCache();

// How the resource selection scene ended.
struct ResourceSelectionResult {
    std::uint32_t flags = 0;  // bit 2: quit
    bool packChosen = false;
};

// Runs the resource selection scene, preselecting `preselectedId`; reports
// its result flags and whether it ended with a pack entered.
ResourceSelectionResult runResourceSelection(const std::string& preselectedId);

// Called with the preselected id each time the selection scene starts, so
// that tests can look at the engine the scene is handed; empty: none.
void setResourceSelectionHookForTesting(std::function<void(const std::string& preselectedId)> hook);
