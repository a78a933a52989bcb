#pragma once

// Copying one file's bytes between two open descriptors, as the tree copy
// of an assembly does for every file: the system's in-kernel copy first,
// and a plain read and write loop where the file systems cannot do that.

#include <cstdint>
#include <functional>
#include <system_error>

namespace OnlineUpdate {

// Reads `source` from its current offset to its end in 64 KiB blocks and
// writes every byte to `destination`. False with the failing call's errno
// (EIO when it left none), generic category; `error` is cleared on true.
bool copyFileContents(int source, int destination, std::error_code& error);

// Copies the whole of `source` into the empty `destination` (both at
// offset 0). The in-kernel copy is tried first; where it answers EINVAL,
// ENOSYS, EOPNOTSUPP or EXDEV (file systems or kernels that cannot copy
// between these two files) both files are rewound, `destination` emptied
// and the bytes copied by copyFileContents instead. Any other failure gives
// false with its errno.
bool copyWholeFile(int source, int destination, std::error_code& error);

// Test seam: runs before each call of the in-kernel copy with the bytes
// copied so far; a non-zero errno makes that call fail with it. An empty
// function removes it.
void setSystemFileCopyHookForTesting(std::function<int(std::uint64_t copied)> hook);

}  // namespace OnlineUpdate
