#pragma once

#include "updater/ProcessWait.h"

#include <cstdio>

namespace ProgramUpdater {

// One run of the updater: parse the command line, wait for the game process
// through `watch`, swap the staged release in and restart the game. Returns
// the exit code: 0 done, 1 command line error (the usage text), 2 the game
// cannot be watched, 3 the swap failed (its status). The one line of text
// goes to `errors`; nothing is written anywhere else, and the path the swap
// reports is not printed.
int runUpdater(int argc, const char* const argv[], const ProcessWatch& watch, std::FILE* errors);

}  // namespace ProgramUpdater
