#pragma once

#include <cstddef>
#include <string>

namespace EditorRun {

// The SHA-256 digest of `size` bytes as 64 lower-case hexadecimal digits,
// first byte first. It names the exact source a traced script ran, so the
// editor can tell which version of a file a trace line belongs to.
std::string sha256Hex(const void* data, std::size_t size);

}  // namespace EditorRun
