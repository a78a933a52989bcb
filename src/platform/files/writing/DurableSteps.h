#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <system_error>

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

// renameat of `from` in `fromFolder` to `to` in `toFolder`; false (errno
// set) when the rename fails.
bool renameEntryAt(int fromFolder, const char* from, int toFolder, const char* to);

// The same for two file-system paths; `error` receives the failure.
bool renameEntry(const std::string& from, const std::string& to, std::error_code& error);

// Test seam: sees every successful step, on the thread that takes it. An
// empty function removes it.
void setDurableStepRecorderForTesting(std::function<void(const DurableStep&)> recorder);
