#include "updater/ProgramStart.h"

#include "updater/ResumingSleep.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace ProgramUpdater {

namespace {
constexpr int kStartPolls = 30;
constexpr std::chrono::milliseconds kStartPollInterval{100};
// Where closing a descriptor range is not offered, descriptors are closed
// one by one up to the limit, and not beyond this many.
constexpr long kMaxDescriptorsClosedOneByOne = 65536;

std::function<void()>& installedStartPollObserver()
{
    static std::function<void()> observer;
    return observer;
}

void closePipe(const int ends[2])
{
    ::close(ends[0]);
    ::close(ends[1]);
}

void closeDescriptorRange(unsigned first, unsigned last)
{
    if (first > last || ::close_range(first, last, 0) == 0)
        return;
    rlimit limit{};
    long end = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < RLIM_INFINITY
                   ? static_cast<long>(limit.rlim_cur)
                   : kMaxDescriptorsClosedOneByOne;
    if (end > kMaxDescriptorsClosedOneByOne)
        end = kMaxDescriptorsClosedOneByOne;
    for (long fd = first; fd < end && fd <= static_cast<long>(last); ++fd)
        ::close(static_cast<int>(fd));
}

// Runs in the child between fork and exec: only calls that are safe there.
[[noreturn]] void failChild(int reportFd)
{
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(reportFd, &error, sizeof error);
    ::_exit(127);
}

[[noreturn]] void runChild(const int ends[2], const char* workingDirectory, char* const argv[])
{
    ::close(ends[0]);
    // The game's own descriptors reached the updater; the restarted game
    // must not inherit them again.
    const auto reportFd = static_cast<unsigned>(ends[1]);
    if (reportFd > 3)
        closeDescriptorRange(3, reportFd - 1);
    closeDescriptorRange(reportFd < 3 ? 3 : reportFd + 1, UINT_MAX);
    if (::chdir(workingDirectory) != 0)
        failChild(ends[1]);
    ::execv(argv[0], argv);
    failChild(ends[1]);
}

enum class ChildReport { ImageReplaced, Failed, Unreadable };

// Whatever the child sends means it could not change folder or execute; end
// of file means its image was replaced (the write end closed on exec).
ChildReport readChildReport(int readFd)
{
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(readFd, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return ChildReport::Unreadable;
    return got == 0 ? ChildReport::ImageReplaced : ChildReport::Failed;
}

bool exitCountsAsStarted(int status)
{
    return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 2);
}

bool watchStartedChild(pid_t child)
{
    for (int poll = 1; poll <= kStartPolls; ++poll) {
        if (const auto& observer = installedStartPollObserver())
            observer();
        int status = 0;
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            return exitCountsAsStarted(status);
        if (ended < 0)
            return false;
        if (poll < kStartPolls)
            sleepResuming(kStartPollInterval);
    }
    return true;
}
}  // namespace

void setStartPollObserverForTesting(std::function<void()> observer)
{
    installedStartPollObserver() = std::move(observer);
}

bool startProgram(const fs::path& program, const fs::path& workingDirectory, const std::vector<std::string>& handedOn)
{
    // Everything the child needs is made before the fork.
    std::string programText = program.string();
    const std::string directoryText = workingDirectory.string();
    std::vector<std::string> arguments = handedOn;
    std::vector<char*> argv{programText.data()};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int ends[2];
    if (::pipe(ends) != 0)
        return false;
    if (::fcntl(ends[1], F_SETFD, FD_CLOEXEC) != 0) {
        closePipe(ends);
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        closePipe(ends);
        return false;
    }
    if (child == 0)
        runChild(ends, directoryText.c_str(), argv.data());

    ::close(ends[1]);
    const ChildReport report = readChildReport(ends[0]);
    ::close(ends[0]);
    if (report == ChildReport::Failed) {
        // The child is ending with 127 right after its report; collect it.
        ::waitpid(child, nullptr, 0);
        return false;
    }
    return report == ChildReport::ImageReplaced && watchStartedChild(child);
}

}  // namespace ProgramUpdater
