#pragma once

#include <csignal>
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

// As above, with `environment` ("NAME=value" entries) added to the test
// program's own, replacing a variable of the same name.
ProgramResult runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment);

// Starts the program, waits until the file `logPath` holds `readyText`
// (at most `timeoutMs`), then sends it one `signalNumber` and waits for it.
// A program still running at the deadline is killed; its status is then -1.
ProgramResult runProgramUntilLogged(const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& environment, const std::filesystem::path& logPath,
                                    const std::string& readyText, int timeoutMs, int signalNumber = SIGTERM);

// The usual argument 0.
inline constexpr const char* kProgramName = "veskara";

}  // namespace GameTestSupport
