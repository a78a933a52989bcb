/*
 * Feeds one file on disk to libzip through a callback source. The factory allocates a state object
 * that libzip hands back with each command; dispatch routes the command, and the free command
 * deletes the state. An open must come before the reads, because it sets the descriptor and
 * restarts the delivered count they are measured by. A failure in opening or reading goes through
 * fail, which keeps the error for the library's later error command and also raises the caller's
 * flag.
 */
#include "platform/zip/ZipFileSource.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace Zip {

namespace {

// One hook serves all sources of the process, so both its setter and its readers take the mutex.
struct ReadHookSlot {
    std::mutex mutex;
    std::function<void(std::string_view, uint64_t)> hook;
};

ReadHookSlot& readHookSlot()
{
    static ReadHookSlot slot;
    return slot;
}

void runReadHook(const std::string& path, uint64_t offset)
{
    // The hook is copied under the lock and called after it is released, so a hook that sets or
    // removes the hook does not deadlock on the mutex.
    std::function<void(std::string_view, uint64_t)> hook;
    {
        ReadHookSlot& slot = readHookSlot();
        const std::lock_guard lock(slot.mutex);
        hook = slot.hook;
    }
    if (hook)
        hook(path, offset);
}

struct FileSourceState {
    ExportedFile file;
    // Points at the caller's own flag, which must outlive the source. It is only ever raised here,
    // so the caller has to start it at false.
    bool* failed = nullptr;
    int descriptor = -1;
    uint64_t delivered = 0;
    zip_error_t error{};

    void closeFile()
    {
        if (descriptor >= 0)
            ::close(descriptor);
        // Back to -1, so a second close, or a free after a close, does not close a descriptor
        // number that has since been reused.
        descriptor = -1;
    }
    zip_int64_t fail(int zipError, int systemError)
    {
        *failed = true;
        zip_error_set(&error, zipError, systemError);
        return -1;
    }
};

// The checked file itself: opened without following a link, and still the
// same regular file of the same size.
zip_int64_t openFile(FileSourceState& state)
{
    // A repeated open starts over: the old descriptor is released and the count returns to 0 along
    // with the new file position.
    state.closeFile();
    state.delivered = 0;
    // O_NONBLOCK keeps the open from hanging if a FIFO now stands at the path; the regular-file
    // test below then refuses it. O_NOFOLLOW makes the open fail when the last path component is a
    // symbolic link.
    state.descriptor = ::open(state.file.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (state.descriptor < 0)
        return state.fail(ZIP_ER_OPEN, errno);
    // The checks use the open descriptor and not the path, so what is compared is what will be
    // read, even if the path is replaced in between.
    struct stat info {};
    if (::fstat(state.descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_dev) != state.file.device ||
        static_cast<uint64_t>(info.st_ino) != state.file.inode ||
        static_cast<uint64_t>(info.st_size) != state.file.size)
        return state.fail(ZIP_ER_CHANGED, 0);
    return 0;
}

zip_int64_t readFile(FileSourceState& state, void* data, zip_uint64_t length)
{
    runReadHook(state.file.path, state.delivered);
    // An empty file comes here on its first read, with 0 of 0 bytes delivered.
    if (state.delivered == state.file.size) {
        // The end must be the end: a byte more means the file grew.
        char extra = 0;
        const ssize_t got = ::read(state.descriptor, &extra, 1);
        if (got != 0)
            return state.fail(got < 0 ? ZIP_ER_READ : ZIP_ER_CHANGED, got < 0 ? errno : 0);
        return 0;
    }
    // Never asks past the checked size: with 10000 bytes, 8192 delivered and room for 8192, it
    // asks for 1808. Growth is left for the end test above to find.
    const uint64_t wanted = std::min<uint64_t>(length, state.file.size - state.delivered);
    ssize_t got = -1;
    do {
        got = ::read(state.descriptor, data, static_cast<size_t>(wanted));
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return state.fail(ZIP_ER_READ, errno);
    if (got == 0)
        return state.fail(ZIP_ER_CHANGED, 0);  // shrank
    // A short read is fine: the count and the descriptor's position advance together, so the next
    // call goes on from there.
    state.delivered += static_cast<uint64_t>(got);
    return got;
}

zip_int64_t dispatch(FileSourceState& state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    switch (command) {
    case ZIP_SOURCE_OPEN:
        return openFile(state);
    case ZIP_SOURCE_READ:
        return readFile(state, data, length);
    case ZIP_SOURCE_CLOSE:
        state.closeFile();
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &state.error);
        if (!stat)
            return -1;
        zip_stat_init(stat);
        stat->valid = ZIP_STAT_SIZE;
        stat->size = state.file.size;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&state.error, data, length);
    case ZIP_SOURCE_FREE:
        state.closeFile();
        zip_error_fini(&state.error);
        // The state is gone after this line, so nothing that runs later for this command may touch
        // it.
        delete &state;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Seeking is not offered, so the library can only read the file from front to back. The -1
        // ends the argument list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&state.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Called from the zip library's C code: nothing may be thrown through it.
zip_int64_t fileSourceCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto& state = *static_cast<FileSourceState*>(userdata);
    try {
        return dispatch(state, data, length, command);
    } catch (const std::exception&) {
        return state.fail(ZIP_ER_INTERNAL, 0);
    }
}

}  // namespace

zip_source_t* createExportedFileSource(zip_t* archive, const ExportedFile& file, bool& failed)
{
    auto* state = new FileSourceState{file, &failed};
    zip_error_init(&state->error);
    zip_source_t* source = zip_source_function(archive, fileSourceCallback, state);
    // Without a source nobody will send the free command, so the state is released here. On
    // success the source owns it until that command.
    if (!source) {
        zip_error_fini(&state->error);
        delete state;
    }
    return source;
}

void setExportedFileReadHookForTesting(std::function<void(std::string_view path, uint64_t offset)> hook)
{
    ReadHookSlot& slot = readHookSlot();
    const std::lock_guard lock(slot.mutex);
    slot.hook = std::move(hook);
}

}  // namespace Zip
