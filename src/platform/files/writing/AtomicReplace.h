#pragma once

#include "platform/files/descriptors/AnchoredFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Whole-file writes that replace their target in one step: the bytes go to
// a new file beside the target, which is flushed to stable storage and then
// renamed over the target, and the folder is flushed too. A crash or a
// failed write leaves either the old file or the new one, never a truncated
// mixture, which matters for saves and settings the player cannot recreate.
// Under a FolderFlushBatch the folder is flushed by the batch instead; a
// batch that stages files also flushes and renames the new file itself.
// A crash may leave the new file's temporary sibling behind; its name starts
// with ".vesk-" and ends with ".writing".

enum class AtomicReplaceResult {
    Replaced,
    NotCreated,  // the new file could not be created beside the target
    Failed,      // writing, flushing or renaming failed; the target is unchanged
};

// Replaces the file `leaf` of the open folder `folderSlot`. `check` (may be
// empty) runs before the new file is created, after it is written and just
// before the rename; a false check abandons the write. The target must be
// absent or a single-link regular file; links and folders are refused. The
// new file gets `mode` (the process umask applies).
AtomicReplaceResult replaceChildFileAtomically(int folderSlot, std::string_view leaf, const char* data, int32_t size,
                                               unsigned mode, const AnchorCheck& check);

// The same for a file-system path whose folder exists.
AtomicReplaceResult replaceFileAtomically(const std::string& path, const char* data, int32_t size);

// For a folder flush batch that staged the flushed new file `temporary` of
// the folder: renames it over the target `leaf` when `check` passes and the
// target is still absent or a single-link regular file; false (nothing
// renamed) otherwise. With `keptTarget`, the replaced file is held open
// there (-1 when there was none), so that the release of its blocks waits
// for its close instead of slowing the rename.
bool publishReplacement(int folderSlot, const std::string& temporary, std::string_view leaf, const AnchorCheck& check,
                        int* keptTarget);

// Test seam: runs after the bytes reach the temporary file and before it is
// flushed and renamed; returning false makes the write fail there, exiting
// the process there shows a crash. An empty function removes it.
void setAtomicReplaceHookForTesting(std::function<bool()> hook);
