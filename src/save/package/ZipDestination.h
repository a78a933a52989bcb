#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include <zip.h>

// Where the export writes its archive: a new temporary file beside the
// chosen destination, which replaces the destination (flushed, renamed,
// folder flushed) only once the zip library has written the whole archive.
// A failed export so never truncates or deletes a file the user already had
// under that name. The library writes through the source this object makes;
// the object outlives the archive that uses it.

namespace SavePackage {

class ZipDestination {
public:
    ZipDestination() = default;
    ~ZipDestination();
    ZipDestination(const ZipDestination&) = delete;
    ZipDestination& operator=(const ZipDestination&) = delete;

    // Opens the destination's folder and creates the temporary file in it.
    // False with the system's error text.
    bool open(const std::filesystem::path& destination, std::string& systemError);

    // The library's write side of the temporary file. `beforeCommit` runs
    // on the finished archive (descriptor open for reading and writing)
    // before it is flushed and renamed; false fails the commit. Null when
    // the library cannot make the source.
    zip_source_t* createSource(std::function<bool(int descriptor)> beforeCommit);

    bool isCommitted() const { return committed_; }
    // The archive was complete but could not be put in place.
    bool commitFailed() const { return commitFailed_; }

    // Removes the temporary file unless it was committed. False, with the
    // system's error text, when it is still there.
    bool discard(std::string& systemError);
    // Empties the temporary file that could not be removed; true when it
    // then holds no byte.
    bool truncateLeftover();

private:
    struct Callback;

    int folder_ = -1;
    int file_ = -1;
    std::string leaf_;
    std::string temporaryLeaf_;
    uint64_t position_ = 0;
    uint64_t written_ = 0;
    bool committed_ = false;
    bool commitFailed_ = false;
    std::function<bool(int)> beforeCommit_;
    zip_error_t error_{};
};

}  // namespace SavePackage
