#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace GameTestSupport {

// What one run of the built program left behind.
struct ProgramResult {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs the built program with exactly these arguments (argument 0
// included, so that tests can choose the program name) and waits for it.
ProgramResult runProgram(const std::vector<std::string>& arguments);

// The usual argument 0.
inline constexpr const char* kProgramName = "veskara";

}  // namespace GameTestSupport
