#pragma once

#include <cstdint>
#include <vector>

// Flushing the folders of many whole-file writes once each. While a batch
// is open on a thread, an atomic replace on that thread leaves the flush of
// its folder, which makes its rename last, to the batch, which flushes each
// folder once when it is flushed or closed. Every file's bytes still reach
// stable storage before its rename; only the renames of the batch last
// together, at its end. For a writer of many files into one folder (the
// save), whose next step relies on all of them, not on each.
class FolderFlushBatch {
public:
    FolderFlushBatch();
    // Flushes what is left.
    ~FolderFlushBatch();
    FolderFlushBatch(const FolderFlushBatch&) = delete;
    FolderFlushBatch& operator=(const FolderFlushBatch&) = delete;

    // Flushes each folder renamed into since the batch opened (or was last
    // flushed), once; false when a flush failed.
    bool flush();

private:
    friend bool deferFolderFlush(int folder);

    struct Folder {
        std::uint64_t device;
        std::uint64_t inode;
        int descriptor;
    };

    std::vector<Folder> folders_;
    // The batch this one was opened inside, which goes on after it.
    FolderFlushBatch* outer_;
};

// For the file layer: true when a batch is open on this thread and has
// taken over the flush of `folder` (an open folder, still the caller's to
// close); false when the caller must flush it now.
bool deferFolderFlush(int folder);
