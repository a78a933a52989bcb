/*
 * Starts the updater and other programs as child processes, alone or under strace, and collects
 * how they ended and what they wrote. RunningProgram does the fork and exec for every launch.
 * runUpdater and runUpdaterTraced wait for the end at once, whereas ProbeWatch keeps the program
 * going and reads strace's trace from a pipe meanwhile. A program that is never waited for is
 * killed when its RunningProgram is destroyed.
 */
#include "program/UpdaterProcess.h"

#include "ReleaseFixture.h"
#include "TempDir.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace fs = std::filesystem;

namespace UpdaterTest {

namespace {
// Returns the first PATH entry that holds an executable of this name, needed because execve does
// no search itself. An empty entry, as in "/a::/b", yields the bare name and so means the current
// folder.
std::optional<fs::path> findInPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const fs::path candidate = fs::path(rest.substr(0, colon)) / name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return std::nullopt;
}

// The test's environment, with the sanitizer's leak check off when a tracer
// holds the program.
std::vector<std::string> childEnvironment(bool underTracer)
{
    std::vector<std::string> environment;
    std::string sanitizerOptions;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text = *entry;
        if (text.starts_with("ASAN_OPTIONS="))
            sanitizerOptions = text.substr(std::strlen("ASAN_OPTIONS="));
        else
            environment.emplace_back(text);
    }
    // Options are separated by colons and a later one wins, so "detect_leaks=1" becomes
    // "detect_leaks=1:detect_leaks=0" and the check is off.
    if (underTracer)
        sanitizerOptions += sanitizerOptions.empty() ? "detect_leaks=0" : ":detect_leaks=0";
    if (!sanitizerOptions.empty())
        environment.push_back("ASAN_OPTIONS=" + sanitizerOptions);
    return environment;
}

// The pointers lead into the strings' own buffers, so `texts` must outlive the result and stay
// unchanged. The closing null is how execve finds the end of the list.
std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The order matters: strace reads its own options up to the first word that is not one, takes that
// as the program and passes the rest on to it.
std::vector<std::string> tracedArguments(const std::vector<std::string>& straceOptions,
                                         const std::vector<std::string>& arguments)
{
    std::vector<std::string> all{findInPath("strace").value_or("strace").string()};
    all.insert(all.end(), straceOptions.begin(), straceOptions.end());
    all.push_back(updaterProgram().string());
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

// With -f and an output file strace begins each line with the process id, so "4711 kill(4242, 0) =
// 0" gives 4711. A line that does not start with a number gives 0.
pid_t leadingPid(std::string_view line)
{
    pid_t pid = 0;
    std::from_chars(line.data(), line.data() + line.size(), pid);
    return pid;
}
}  // namespace

RunningProgram::RunningProgram(const ProgramLaunch& launch, const fs::path& folder)
{
    // The counter gives every launch its own file names, so programs sharing a folder do not
    // overwrite each other's output.
    static int launches = 0;
    const std::string name = "program-" + std::to_string(++launches);
    outputFile_ = folder / (name + ".out");
    errorFile_ = folder / (name + ".err");

    // All strings and pointer lists are built before the fork. The child then makes only system
    // calls, since allocating there could hang on a lock that another thread held at the fork.
    std::vector<std::string> arguments = launch.arguments;
    std::vector<std::string> environment = childEnvironment(launch.underTracer);
    const std::vector<char*> argv = pointersTo(arguments);
    const std::vector<char*> envp = pointersTo(environment);
    const std::string output = outputFile_.string();
    const std::string errors = errorFile_.string();

    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Exit code 126 stands for a failed set-up and 127 for a failed execve. _exit skips exit
        // handlers and buffered output that the child has copied from the test.
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(126);
        // Drops close-on-exec in the child's copy of the descriptor only, so this one program
        // keeps it while the test's own copy stays marked.
        if (launch.passedDescriptor >= 0)
            ::fcntl(launch.passedDescriptor, F_SETFD, 0);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

RunningProgram::~RunningProgram()
{
    // The id is positive only until wait() has collected the child, so this ends programs that a
    // failed assertion left running and leaves no zombie.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

ProgramOutcome RunningProgram::wait()
{
    ProgramOutcome outcome;
    int status = 0;
    pid_t ended = 0;
    do {
        ended = ::waitpid(pid_, &status, 0);
    } while (ended < 0 && errno == EINTR);
    // The id may be reused once the child is collected, so the destructor must not signal it. Call
    // wait() once per object, since waitpid takes -1 to mean any child.
    pid_ = -1;
    if (WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    // strace ends itself with the signal that ended the program, or reports
    // it as 128 plus the signal.
    outcome.killed = (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) || outcome.exitCode == 128 + SIGKILL;
    // Files can be read at once even if a game started by the updater still holds them open;
    // reading a pipe to its end would wait for that game.
    outcome.output = readWholeFile(outputFile_);
    outcome.errors = readWholeFile(errorFile_);
    return outcome;
}

fs::path updaterProgram()
{
    return VESKARA_UPDATER_PROGRAM;
}

std::vector<std::string> updaterArguments(const fs::path& root, pid_t waitPid, const std::vector<std::string>& handedOn)
{
    std::vector<std::string> arguments{"--release-root", root.string(), "--target", "linux", "--wait-pid",
                                       std::to_string(waitPid)};
    if (!handedOn.empty()) {
        arguments.emplace_back("--");
        arguments.insert(arguments.end(), handedOn.begin(), handedOn.end());
    }
    return arguments;
}

ProgramOutcome runUpdater(const std::vector<std::string>& arguments, const fs::path& folder)
{
    ProgramLaunch launch;
    launch.arguments.push_back(updaterProgram().string());
    launch.arguments.insert(launch.arguments.end(), arguments.begin(), arguments.end());
    RunningProgram program(launch, folder);
    return program.wait();
}

std::optional<std::string> straceUnusable()
{
    // The check runs once per test program and later calls get the stored answer. It traces
    // /bin/true because strace can be installed and still be refused ptrace.
    static const std::optional<std::string> reason = []() -> std::optional<std::string> {
        if (!findInPath("strace"))
            return "strace is not installed";
        const TestSupport::TempDir folder;
        ProgramLaunch launch{{findInPath("strace")->string(), "-o", "/dev/null", "/bin/true"}};
        RunningProgram probe(launch, folder.path());
        const ProgramOutcome outcome = probe.wait();
        if (outcome.exitCode != 0)
            return "strace cannot trace here (ptrace refused?): " + outcome.errors;
        return std::nullopt;
    }();
    return reason;
}

ProgramOutcome runUpdaterTraced(const std::vector<std::string>& straceOptions,
                                const std::vector<std::string>& arguments, const fs::path& folder)
{
    // The trace goes to /dev/null and -qq silences strace's notices, because strace shares its
    // standard error with the updater and the tests compare that text exactly.
    std::vector<std::string> options{"-f", "-qq", "-o", "/dev/null"};
    options.insert(options.end(), straceOptions.begin(), straceOptions.end());
    ProgramLaunch launch{tracedArguments(options, arguments), true};
    RunningProgram program(launch, folder);
    return program.wait();
}

ProbeWatch::ProbeWatch(const std::vector<std::string>& arguments, const fs::path& folder,
                       std::optional<std::string> runAsUser)
{
    int ends[2];
    // Close-on-exec keeps both ends out of unrelated children, where a stray write end would hold
    // the trace open.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    readFd_ = ends[0];
    // Only kill calls are traced and signal lines are left out. The /dev/fd path lets strace open
    // the pipe end it inherits under the same number.
    std::vector<std::string> options{"-f", "-qq", "-e", "signal=none", "-e", "trace=kill",
                                     "-o", "/dev/fd/" + std::to_string(ends[1])};
    if (runAsUser) {
        options.emplace_back("-u");
        options.push_back(*runAsUser);
    }
    ProgramLaunch launch{tracedArguments(options, arguments), true, ends[1]};
    // The write end must be open until the fork and closed in the test right after it: readLine
    // sees the end of the trace only when no writer is left.
    program_.emplace(launch, folder);
    ::close(ends[1]);
}

ProbeWatch::~ProbeWatch()
{
    // Killing strace alone could leave the updater running, so the updater is killed first. Its id
    // is known only after sawProbes has matched a probe.
    if (updaterPid_ > 0)
        ::kill(updaterPid_, SIGKILL);
    program_.reset();
    ::close(readFd_);
}

// Blocks until a whole line has arrived. One read may bring half a line or several, so the surplus
// waits in pending_ for the next call. At the end of the trace an unfinished last line is dropped
// and the result is false.
bool ProbeWatch::readLine(std::string& line)
{
    for (;;) {
        const auto newline = pending_.find('\n');
        if (newline != std::string::npos) {
            line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            trace_ += line + "\n";
            return true;
        }
        char buffer[512];
        const ssize_t got = ::read(readFd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

bool ProbeWatch::sawProbes(pid_t probed, int count, const std::string& answer)
{
    // The opening parenthesis and the comma pin the whole number, so a search for process 1 does
    // not match "kill(11, 0)".
    const std::string call = "kill(" + std::to_string(probed) + ", 0)";
    for (int seen = 0; seen < count;) {
        std::string line;
        if (!readLine(line))
            return false;
        if (line.find(call) == std::string::npos)
            continue;
        // The text after the last "= " is the result. Success must be exactly "0", while "-1 EPERM
        // (Operation not permitted)" is matched by its start because strace adds the description.
        const auto equals = line.rfind("= ");
        const std::string result = equals == std::string::npos ? "" : line.substr(equals + 2);
        if (!(answer == "0" ? result == "0" : result.starts_with("-1 " + answer)))
            return false;
        updaterPid_ = leadingPid(line);
        ++seen;
    }
    return true;
}

}  // namespace UpdaterTest
