/*
 * Reads or probes regular files below a root folder, in two forms. The anchored form opens the
 * root folder by folder, keeps its descriptor in shared state, and walks from a duplicate of it to
 * the file, which is checked, read and checked again through one descriptor. The path form joins
 * root and relative path, tests type and location by name, and reads through a stream. Both
 * normalise the relative path first, and both turn exceptions into a status, so callers of these
 * reads and probes handle results only.
 */
#include "RootedResourceReader.h"

#include "platform/files/paths/PathResolution.h"
#include "platform/routing/ResourcePath.h"

#include <array>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// O_NOFOLLOW guards just the last component of a path, which is why the walks below pass a single
// name to each openat call.
constexpr int kDirectoryFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_DIRECTORY;
// Non-blocking so that a pipe planted as the file does not wait for a writer.
constexpr int kFileFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
constexpr size_t kPathReadChunk = 65536;

// One slot per thread, returned by reference so that the setter and readOpenedFile reach the same
// function. A hook set on one thread has no effect on reads in another.
std::function<void(int)>& readHook()
{
    thread_local std::function<void(int)> hook;
    return hook;
}

// Closes the descriptor it holds when it goes out of scope.
class DescriptorGuard {
public:
    explicit DescriptorGuard(int descriptor = -1) : descriptor_(descriptor) {}
    ~DescriptorGuard() { reset(); }
    DescriptorGuard(const DescriptorGuard&) = delete;
    DescriptorGuard& operator=(const DescriptorGuard&) = delete;

    int get() const { return descriptor_; }
    // Closes the held descriptor before storing the new one, so it must not be given the number it
    // already holds.
    void reset(int descriptor = -1)
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = descriptor;
    }
    // Hands ownership to the caller; the destructor then finds -1 and closes nothing.
    int release()
    {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        return descriptor;
    }

private:
    int descriptor_;
};

fs::path normalizeDirectoryPath(const fs::path& root)
{
    // A trailing separator survives lexically_normal as an empty file name: "/data/pack/" has to
    // become "/data/pack". For "/" the file name is empty too and the parent is "/" again, so
    // without the root_path test the loop would not end.
    fs::path normal = root.lexically_normal();
    while (normal != normal.root_path() && normal.filename().empty())
        normal = normal.parent_path();
    return normal;
}

// Takes the error as a value, because the fstatat call below may overwrite errno.
ReaderStatus statusOfFailedOpen(int error, int parentDescriptor, const std::string& name)
{
    if (error == ENOENT)
        return ReaderStatus::NotFound;
    if (error == ELOOP)
        return ReaderStatus::LinkRefused;
    if (error == ENOTDIR) {
        // A symbolic link opened with O_DIRECTORY and O_NOFOLLOW can report ENOTDIR rather than
        // ELOOP. Looking at the entry itself tells a link from an ordinary file standing where a
        // folder is needed.
        struct stat info {};
        if (::fstatat(parentDescriptor, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
            return ReaderStatus::LinkRefused;
        return ReaderStatus::NotRegularFile;
    }
    return ReaderStatus::Failed;
}

struct WalkResult {
    ReaderStatus status = ReaderStatus::Failed;
    int descriptor = -1;  // the opened file when status is Ok; the caller closes it
};

// Opens the file below the anchored root by descriptor, element by element,
// never following a symbolic link.
WalkResult walkToFile(const RootedResourceReader::RootAnchorState* state, std::string_view relativePath)
{
    if (!state || !state->rootIdentity.valid)
        return {ReaderStatus::Unavailable};
    const NormalizedRelativePath normalized = normalizeRelativeResourcePathLower(relativePath);
    if (normalized.status != RelativePathStatus::Ok)
        return {ReaderStatus::InvalidPath};
    if (state->rootDescriptor < 0)
        return {ReaderStatus::Unavailable};
    // The walk closes each descriptor as it moves on, so it starts from a duplicate; using the
    // shared one directly would close the anchor for all copies of the reader.
    DescriptorGuard current(::dup(state->rootDescriptor));
    if (current.get() < 0)
        return {ReaderStatus::Unavailable};

    const std::string& path = normalized.path;
    size_t start = 0;
    // For "gfx/ui/a.png" this opens "gfx" and "ui" with the directory flags, then "a.png" with the
    // file flags. Each name is looked up in the folder already held open, so renaming a parent
    // meanwhile does not redirect the walk.
    while (true) {
        const size_t slash = path.find('/', start);
        const bool last = slash == std::string::npos;
        const std::string name = path.substr(start, last ? std::string::npos : slash - start);
        const int opened = ::openat(current.get(), name.c_str(), last ? kFileFlags : kDirectoryFlags);
        if (opened < 0)
            return {statusOfFailedOpen(errno, current.get(), name)};
        current.reset(opened);
        if (last)
            return {ReaderStatus::Ok, current.release()};
        start = slash + 1;
    }
}

// The checks both probe and read make on the opened file.
ReaderStatus checkOpenedFile(int descriptor, struct stat& info)
{
    if (::fstat(descriptor, &info) != 0)
        return ReaderStatus::Failed;
    if (!S_ISREG(info.st_mode))
        return ReaderStatus::NotRegularFile;
    // Other than one also covers zero, the count of a file whose last name was removed after it
    // was opened.
    if (info.st_nlink != 1)
        return ReaderStatus::LinkRefused;
    return ReaderStatus::Ok;
}

// The change time is compared as well because a writer can set the modification time back, which
// itself updates the change time. The access time is left out, since the read itself may alter it.
bool sameFileState(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mode == b.st_mode && a.st_nlink == b.st_nlink &&
           a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

RootedResourceReader::ReadResult failure(ReaderStatus status)
{
    return {status, {}};
}

RootedResourceReader::ReadResult readOpenedFile(int descriptor, uint64_t byteLimit)
{
    struct stat before {};
    const ReaderStatus checked = checkOpenedFile(descriptor, before);
    if (checked != ReaderStatus::Ok)
        return failure(checked);
    if (before.st_size < 0)
        return failure(ReaderStatus::Failed);
    const auto size = static_cast<uint64_t>(before.st_size);
    // The limit is inclusive: with a limit of 100, a file of 100 bytes passes and one of 101 is
    // refused. Testing before the vector is created keeps a huge file from causing a huge
    // allocation.
    if (size > byteLimit)
        return failure(ReaderStatus::TooLarge);

    RootedResourceReader::ReadResult result{ReaderStatus::Ok, std::vector<uint8_t>(static_cast<size_t>(size))};
    size_t done = 0;
    while (done < result.data.size()) {
        const ssize_t count = ::read(descriptor, result.data.data() + done, result.data.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        // Zero means the end came before the size reported at the start, so the file shrank; the
        // bytes read so far are dropped.
        if (count <= 0)
            return failure(ReaderStatus::Failed);
        done += static_cast<size_t>(count);
    }
    if (readHook())
        readHook()(descriptor);
    // The loop stops at the size first reported and would miss bytes appended since; comparing the
    // two states catches growth and rewriting in place.
    struct stat after {};
    if (::fstat(descriptor, &after) != 0 || !sameFileState(before, after))
        return failure(ReaderStatus::Failed);
    return result;
}

// The path form's lookup: the root must be a folder and the joined path a
// regular file (a link to one counts), still inside the root once links
// are resolved, so a link in a pack cannot lead the read out of it.
ReaderStatus resolveRegularFileUnder(const fs::path& root, const std::string& relative, fs::path& fullPath)
{
    std::error_code error;
    // is_directory follows links, so unlike open() this form accepts a root that is itself a
    // symbolic link to a folder.
    if (!fs::is_directory(root, error) || error)
        return ReaderStatus::Unavailable;
    fullPath = (root / relative).lexically_normal();
    struct stat info {};
    // stat follows links, so the type tested is that of the target. Location is tested last: a
    // link to a missing target gives NotFound, and a link to an outside folder gives
    // NotRegularFile rather than LinkRefused.
    if (::stat(fullPath.c_str(), &info) != 0)
        return errno == ENOENT ? ReaderStatus::NotFound : ReaderStatus::Failed;
    if (!S_ISREG(info.st_mode))
        return ReaderStatus::NotRegularFile;
    if (!isInsideRoot(root.string(), fullPath.string()))
        return ReaderStatus::LinkRefused;
    return ReaderStatus::Ok;
}

RootedResourceReader::ReadResult readThroughStream(const fs::path& fullPath, uint64_t byteLimit)
{
    std::error_code error;
    const uintmax_t reportedSize = fs::file_size(fullPath, error);
    if (error)
        return failure(ReaderStatus::Failed);
    // An early refusal from the reported size; the loop below counts the bytes again, as the file
    // may grow in between.
    if (reportedSize > byteLimit)
        return failure(ReaderStatus::TooLarge);
    std::ifstream stream(fullPath, std::ios::binary);
    if (!stream.is_open())
        return failure(ReaderStatus::Failed);

    RootedResourceReader::ReadResult result{ReaderStatus::Ok, {}};
    result.data.reserve(static_cast<size_t>(reportedSize));
    std::array<char, kPathReadChunk> chunk;
    // The final short read sets the stream's fail state but still delivers bytes, so they are
    // appended before the condition is tested again. A file of 70000 bytes arrives as 65536 and
    // then 4464.
    while (stream) {
        stream.read(chunk.data(), chunk.size());
        const auto count = static_cast<uint64_t>(stream.gcount());
        // The collected size never exceeds the limit, so the subtraction cannot wrap, while adding
        // count to the size could pass the largest value when the limit is near it.
        if (count > byteLimit - result.data.size())
            return failure(ReaderStatus::TooLarge);
        result.data.insert(result.data.end(), chunk.data(), chunk.data() + count);
    }
    // Reaching the end sets the fail bit on a good read too, so the bad bit alone is taken as an
    // error.
    if (stream.bad())
        return failure(ReaderStatus::Failed);
    return result;
}

}  // namespace

// Takes over the descriptor, which is closed when the last reader sharing this state is gone.
RootedResourceReader::RootAnchorState::RootAnchorState(fs::path root, FileIdentity identity, int descriptor)
    : rootPath(std::move(root)), rootIdentity(identity), rootDescriptor(descriptor)
{
}

RootedResourceReader::RootAnchorState::~RootAnchorState()
{
    if (rootDescriptor >= 0)
        ::close(rootDescriptor);
}

// Builds the anchor by opening "/" and then one folder after another, so a link at any level ends
// the attempt. Every failure returns the default result: Unavailable with an unanchored reader.
RootedResourceReader::OpenResult RootedResourceReader::open(const fs::path& root)
{
    try {
        if (root.empty() || !root.is_absolute())
            return {};
        const fs::path normal = normalizeDirectoryPath(root);
        DescriptorGuard current(::open(normal.root_path().c_str(), kDirectoryFlags));
        struct stat info {};
        if (current.get() < 0 || ::fstat(current.get(), &info) != 0 || !S_ISDIR(info.st_mode))
            return {};
        for (const fs::path& element : normal.relative_path()) {
            const std::string name = element.string();
            if (name.empty() || name == "." || name == "..")
                return {};
            const int child = ::openat(current.get(), name.c_str(), kDirectoryFlags);
            if (child < 0)
                return {};
            current.reset(child);
        }
        // The identity comes from the descriptor that is kept, not from a new lookup by path, so
        // it describes the very folder later walks start from.
        if (::fstat(current.get(), &info) != 0 || !S_ISDIR(info.st_mode))
            return {};
        FileIdentity identity;
        identity.device = static_cast<uint64_t>(info.st_dev);
        identity.inode = static_cast<uint64_t>(info.st_ino);
        identity.linkCount = static_cast<uint64_t>(info.st_nlink);
        identity.valid = true;
        OpenResult result;
        result.reader.state_ = std::make_shared<const RootAnchorState>(normal, identity, current.release());
        result.status = ReaderStatus::Ok;
        return result;
    } catch (const std::exception&) {
        return {};
    }
}

bool RootedResourceReader::isAnchored() const
{
    return state_ && state_->rootIdentity.valid && state_->rootDescriptor >= 0;
}

FileIdentity RootedResourceReader::rootIdentity() const
{
    return state_ ? state_->rootIdentity : FileIdentity{};
}

// Opens the file just as readFile does and applies the same type and link checks, but reads
// nothing. An Ok can still be followed by TooLarge or Failed from readFile.
ReaderStatus RootedResourceReader::probe(std::string_view relativePath) const
{
    try {
        const WalkResult walk = walkToFile(state_.get(), relativePath);
        if (walk.status != ReaderStatus::Ok)
            return walk.status;
        // The guard is made only after the Ok check, as the walk hands over a descriptor in that
        // case alone.
        const DescriptorGuard file(walk.descriptor);
        struct stat info {};
        return checkOpenedFile(file.get(), info);
    } catch (const std::exception&) {
        return ReaderStatus::Failed;
    }
}

RootedResourceReader::ReadResult RootedResourceReader::readFile(std::string_view relativePath,
                                                                uint64_t byteLimit) const
{
    try {
        const WalkResult walk = walkToFile(state_.get(), relativePath);
        if (walk.status != ReaderStatus::Ok)
            return failure(walk.status);
        const DescriptorGuard file(walk.descriptor);
        return readOpenedFile(file.get(), byteLimit);
    } catch (const std::exception&) {
        return failure(ReaderStatus::Failed);
    }
}

RootedResourceReader::ReadResult RootedResourceReader::readFileAtPath(const fs::path& root,
                                                                      std::string_view relativePath,
                                                                      uint64_t byteLimit)
{
    try {
        const NormalizedRelativePath normalized = normalizeRelativeResourcePathLower(relativePath);
        // The strict form is checked before the root is touched, so a bad path gives InvalidPath
        // even when the root does not exist.
        if (normalized.status != RelativePathStatus::Ok)
            return failure(ReaderStatus::InvalidPath);
        fs::path fullPath;
        const ReaderStatus found = resolveRegularFileUnder(root, normalized.path, fullPath);
        if (found != ReaderStatus::Ok)
            return failure(found);
        return readThroughStream(fullPath, byteLimit);
    } catch (const std::exception&) {
        return failure(ReaderStatus::Failed);
    }
}

ReaderStatus RootedResourceReader::probePath(const fs::path& root, std::string_view relativePath)
{
    try {
        const NormalizedRelativePath normalized = normalizeRelativeResourcePathLower(relativePath);
        if (normalized.status != RelativePathStatus::Ok)
            return ReaderStatus::InvalidPath;
        fs::path fullPath;
        return resolveRegularFileUnder(root, normalized.path, fullPath);
    } catch (const std::exception&) {
        return ReaderStatus::Failed;
    }
}

void setRootedReadHookForTesting(std::function<void(int fileDescriptor)> hook)
{
    readHook() = std::move(hook);
}
