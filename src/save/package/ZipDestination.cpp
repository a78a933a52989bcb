/*
 * Lets libzip write an archive into a temporary file that takes the destination's name only on
 * commit. open creates that file, createSource hands libzip a callback source, and
 * Callback::dispatch turns libzip's commands into positioned writes. A commit renames the file
 * over the destination; without one, discard or the destructor removes it. The object must be
 * opened before the source is used and must outlive it.
 */
#include "ZipDestination.h"

#include "platform/files/writing/DurableSteps.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SavePackage {

namespace {

// Shared by the destinations of this process; with the process id it keeps temporary names apart.
std::atomic<uint32_t> temporaryCounter{0};

void closeDescriptor(int& descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

// Handles short and interrupted writes. With 10 bytes for offset 100 and 4 of them written, the
// next round writes 6 bytes at offset 104.
bool writeAllAt(int descriptor, const char* data, uint64_t size, uint64_t offset)
{
    while (size > 0) {
        const ssize_t done = ::pwrite(descriptor, data, static_cast<size_t>(size), static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        size -= static_cast<uint64_t>(done);
        offset += static_cast<uint64_t>(done);
    }
    return true;
}

}  // namespace

struct ZipDestination::Callback {
    // Stores the error in error_, from which ZIP_SOURCE_ERROR hands it to libzip; -1 signals the
    // failure.
    static zip_int64_t fail(ZipDestination& self, int zipError, int systemError)
    {
        zip_error_set(&self.error_, zipError, systemError);
        return -1;
    }

    static zip_int64_t write(ZipDestination& self, const void* data, zip_uint64_t length)
    {
        if (!writeAllAt(self.file_, static_cast<const char*>(data), length, self.position_))
            return fail(self, ZIP_ER_WRITE, errno);
        self.position_ += length;
        // written_ is the archive's length, not the position: after 100 bytes, a seek to 14 and 4
        // more bytes, position_ is 18 and written_ stays 100.
        self.written_ = std::max(self.written_, self.position_);
        return static_cast<zip_int64_t>(length);
    }

    static zip_int64_t seek(ZipDestination& self, void* data, zip_uint64_t length)
    {
        // libzip's helper refuses offsets outside 0 to written_ and fills error_ itself.
        const zip_int64_t offset = zip_source_seek_compute_offset(self.position_, self.written_, data, length,
                                                                  &self.error_);
        if (offset < 0)
            return -1;
        self.position_ = static_cast<uint64_t>(offset);
        return 0;
    }

    // The finished archive goes in place: checked, flushed, renamed over
    // the destination, and the folder flushed so the rename lasts.
    static zip_int64_t commit(ZipDestination& self)
    {
        // Set first and cleared only after the rename, so each early return below leaves it true.
        self.commitFailed_ = true;
        if (self.beforeCommit_ && !self.beforeCommit_(self.file_))
            return fail(self, ZIP_ER_WRITE, 0);
        if (!flushToStorage(self.file_))
            return fail(self, ZIP_ER_WRITE, errno);
        if (!renameEntryAt(self.folder_, self.temporaryLeaf_.c_str(), self.folder_, self.leaf_.c_str()))
            return fail(self, ZIP_ER_RENAME, errno);
        // The temporary name is gone now, so discard has nothing to remove. The result of the
        // folder flush is not used, because the new file is already in place.
        self.committed_ = true;
        self.commitFailed_ = false;
        flushToStorage(self.folder_);
        return 0;
    }

    static zip_int64_t dispatch(ZipDestination& self, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_STAT:
            // The archive is always made anew: the library never reads
            // what the destination held.
            return fail(self, ZIP_ER_READ, ENOENT);
        case ZIP_SOURCE_BEGIN_WRITE:
            self.position_ = 0;
            self.written_ = 0;
            return 0;
        case ZIP_SOURCE_WRITE:
            return write(self, data, length);
        case ZIP_SOURCE_SEEK_WRITE:
            return seek(self, data, length);
        case ZIP_SOURCE_TELL_WRITE:
            return static_cast<zip_int64_t>(self.position_);
        case ZIP_SOURCE_COMMIT_WRITE:
            return commit(self);
        case ZIP_SOURCE_ROLLBACK_WRITE:
        case ZIP_SOURCE_REMOVE:
        case ZIP_SOURCE_FREE:
            return 0;  // the owner removes the temporary file
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self.error_, data, length);
        // The read commands are announced because libzip will not open an archive on a source
        // without them; if OPEN or READ is sent, the default case refuses it.
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
                ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE,
                ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
        default:
            return fail(self, ZIP_ER_OPNOTSUPP, 0);
        }
    }

    // Called from the zip library's C code: nothing may be thrown through it.
    static zip_int64_t entry(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto& self = *static_cast<ZipDestination*>(userdata);
        try {
            return dispatch(self, data, length, command);
        } catch (const std::exception&) {
            return fail(self, ZIP_ER_INTERNAL, 0);
        }
    }
};

// discard comes before folder_ is closed because it unlinks relative to that descriptor.
ZipDestination::~ZipDestination()
{
    std::string ignored;
    discard(ignored);
    closeDescriptor(folder_);
    zip_error_fini(&error_);
}

// The folder descriptor stays open, so the later rename and unlink act on this same folder even if
// its path changes meanwhile.
bool ZipDestination::open(const std::filesystem::path& destination, std::string& systemError)
{
    zip_error_init(&error_);
    leaf_ = destination.filename().string();
    std::filesystem::path folder = destination.parent_path();
    if (folder.empty())
        folder = ".";
    if (leaf_.empty() || leaf_ == "." || leaf_ == "..") {
        systemError = std::strerror(EISDIR);
        return false;
    }
    folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
        systemError = std::strerror(errno);
        return false;
    }
    struct stat existing {};
    // Flags of 0 follow links, so a link to a folder is refused as well. An existing file is
    // allowed, since commit replaces it.
    if (::fstatat(folder_, leaf_.c_str(), &existing, 0) == 0 && S_ISDIR(existing.st_mode)) {
        systemError = std::strerror(EISDIR);
        return false;
    }
    // A new name each attempt; O_EXCL never reuses or follows what is there.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For "a.zip", process 42 and counter 3 this gives ".a.zip.vesk-export-42-3.tmp".
        temporaryLeaf_ = "." + leaf_ + ".vesk-export-" + std::to_string(::getpid()) + "-" +
                         std::to_string(temporaryCounter.fetch_add(1)) + ".tmp";
        file_ = ::openat(folder_, temporaryLeaf_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file_ >= 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    systemError = std::strerror(errno);
    // The name is cleared so that discard does not unlink a file this object did not create.
    temporaryLeaf_.clear();
    return false;
}

// The source keeps a bare pointer to this object, which must stay alive and in place until libzip
// has freed the source. Null when libzip cannot create it.
zip_source_t* ZipDestination::createSource(std::function<bool(int descriptor)> beforeCommit)
{
    beforeCommit_ = std::move(beforeCommit);
    return zip_source_function_create(&Callback::entry, this, nullptr);
}

// Can be called repeatedly. On failure the temporary name is kept, so another discard or
// truncateLeftover can still find the file.
bool ZipDestination::discard(std::string& systemError)
{
    closeDescriptor(file_);
    if (committed_ || temporaryLeaf_.empty() || folder_ < 0)
        return true;
    if (::unlinkat(folder_, temporaryLeaf_.c_str(), 0) != 0 && errno != ENOENT) {
        systemError = std::strerror(errno);
        return false;
    }
    temporaryLeaf_.clear();
    return true;
}

// A fallback for a file that could not be removed: emptying it frees its space. Without O_CREAT, a
// file that is already gone is not made anew.
bool ZipDestination::truncateLeftover()
{
    if (temporaryLeaf_.empty() || folder_ < 0)
        return false;
    const int file = ::openat(folder_, temporaryLeaf_.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0)
        return false;
    struct stat info {};
    const bool empty = ::fstat(file, &info) == 0 && info.st_size == 0;
    // close stands first so that it runs even when the file is not empty.
    return ::close(file) == 0 && empty;
}

}  // namespace SavePackage
