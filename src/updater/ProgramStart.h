#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ProgramUpdater {

// Starts `program` as a child process in `workingDirectory`, with the program
// path and then `handedOn` as its arguments and the updater's environment,
// and decides
// whether it started: a failure to change folder or to execute comes back at
// once through a close-on-exec pipe; after that the child is watched for
// about three seconds. Ending with exit code 0 or 2 (the game's exit after
// leaving its first pack choice, and after a quit or a closed window) counts
// as started; another exit code or a signal does not; still running at the
// end counts as started, and the child is left running. The child keeps no
// descriptor of the updater's beyond 0 to 2.
bool startProgram(const std::filesystem::path& program, const std::filesystem::path& workingDirectory,
                  const std::vector<std::string>& handedOn = {});

// Called before each look at the child after it has replaced its image, so
// that tests can count the looks; empty in the program.
void setStartPollObserverForTesting(std::function<void()> observer);

}  // namespace ProgramUpdater
