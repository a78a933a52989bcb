/*
 * Replaces the live updater with the staged one and starts it as a child process.
 * installStagedUpdater writes a sibling file and renames it into place, so it has to run before
 * startProgramUpdater if the new updater is to be the one started. Restart options are kept in one
 * process-wide list, which must be set before the start because the argument list is built from it
 * then. The start reports its outcome through a pipe that closes by itself when exec succeeds.
 */
#include "resourceselect/programupdate/UpdaterLaunch.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace updater_launch_detail {

// A function-local static, built on first use. No lock guards it, so setting the options must not
// overlap with a start that reads them.
std::vector<std::string>& restartOptions()
{
    static std::vector<std::string> options;
    return options;
}

bool isPlain(const fs::path& path, fs::file_type type)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() == type && !error;
}

// Creates the folder when it is missing; an existing one must be a real folder.
bool ensureFolder(const fs::path& path)
{
    std::error_code error;
    const fs::file_type type = fs::symlink_status(path, error).type();
    // Checked before the error, because looking up a missing path may set the error as well; it is
    // cleared so that only the creation's result counts.
    if (type == fs::file_type::not_found) {
        error.clear();
        fs::create_directory(path, error);
        return !error && isPlain(path, fs::file_type::directory);
    }
    return !error && type == fs::file_type::directory;
}

// A missing entry, or a regular file (removed first when `remove`).
bool clearForFile(const fs::path& path, bool remove)
{
    std::error_code error;
    const fs::file_type type = fs::symlink_status(path, error).type();
    if (type == fs::file_type::not_found)
        return true;
    if (error || type != fs::file_type::regular)
        return false;
    return !remove || (fs::remove(path, error) && !error);
}

// The staged updater, read without following a link, into a new file.
bool copyWithoutLinks(const fs::path& from, const fs::path& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return false;
    // O_EXCL makes the open fail if anything already has this name, which is why the caller clears
    // the path first. The mode stays private to the owner until installStagedUpdater widens it.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero is the end of the file and a good copy; a negative count is a read error.
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        // A write may take less than it was given: if 40000 of 65536 bytes go out, the next round
        // writes the remaining 25536 from offset 40000.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                ok = false;
                break;
            }
            done += put;
        }
        if (!ok)
            break;
    }
    ::close(in);
    // The call stands left of "&& ok" so that it runs after a failed copy too; for the close
    // below, this keeps the descriptor from leaking.
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    return ok;
}

// Every descriptor from 3 up closes on exec; the bound is read before the fork.
void markDescriptorsCloseOnExec(int bound)
{
#ifdef SYS_close_range
    // Covers the whole range in one call; the loop below is the fallback when the kernel refuses
    // it.
    if (::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC) == 0)
        return;
#endif
    // Numbers that are not open just make fcntl fail, which is harmless, so the result is ignored.
    for (int descriptor = 3; descriptor < bound; ++descriptor)
        ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
}

}  // namespace updater_launch_detail

void setProgramRestartOptions(std::vector<std::string> options)
{
    updater_launch_detail::restartOptions() = std::move(options);
}

bool installStagedUpdater(const ProgramUpdateLayout& layout)
{
    namespace detail = updater_launch_detail;
    // Folders are made one level at a time, parent first, since create_directory does not create
    // missing parents.
    if (!detail::isPlain(layout.stagedUpdater, fs::file_type::regular) ||
        !detail::isPlain(layout.binDirectory, fs::file_type::directory) ||
        !detail::ensureFolder(layout.binDirectory / "updater") || !detail::ensureFolder(layout.liveUpdater.parent_path()))
        return false;
    // Checks without removing: the old updater stays usable until the rename replaces it.
    if (!detail::clearForFile(layout.liveUpdater, false))
        return false;
    fs::path next = layout.liveUpdater;
    next += ".next";
    if (!detail::clearForFile(next, true) || !detail::copyWithoutLinks(layout.stagedUpdater, next))
        return false;
    std::error_code error;
    // Sets the exact mode, which the process's umask could have narrowed at creation.
    fs::permissions(next, fs::perms(0755), fs::perm_options::replace, error);
    // Both names are in one folder, so the rename swaps the file in a single step and the live
    // path holds either the old updater or the complete new one.
    if (!error)
        fs::rename(next, layout.liveUpdater, error);
    if (error) {
        fs::remove(next, error);
        return false;
    }
    return detail::isPlain(layout.liveUpdater, fs::file_type::regular);
}

bool startProgramUpdater(const ProgramUpdateLayout& layout)
{
    // Everything the child needs is made before the fork: it allocates nothing.
    const std::string program = layout.liveUpdater.native();
    const std::string root = layout.releaseRoot.native();
    // Taken before the fork, so it names this process and not the child.
    const std::string pid = std::to_string(::getpid());
    // The entries point into the strings above, the layout and the restart list, so those must
    // stay unchanged until the fork. The casts only satisfy execv's signature.
    std::vector<char*> arguments = {const_cast<char*>(program.c_str()), const_cast<char*>("--release-root"),
                                    const_cast<char*>(root.c_str()),    const_cast<char*>("--target"),
                                    const_cast<char*>(layout.target.c_str()), const_cast<char*>("--wait-pid"),
                                    const_cast<char*>(pid.c_str())};
    const std::vector<std::string>& restart = updater_launch_detail::restartOptions();
    if (!restart.empty()) {
        arguments.push_back(const_cast<char*>("--"));
        for (const std::string& option : restart)
            arguments.push_back(const_cast<char*>(option.c_str()));
    }
    arguments.push_back(nullptr);
    rlimit limit{};
    // Caps the fallback loop: a limit of 1024 gives 1024, while an unlimited or larger one gives
    // 65536.
    const int bound = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                          ? static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536))
                          : 65536;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    if (child == 0) {
        ::close(ends[0]);
        // Marking, unlike closing, leaves the pipe's write end usable for reporting a failed exec.
        updater_launch_detail::markDescriptorsCloseOnExec(bound);
        ::execv(arguments[0], arguments.data());
        const int failure = errno;
        [[maybe_unused]] const ssize_t written = ::write(ends[1], &failure, sizeof failure);
        ::_exit(127);
    }
    ::close(ends[1]);
    int failure = 0;
    ssize_t got = 0;
    // The parent's write end is closed by now; otherwise this read would wait forever after a
    // successful exec. End of file gives 0, a failed exec gives the errno bytes.
    do {
        got = ::read(ends[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    ::close(ends[0]);
    if (got == 0)
        return true;
    int status = 0;
    // The child is exiting after its failed exec; waiting here keeps it from remaining as a
    // zombie.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
}
