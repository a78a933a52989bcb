#pragma once

#include "platform/files/descriptors/FileBuffer.h"
#include "platform/routing/RoutedResourcePath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Whole-file reads of resources. Each read tries its candidates in order
// and takes the first file found: the exact lower-case path first, then the
// case-insensitive lookup, both inside the candidate's root; editor-run
// routes are read by descriptor walk with the layout re-checked afterwards.
//
// On success the buffer holds the file's bytes and one trailing 0 byte (so
// text can be parsed in place) and `size` the byte count; an empty file gives
// a one-byte buffer. On failure the buffer is empty and `size` 0. A file
// larger than the limit (at most 2,147,483,646 bytes) is refused, never
// truncated; a negative limit or an invalid path fails at once, silently.

// The limit the variants without one pass on.
inline constexpr int32_t kNoReadLimit = 0x7fffffff;

namespace File {

// The resource's read candidates. A miss logs "Can not open file(rb) %s"
// with the first candidate's full path.
bool readFileWithLimit(std::string_view path, FileBuffer& buffer, int32_t& size, int32_t limit);
bool readFile(std::string_view path, FileBuffer& buffer, int32_t& size);
// Drops one leading separator; the byte count, 0 on failure (and for an
// empty file).
int readResourceFile(std::string_view path, FileBuffer& buffer);

// Single-root and shared-application variants; none of them logs a miss.
bool readActivePackFileWithLimit(std::string_view path, FileBuffer& buffer, int32_t& size, int32_t limit);
bool readActivePackFile(std::string_view path, FileBuffer& buffer, int32_t& size);
bool readUiFileWithLimit(std::string_view path, FileBuffer& buffer, int32_t& size, int32_t limit);
bool readUiFile(std::string_view path, FileBuffer& buffer, int32_t& size);
// The common resources: the further common roots in order, then the common root.
bool readCommonFileWithLimit(std::string_view path, FileBuffer& buffer, int32_t& size, int32_t limit);
bool readCollectionFileWithLimit(std::string_view path, FileBuffer& buffer, int32_t& size, int32_t limit);
bool readCollectionFile(std::string_view path, FileBuffer& buffer, int32_t& size);
bool readSharedApplicationFileWithLimit(std::string_view path, FileBuffer& buffer, int32_t& size, int32_t limit);
bool readSharedApplicationFile(std::string_view path, FileBuffer& buffer, int32_t& size);

}  // namespace File

// Reads one candidate: by descriptor walk for anchored routes, otherwise by
// path with the case-insensitive fall-back.
bool readCandidate(const RoutedResourcePath& candidate, FileBuffer& buffer, int32_t& size, int32_t limit);

// Reads the regular file at `path`. Pipes, devices and folders are refused
// without being waited on. A file that shrinks during the read gives its
// shorter content.
bool readWholeFile(const std::string& path, FileBuffer& buffer, int32_t& size, uint64_t limit);

// Opens `relative` below an anchored route's root for reading, matching
// names ignoring case where the exact one is missing. `slot` receives the
// file; false when the layout changed meanwhile.
bool openRouteFileForReading(const RoutedResourcePath& candidate, std::string_view relative, int& slot);

// The candidate's file exists as a regular file (exactly or ignoring case).
bool candidateExistsAsFile(const RoutedResourcePath& candidate);

// The candidates of a single root with lexical containment, as the pack and
// UI reads use them.
RoutedResourcePath singleRootCandidate(std::string root, std::string_view path);
