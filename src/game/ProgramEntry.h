#pragma once

#include <cstdint>

// Everything `main` does: parses the command line and takes one road
// (command-line error, editor-run, resource probe or the game), returning the
// process exit status.
int32_t runProgram(int argc, const char* const* argv);
