/*
 * Starts the built program as a child process and gathers its exit status and output for the
 * tests. Both ways of running it let spawnProgram send the two output streams to files in a
 * temporary directory, reap the child with waitpid and pass the status to collect, which reads the
 * files back. runProgramUntilLogged adds a polling loop that watches a log, sends a signal and
 * enforces a deadline. The directory has to outlive the child and the call to collect, so it is a
 * local of the running function.
 */
#include "ProgramRun.h"

#include "TempDir.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace GameTestSupport {
namespace program_run_detail {

// The test program's environment with `extra` laid over it.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> merged;
    // The name keeps its '=', so "PATH=" does not match "PATHS=". An entry without '=' gives an
    // empty name, because npos + 1 wraps to 0.
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text(*entry);
        bool replaced = false;
        for (const std::string& added : extra)
            replaced = replaced || nameOf(added) == nameOf(text);
        if (!replaced)
            merged.push_back(text);
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

std::vector<char*> pointersOf(std::vector<std::string>& texts)
{
    // The pointers lead into the strings themselves, so `texts` must neither change nor go away
    // while they are in use. The null pointer at the end tells posix_spawn where the list stops.
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts the program with its output going to files in `outputs`; 0 when it did not start.
pid_t spawnProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                   const TestSupport::TempDir& outputs)
{
    const std::string outPath = (outputs / "out").string();
    const std::string errPath = (outputs / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // argv and envp need writable char pointers, so they point into local copies that live until
    // posix_spawn has returned.
    std::vector<std::string> argumentTexts = arguments;
    std::vector<std::string> environmentTexts = mergedEnvironment(environment);
    std::vector<char*> argv = pointersOf(argumentTexts);
    std::vector<char*> envp = pointersOf(environmentTexts);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, VESKARA_PROGRAM_PATH, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

ProgramResult collect(int wstatus, const TestSupport::TempDir& outputs)
{
    ProgramResult result;
    // A program ended by a signal has no exit code, so status keeps its -1.
    if (WIFEXITED(wstatus))
        result.status = WEXITSTATUS(wstatus);
    result.out = outputs.readFile("out");
    result.err = outputs.readFile("err");
    return result;
}

bool fileHolds(const std::filesystem::path& path, const std::string& text)
{
    // A log that does not exist yet reads as empty, so a non-empty text is not found and the
    // caller polls again.
    std::ifstream in(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    return content.find(text) != std::string::npos;
}

}  // namespace program_run_detail

ProgramResult runProgram(const std::vector<std::string>& arguments)
{
    return runProgram(arguments, {});
}

ProgramResult runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    TestSupport::TempDir outputs;
    const pid_t pid = program_run_detail::spawnProgram(arguments, environment, outputs);
    if (pid == 0)
        return {};
    int wstatus = 0;
    // Waits again when a signal interrupts waitpid.
    while (waitpid(pid, &wstatus, 0) < 0) {
    }
    return program_run_detail::collect(wstatus, outputs);
}

ProgramResult runProgramUntilLogged(const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& environment, const std::filesystem::path& logPath,
                                    const std::string& readyText, int timeoutMs, int signalNumber)
{
    using Clock = std::chrono::steady_clock;
    TestSupport::TempDir outputs;
    const pid_t pid = program_run_detail::spawnProgram(arguments, environment, outputs);
    if (pid == 0)
        return {};
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int wstatus = 0;
    bool signalled = false;
    for (;;) {
        // WNOHANG gives 0 while the child still runs. Asking before the deadline check lets a
        // program that has just ended keep its own status.
        const pid_t ended = waitpid(pid, &wstatus, WNOHANG);
        if (ended == pid)
            return program_run_detail::collect(wstatus, outputs);
        const auto now = Clock::now();
        if (now > deadline) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &wstatus, 0) < 0) {
            }
            return program_run_detail::collect(wstatus, outputs);
        }
        // The text stays in the log, so the flag keeps the next poll from sending a second signal.
        // The deadline set at the start also covers the time the program takes to end.
        if (!signalled && program_run_detail::fileHolds(logPath, readyText)) {
            kill(pid, signalNumber);
            signalled = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace GameTestSupport
