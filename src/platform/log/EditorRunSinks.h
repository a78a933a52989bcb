#pragma once

#include "platform/editorrun/EditorRunLayout.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Opening and re-checking the three output files of an editor-run layout.
// Each file is created exclusively (mode 0600) in its folder, opened by a
// descriptor that must still be the folder the layout recorded, so the
// session never appends to a file it did not create. A sink checks before
// every output that its file is still the one it created, still under the
// same name, in the same folder, under the same layout generation.

// Creates the sink file of `kind` for `path` (exactly the layout's file of
// that kind) under `generation`. On success `stream` is open for appending
// and `folderDescriptor` holds the file's folder; both belong to the
// caller. On failure both are empty (null, -1).
bool openEditorRunSink(const std::string& path, uint64_t generation, std::FILE*& stream, int64_t& folderDescriptor,
                       EditorRunSinkKind kind);
bool isEditorRunSinkCurrent(std::FILE* stream, int64_t folderDescriptor, const std::string& path,
                            uint64_t generation, EditorRunSinkKind kind);

namespace File {

bool openEditorRunDiagnosticsSink(const std::string& path, uint64_t generation, std::FILE*& stream,
                                  int64_t& folderDescriptor);
bool openEditorRunLogSink(const std::string& path, uint64_t generation, std::FILE*& stream,
                          int64_t& folderDescriptor);
bool openEditorRunTraceSink(const std::string& path, uint64_t generation, std::FILE*& stream,
                            int64_t& folderDescriptor);

bool isEditorRunDiagnosticsSinkCurrent(std::FILE* stream, int64_t folderDescriptor, const std::string& path,
                                       uint64_t generation);
bool isEditorRunLogSinkCurrent(std::FILE* stream, int64_t folderDescriptor, const std::string& path,
                               uint64_t generation);
bool isEditorRunTraceSinkCurrent(std::FILE* stream, int64_t folderDescriptor, const std::string& path,
                                 uint64_t generation);

// Close a sink's folder descriptor unless it is -1.
void closeDiagnosticsSinkDescriptor(int64_t descriptor);
void closeLogSinkDescriptor(int64_t descriptor);
void closeTraceSinkDescriptor(int64_t descriptor);

}  // namespace File
