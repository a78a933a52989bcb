#pragma once

#include "platform/files/descriptors/FileIdentity.h"
#include "platform/routing/RoutedResourcePath.h"
#include "platform/routing/RoutingState.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The file layer's half of an editor-run session's isolation. While a
// layout is installed, non-save writes land in the overlay folder, save
// paths live only in the save folder, shared application files go to the
// application-state folder, and the diagnostics, log and trace sinks write
// to three files inside the output folder. Nothing the session does reaches
// the player's own saves, settings or log.
//
// Every install and reset advances a process-wide generation. Routes record
// the state and generation they were computed under, and every checked
// operation re-checks that pair, so an operation that began under one
// layout fails instead of touching a layout that has replaced it.
//
// Lock order: the layout's reader-writer lock first; inside it a sink's own
// mutex, the closer registry mutex or the layout mutex (innermost, held only
// for copies). The logger's mutex comes only after the layout mutex is
// released. Nothing here logs.

namespace File {

struct EditorRunLayoutRequest {
    std::string overlayRoot;           // overrides the pack's resources, receives non-save writes
    std::string saveRoot;              // holds the session's save folders
    std::string applicationStateRoot;  // holds the shared application files
    std::string outputRoot;            // contains the three output files
    std::string diagnosticsPath;       // JSON lines
    std::string logPath;
    std::string tracePath;             // JSON lines
};

// Identities the session recorded for its four folders, in request order.
using EditorRunRootIdentities = std::array<FileIdentity, 4>;

// Refuses (false, nothing changed) unless the four roots are distinct,
// non-nested, canonical existing folders (matching `expected` when given,
// link counts included), no routing root lies inside or around one of them,
// and the three files are distinct and inside the output folder. Also
// refuses while a layout is installed.
bool installEditorRunLayout(const EditorRunLayoutRequest& request, const EditorRunRootIdentities* expected = nullptr);
// Waits for every read guard, closes the registered sinks and removes the
// layout. Advances the generation even when nothing was installed.
void resetEditorRunLayout();
bool isEditorRunLayoutInstalled();

// True while a layout is installed; `path` is then the file of that sink,
// otherwise it is emptied. The generation is reported either way.
bool getEditorRunDiagnosticsRoute(std::string& path, uint64_t& generation);
bool getEditorRunDiagnosticsRoute(std::string& path);
bool getEditorRunLogRoute(std::string& path, uint64_t& generation);
bool getEditorRunLogRoute(std::string& path);
bool getEditorRunTraceRoute(std::string& path, uint64_t& generation);
bool getEditorRunTraceRoute(std::string& path);

// Held by a sink around each output: while a guard is held no install or
// reset can complete, so an output checked against a layout is written into
// that very layout. Taking a guard on a thread that holds the layout
// exclusively raises std::system_error.
struct EditorRunLayoutReadGuard;
using EditorRunLayoutGuardHandle = std::unique_ptr<EditorRunLayoutReadGuard>;
// Valid only while a layout of exactly `generation` (not 0) is installed.
void lockEditorRunLayout(EditorRunLayoutGuardHandle& guard, uint64_t generation);
bool isEditorRunLayoutGuardValid(const EditorRunLayoutGuardHandle& guard);
void unlockEditorRunLayout(EditorRunLayoutGuardHandle& guard);

// Sinks register a closer when they open; reset calls every closer so that
// no sink keeps a file of a removed layout. An empty function gets id 0.
uint64_t registerEditorRunSinkCloser(std::function<void()> closer);
void unregisterEditorRunSinkCloser(uint64_t id);
std::size_t editorRunSinkCloserCountForTesting();

}  // namespace File

struct File::EditorRunLayoutReadGuard {
    bool locked = false;
    bool valid = false;
};

// The installed layout. Folders are canonical with a trailing "/", files
// canonical, identities in the order of the fields above them.
struct EditorRunFileLayout {
    std::string overlayRoot;
    std::string saveRoot;
    std::string applicationStateRoot;
    std::string outputRoot;
    std::string diagnosticsPath;
    std::string logPath;
    std::string tracePath;
    std::string diagnosticsFolder;
    std::string logFolder;
    std::string traceFolder;
    FileIdentity overlayIdentity;
    FileIdentity saveIdentity;
    FileIdentity applicationStateIdentity;
    FileIdentity outputIdentity;
    FileIdentity diagnosticsFolderIdentity;
    FileIdentity logFolderIdentity;
    FileIdentity traceFolderIdentity;
    RoutingState routing;  // captured at installation, roots absolute and in root form
};

enum class EditorRunSinkKind : int32_t { Diagnostics = 0, Log = 1, Trace = 2 };

const std::string& sinkFilePath(const EditorRunFileLayout& layout, EditorRunSinkKind kind);
const std::string& sinkFolder(const EditorRunFileLayout& layout, EditorRunSinkKind kind);
const FileIdentity& sinkFolderIdentity(const EditorRunFileLayout& layout, EditorRunSinkKind kind);

// Copies the layout into `record` when one is installed (otherwise leaves it
// alone) and reports the current generation.
File::EditorRunFileLayoutState snapshotEditorRunLayout(EditorRunFileLayout& record, uint64_t* generation = nullptr);
File::EditorRunFileLayoutState snapshotEditorRunLayoutState(uint64_t* generation = nullptr);

// The layout guard: the state and generation are still the current ones.
// A route computed without a layout fails once one has been installed.
bool isEditorRunLayoutCurrent(File::EditorRunFileLayoutState state, uint64_t generation);
bool isRouteLayoutCurrent(const RoutedResourcePath& route);

// Opens the root of an anchored route, which must still be the folder the
// layout recorded, with the layout guard holding before and after.
bool openRouteRoot(const RoutedResourcePath& route, int& slot);

// The route of reads from the active pack: the active pack root captured by
// the installed layout, or the current one. False when that root is empty.
// The relative path is left for the caller.
bool activePackReadRoute(RoutedResourcePath& route);

// The lexically normal form without trailing separators, for opening.
std::string normalizedDirectoryPath(std::string_view path);
