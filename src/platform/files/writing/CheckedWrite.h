#pragma once

#include "platform/files/reading/WholeFileRead.h"
#include "platform/routing/RoutedResourcePath.h"

#include <cstdint>
#include <string>
#include <string_view>

// Writes, appends and removals addressed by resource path. Each validates
// the path, resolves its one write route, keeps the target inside the
// route's root and creates missing folders. Files are created under their
// lower-case names. Whole-file writes replace their target atomically
// (AtomicReplace.h). Under an editor-run layout the route is walked by
// descriptor from the layout's open root, and the layout is re-checked
// before and after, so a write never lands in a layout that replaced the one
// it was routed through.

enum class CheckedWriteMode { Replace = 0, Append = 1 };

namespace File {

// True when the whole file was written. Null data with size 0 writes an
// empty file; a negative size is refused.
bool writeFileChecked(std::string_view path, const void* data, int32_t size);
bool writeBuffer(std::string_view path, const FileBuffer& buffer, int32_t size);

// The settings file and the shared application files (Part of the install,
// not of a pack): see SharedApplicationPaths.h for where they go.
bool writeSharedApplicationFile(std::string_view path, const void* data, int32_t size);

// Appends to a shared application file. Reports and logs nothing, so that
// a failing log file cannot log.
void appendToFile(std::string_view path, const void* data, int32_t size);

// True when the file is gone afterwards (a missing file counts); folders and
// special files are refused.
bool removeFile(std::string_view path);

// Reads `source` and writes its bytes to `destination`; the write's result
// is not reported.
void copyFile(std::string_view source, std::string_view destination);

}  // namespace File

// Writes through an anchored route of an installed layout of `generation`.
bool writeRoutedFileChecked(const RoutedResourcePath& route, File::EditorRunFileLayoutState state,
                            uint64_t generation, const void* data, int32_t size, CheckedWriteMode mode);

// Opens the parent folder of an anchored route's file by descriptor walk
// (exact names; with `create` missing folders are made with mode 0700).
// `slot` receives the folder, `leaf` the file name; the caller closes the
// slot also when the result is false.
bool openRouteParent(const RoutedResourcePath& route, bool create, int& slot, std::string& leaf);
