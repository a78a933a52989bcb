#pragma once

#include "platform/files/descriptors/AnchoredFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Flushing the folders of many whole-file writes once each. While a batch
// is open on a thread, an atomic replace on that thread leaves the flush of
// its folder, which makes its rename last, to the batch, which flushes each
// folder once when it is flushed or closed. Every file's bytes still reach
// stable storage before its rename; only the renames of the batch last
// together, at its end. For a writer of many files into one folder (the
// save), whose next step relies on all of them, not on each.
//
// A batch that stages files also takes over each new file once its bytes
// are written: the disk starts on them while the writer builds the next
// one, and when the batch publishes, it flushes them all at once, then
// renames each over its target in the order written. Until then the
// targets keep their old content, and a crash leaves them so, beside the
// new files' temporary siblings.
class FolderFlushBatch {
public:
    enum class Files { Written, Staged };

    explicit FolderFlushBatch(Files files = Files::Written);
    // Flushes what is left.
    ~FolderFlushBatch();
    FolderFlushBatch(const FolderFlushBatch&) = delete;
    FolderFlushBatch& operator=(const FolderFlushBatch&) = delete;

    // Flushes the staged files at once and renames each over its target;
    // false when any of them could not be flushed or renamed (its target
    // keeps its old content and its new file is removed).
    bool publishFiles();

    // Publishes the staged files, then flushes each folder renamed into
    // since the batch opened (or was last flushed), once; false when a
    // publication or a flush failed.
    bool flush();

private:
    friend bool deferFolderFlush(int folder);
    friend bool stageReplacement(int folder, const std::string& temporary, std::string_view leaf, int file,
                                 const AnchorCheck& check);

    // The batch's descriptor of `folder`, whose flush it now owes; -1 when
    // it cannot keep one.
    int keepFolder(int folder);

    struct Folder {
        std::uint64_t device;
        std::uint64_t inode;
        int descriptor;
    };
    // A new file, written and not yet flushed, and where it goes.
    struct StagedFile {
        int folder;  // a descriptor of the batch's own
        int file;
        std::string temporary;
        std::string leaf;
        AnchorCheck check;
    };

    Files files_;
    std::vector<Folder> folders_;
    std::vector<StagedFile> staged_;
    // Files replaced by the publication, held open until the folders'
    // flush: releasing their blocks waits on the disk, which serves the
    // releases together with the flush.
    std::vector<int> replaced_;
    // A publication that failed before publishFiles was asked.
    bool publishFailed_ = false;
    // The batch this one was opened inside, which goes on after it.
    FolderFlushBatch* outer_;
};

// For the file layer: true when a batch is open on this thread and has
// taken over the flush of `folder` (an open folder, still the caller's to
// close); false when the caller must flush it now.
bool deferFolderFlush(int folder);

// For the file layer: true when a batch that stages files is open on this
// thread and has taken over the written new file `temporary` of `folder`:
// its open descriptor `file` (now the batch's to close), its flush and its
// rename to `leaf` once `check` passes. `folder` stays the caller's to
// close. False when the caller goes on with them itself.
bool stageReplacement(int folder, const std::string& temporary, std::string_view leaf, int file,
                      const AnchorCheck& check);
