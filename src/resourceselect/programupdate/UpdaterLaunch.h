#pragma once

// Hands the program over to the separate updater: the updater of the staged
// release replaces the live one, which is then started with the release
// root, the target and this process's id to wait for. Only a pipe that
// carries a failed start's errno is shared with the child.

#include "resourceselect/programupdate/ProgramUpdateLayout.h"

#include <string>
#include <vector>

// Copies the staged updater over the live one through "<updater>.next"
// (0755), refusing links and anything but regular files on the way.
bool installStagedUpdater(const ProgramUpdateLayout& layout);

// The options the restarted game needs to find the same collection and
// saves ("--assets", "--user-data-root" with absolute paths); the updater
// passes everything after "--" on. Set once at start-up; empty: none.
void setProgramRestartOptions(std::vector<std::string> options);

// Starts the live updater; true once it runs. The child inherits no
// descriptor above 2 and is reaped when its start failed.
bool startProgramUpdater(const ProgramUpdateLayout& layout);
