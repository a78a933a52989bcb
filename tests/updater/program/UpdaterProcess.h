#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace UpdaterTest {

// Above the largest process id Linux hands out (2^22), yet inside the range
// the updater accepts: a process that is certainly gone.
inline constexpr pid_t kNeverAProcess = 2147483647;

struct ProgramOutcome {
    bool killed = false;  // ended by SIGKILL
    int exitCode = -1;    // when it exited
    std::string output;
    std::string errors;
};

struct ProgramLaunch {
    std::vector<std::string> arguments;  // the program first
    // The leak check of a sanitized program cannot run under strace.
    bool underTracer = false;
    // A descriptor the program receives as it is (strace writes its trace there).
    int passedDescriptor = -1;
    std::optional<std::string> runAsUser;  // strace's -u
};

// A child process of the test whose standard output and error go to files in
// `folder`; its standard input is /dev/null.
class RunningProgram {
public:
    RunningProgram(const ProgramLaunch& launch, const std::filesystem::path& folder);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t pid() const { return pid_; }
    // Waits for the program to end and collects what it wrote.
    ProgramOutcome wait();

private:
    pid_t pid_ = -1;
    std::filesystem::path outputFile_;
    std::filesystem::path errorFile_;
};

std::filesystem::path updaterProgram();

// The updater's three options, then "--" and `handedOn` when there are any.
std::vector<std::string> updaterArguments(const std::filesystem::path& root, pid_t waitPid,
                                          const std::vector<std::string>& handedOn = {});

// Runs the updater with `arguments` (after its name) to its end.
ProgramOutcome runUpdater(const std::vector<std::string>& arguments, const std::filesystem::path& folder);

// Why strace cannot serve the tests here, or nothing when it can.
std::optional<std::string> straceUnusable();

// The updater under strace with `straceOptions`, its trace discarded.
ProgramOutcome runUpdaterTraced(const std::vector<std::string>& straceOptions,
                                const std::vector<std::string>& arguments, const std::filesystem::path& folder);

// The updater under strace, its probes of the waited-for process read as
// they happen.
class ProbeWatch {
public:
    ProbeWatch(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
               std::optional<std::string> runAsUser = std::nullopt);
    ~ProbeWatch();
    ProbeWatch(const ProbeWatch&) = delete;
    ProbeWatch& operator=(const ProbeWatch&) = delete;

    // Reads the trace until the updater has probed `probed` `count` times
    // with every probe giving `answer` ("0" or an error name such as
    // "EPERM"). False when the trace ends or a probe answers otherwise.
    bool sawProbes(pid_t probed, int count, const std::string& answer);
    // The updater's own process id, as the trace names it.
    pid_t updaterPid() const { return updaterPid_; }
    ProgramOutcome wait() { return program_->wait(); }
    const std::string& trace() const { return trace_; }

private:
    bool readLine(std::string& line);

    int readFd_ = -1;
    std::optional<RunningProgram> program_;
    std::string pending_;
    std::string trace_;
    pid_t updaterPid_ = 0;
};

}  // namespace UpdaterTest
