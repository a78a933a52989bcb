#pragma once

#include "FileBuffer.h"
#include "FileIdentity.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// File primitives that work from an anchor directory held open by
// descriptor. Everything below the anchor is addressed by one leaf name
// relative to the anchor's descriptor, opened without following a final
// symbolic link and checked after opening, so a link planted in a path can
// never redirect a write or a deletion.
//
// A descriptor slot is an int holding an open descriptor or -1. A function
// that fills a slot first closes what it held and leaves it at -1 on
// failure; the owner of the slot closes it. Leaf names must be one path
// component: empty names, ".", "..", and names holding "/" or a NUL byte
// are refused. None of these functions logs.

// A check the caller runs between the steps of a write or deletion to
// confirm that its own anchors are still valid; false stops the operation.
using AnchorCheck = std::function<bool()>;

enum class FileAccess { ReadOnly, WriteOnly };

// Largest file readAllFromDescriptor hands over (one below the largest
// 32-bit signed value, leaving room for the terminating 0).
inline constexpr uint64_t kLargestWholeFileRead = 0x7ffffffe;

// Status of `path` without following a final symbolic link (lstat).
PathStatus queryPathStatus(const std::string& path);
// Status of `leaf` inside the anchor without following a symbolic link. The
// status word is a platform status code, always 0 on POSIX.
PathStatus queryStatusAt(int anchorSlot, std::string_view leaf, int32_t* statusWord = nullptr);
// True, with its identity, when `path` is a directory (not a link to one).
bool directoryIdentityOfPath(const std::string& path, FileIdentity& identity);
// Identity of an open descriptor that must be a directory (or, with
// expectDirectory false, a regular file).
bool identityOfDescriptor(int descriptor, bool expectDirectory, FileIdentity& identity,
                          uint64_t* linkCount = nullptr);

// Opens the directory at `path` (not through a final link) and keeps it only
// when it is the very directory `expected` names.
bool openDirectoryMatching(const std::string& path, const FileIdentity& expected, int& slot);
bool duplicateDirectoryDescriptor(int descriptor, int& slot);

// Opens the child directory `leaf`; with `create` a missing one is made with
// mode 0700. Never removes what it created.
bool openChildDirectory(int anchorSlot, std::string_view leaf, bool create, int& slot, bool* created = nullptr);
// Opens the child file `leaf`, which must be a regular file with exactly one
// link; with `create` a missing one is made with mode 0600. Pipes and
// devices are refused without being waited on. Never removes what it
// created: the caller sees `created`.
bool openChildFile(int anchorSlot, std::string_view leaf, FileAccess access, bool append, bool create, int& slot,
                   bool* created = nullptr, FileIdentity* identity = nullptr);

// Reads the whole file of `slot` into a new buffer holding the bytes and one
// terminating 0. Files larger than `limit` (at most kLargestWholeFileRead)
// are refused before anything is allocated.
bool readAllFromDescriptor(int slot, FileBuffer& buffer, int32_t& size, uint64_t limit);

// Writes `size` bytes to the child file `leaf` (replacing its content, or
// appending). `check` runs before the open, after the open and after the
// last byte. Truncation happens only after the second check, so a refused
// write never empties an existing file; a file this call created is removed
// again when anything fails.
bool writeChildFileChecked(int anchorSlot, std::string_view leaf, const AnchorCheck& check, const char* data,
                           int32_t size, bool append, FileIdentity* identity = nullptr);
