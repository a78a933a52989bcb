#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

// The two steps that make a write survive a power cut: flushing a file or a
// folder to stable storage, and the rename that publishes a finished write.
// Every such step of the file layer goes through here, so that a test can
// watch their order; dropping a flush leaves a save that looks written but
// can come back empty after a crash, and nothing else would notice.

enum class DurableStepKind { Flush, Rename };

struct DurableStep {
    DurableStepKind kind = DurableStepKind::Flush;
    // Flush: the file or folder flushed. Rename: the entry that moved.
    uint64_t device = 0;
    uint64_t inode = 0;
    bool isFolder = false;
    std::string newName;  // Rename: the entry's new leaf name
};

// fsync of an open file or folder. False when the flush fails.
bool flushToStorage(int descriptor);

// fsync of several open files or folders at once (ConcurrentWaits.h), with
// `alongside(i)` for i below `alongsideCount` run at the same time (other
// calls that wait on the disk; may be empty when the count is 0). The
// flushes are reported on the calling thread, in the order given, once all
// have finished. `flushed` (may be null) receives one flag per descriptor;
// false when any flush failed.
bool flushAllToStorage(const std::vector<int>& descriptors, std::vector<bool>* flushed = nullptr,
                       std::size_t alongsideCount = 0, const std::function<void(std::size_t)>& alongside = {});

// renameat of `from` in `fromFolder` to `to` in `toFolder`; false (errno
// set) when the rename fails.
bool renameEntryAt(int fromFolder, const char* from, int toFolder, const char* to);

// The same for two file-system paths; `error` receives the failure.
bool renameEntry(const std::string& from, const std::string& to, std::error_code& error);

// Test seam: sees every successful step, on the thread that takes it (for
// flushAllToStorage, the calling thread). An empty function removes it.
void setDurableStepRecorderForTesting(std::function<void(const DurableStep&)> recorder);
