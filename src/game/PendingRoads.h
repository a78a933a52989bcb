#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The roads out of the program entry and the game's start whose subsystems
// are still to come. Each stands where the real one will be called.

// The start-up clean-up of the program update's download cache; there is no
// program update yet, so nothing to clean.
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
