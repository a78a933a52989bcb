#pragma once

#include "platform/files/descriptors/FileIdentity.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// Reads files that must lie below one given root folder, for code that does
// not go through the resource routing (editor-run roots, pack file access,
// a pack's manifest). Relative paths must pass the strict resource path form
// and are looked up in ASCII lower case.
//
// The anchored form opens the root once and walks directory descriptors
// from it: symbolic links and hard-linked files are refused, and a file
// that changes while it is read is rejected. The path form joins root and
// relative path as text; it follows a link only while the link's target
// stays inside the root. Nothing here logs; a failed read never returns
// partial data.

enum class ReaderStatus : int32_t {
    Ok = 0,
    Unavailable = 1,     // no usable anchor, or the root is no existing folder
    InvalidPath = 2,     // refused by the strict resource path form
    LinkRefused = 3,     // a symbolic link on the way, a hard-linked file, or a link out of the root
    NotFound = 4,
    NotRegularFile = 5,  // the file is no regular file, or an inner element no folder
    TooLarge = 6,        // larger than the caller's byte limit
    Failed = 7,          // anything else, including a file that changed during the read
};

class RootedResourceReader {
public:
    // The opened root, shared by all copies of a reader and never changed.
    struct RootAnchorState {
        RootAnchorState(std::filesystem::path root, FileIdentity identity, int descriptor);
        ~RootAnchorState();
        RootAnchorState(const RootAnchorState&) = delete;
        RootAnchorState& operator=(const RootAnchorState&) = delete;

        const std::filesystem::path rootPath;  // lexically normal, absolute, no trailing separator
        const FileIdentity rootIdentity;
        const int rootDescriptor;  // read-only, close-on-exec; -1 when none
    };

    struct ReadResult {
        ReaderStatus status = ReaderStatus::Failed;
        std::vector<uint8_t> data;  // empty unless status is Ok
    };
    struct OpenResult;

    // Anchors `root`, which must be absolute and reached from "/" through
    // real folders only: a root behind a symbolic link cannot be anchored.
    static OpenResult open(const std::filesystem::path& root);

    bool isAnchored() const;
    // All zero when not anchored. Callers compare it with the identity they
    // recorded, to notice a root that was replaced.
    FileIdentity rootIdentity() const;
    ReaderStatus probe(std::string_view relativePath) const;
    ReadResult readFile(std::string_view relativePath, uint64_t byteLimit) const;

    static ReadResult readFileAtPath(const std::filesystem::path& root, std::string_view relativePath,
                                     uint64_t byteLimit);
    static ReaderStatus probePath(const std::filesystem::path& root, std::string_view relativePath);

private:
    std::shared_ptr<const RootAnchorState> state_;
};

struct RootedResourceReader::OpenResult {
    ReaderStatus status = ReaderStatus::Unavailable;
    RootedResourceReader reader;
};

// Test seam: runs on the calling thread between the anchored read and its
// second status query, so a test can change the file right there. An empty
// function removes it.
void setRootedReadHookForTesting(std::function<void(int fileDescriptor)> hook);
