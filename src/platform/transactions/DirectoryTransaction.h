#pragma once

#include "platform/files/descriptors/FileIdentity.h"
#include "platform/files/writing/ConcurrentWaits.h"
#include "platform/routing/RoutedResourcePath.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// A directory transaction replaces one folder (a save slot, the current game
// folder, a prepared folder) as a whole. For a destination N in a parent
// folder P, the new content is built in the sibling ".vesk-N-staging"; the
// marker file ".vesk-N-staging-ready" (content "ready") says the staging copy
// is complete; the old folder is moved aside to ".vesk-N-backup", the
// staging folder takes the name N, and the backup is removed. Whatever the
// moment of an interruption, the siblings tell the next recovery whether to
// finish the change or roll it back, so a player never finds half a save.
//
// This file holds the record of one transaction and the verified operations
// on its entries. Every operation accepts only the transaction's own
// entries, examines them without following symbolic links, compares
// identities before and after each change and re-validates the parent
// folder (anchors) throughout. Symbolic links, hard-linked files and special
// files make probes, renames and removals fail without changing anything.
//
// Two modes: under an editor-run layout the route is anchored and every
// entry is reached by leaf name from the parent held open by descriptor
// (descriptor mode); otherwise entries are addressed by path and the parent
// is re-verified by path at each step (path mode).
//
// The operations take no lock: callers hold directoryTransactionMutex.

struct DirectoryCopyTransactionPaths {
    DirectoryCopyTransactionPaths() = default;
    ~DirectoryCopyTransactionPaths();
    DirectoryCopyTransactionPaths(const DirectoryCopyTransactionPaths&) = delete;
    DirectoryCopyTransactionPaths& operator=(const DirectoryCopyTransactionPaths&) = delete;

    // Back to the state of a new record; closes the anchor.
    void reset();

    RoutedResourcePath route;  // write route of the destination
    int anchor = -1;           // the parent folder P in descriptor mode
    bool descriptorMode = false;

    std::string sourceLeaf;  // set only by bindPromotionSource
    std::string destinationLeaf;
    std::string stagingLeaf;
    std::string backupLeaf;
    std::string readyLeaf;

    std::filesystem::path canonicalRoot;  // path mode
    std::filesystem::path parent;         // P, lexically normal
    std::filesystem::path canonicalParent;  // path mode

    std::string sourcePath;  // set only by bindPromotionSource
    std::string destinationPath;
    std::string stagingPath;
    std::string backupPath;
    std::string readyPath;

    FileIdentity parentIdentity;
    FileIdentity sourceIdentity;
    FileIdentity destinationIdentity;
    FileIdentity stagingIdentity;
    FileIdentity backupIdentity;
    FileIdentity readyIdentity;

    File::EditorRunFileLayoutState layoutState = File::EditorRunFileLayoutState::NotInstalled;
    uint64_t layoutGeneration = 0;
};

// The content of the ready marker.
inline constexpr std::string_view kTransactionReadyContent = "ready";

// Serialises transactions and recoveries within the process. Not recursive.
std::mutex& directoryTransactionMutex();


// True for the slot-0 folder and everything below it in any spelling:
// either separator, any letter case, empty and "." segments. That slot is
// never written, and a transaction must not reach it by an odd spelling.
bool namesSlotZeroFolder(std::string_view resourcePath);

// Fills `paths` (reset first) for the folder at `resourcePath`: resolves its
// write route, computes the sibling names, creates the missing parent
// folders and records the parent's identity. False when anything fails.
bool prepareDirectoryTransaction(std::string_view resourcePath, DirectoryCopyTransactionPaths& paths);

// The same for the folder `relative` (a normalized relative resource path)
// below the absolute file-system folder `root`, for folders outside the
// routed save tree such as another game's save folder. Always path mode;
// `root` itself must exist, missing folders between it and the
// destination's parent are created.
bool prepareDirectoryTransactionInFolder(const std::filesystem::path& root, std::string_view relative,
                                         DirectoryCopyTransactionPaths& paths);

// Makes the destination of `scratch` the source of `target` (a promotion):
// both must share the layout state, generation, mode, root and parent
// folder. False changes nothing.
bool bindPromotionSource(const DirectoryCopyTransactionPaths& scratch, DirectoryCopyTransactionPaths& target);

// Everything the transaction stands on is unchanged: the layout, the parent
// folder's identity and (path mode) its canonical place inside the root.
bool validateAnchors(const DirectoryCopyTransactionPaths& paths);

// The leaf name of one of the transaction's own paths, else empty.
std::string transactionEntryName(const DirectoryCopyTransactionPaths& paths, std::string_view path);

// True when `path` names an entry directly inside P (path mode's test that
// an operation stays among the transaction's siblings).
bool isTransactionParentEntry(const DirectoryCopyTransactionPaths& paths, const std::string& path);

// The status of one of the transaction's own entries, queried without
// following a link: by leaf from the anchor, or by path once the path is
// known to be an entry of P. False for any other path.
bool queryTransactionEntryStatus(const DirectoryCopyTransactionPaths& paths, const std::string& path,
                                 PathStatus& status);

// True when the probe is conclusive; `exists` says whether a folder or a
// single-link file stands there. Links and special files are inconclusive.
bool probeTransactionPath(const DirectoryCopyTransactionPaths& paths, const std::string& path, bool& exists);
bool isTransactionDirectory(const DirectoryCopyTransactionPaths& paths, const std::string& path);
// The entry is of `kind` (Directory or RegularFile) and is the recorded one.
bool matchesTransactionIdentity(const DirectoryCopyTransactionPaths& paths, const std::string& path, PathKind kind,
                                const FileIdentity& identity);
bool captureDirectoryIdentity(const DirectoryCopyTransactionPaths& paths, const std::string& path,
                              FileIdentity& identity);
// The folder holds only folders and single-link regular files, all the way
// down.
bool isPlainTransactionTree(const DirectoryCopyTransactionPaths& paths, const std::string& path);

// Writes a whole file directly inside the staging folder or in P. Writing
// the ready marker records its identity.
bool writeTransactionFileChecked(DirectoryCopyTransactionPaths& paths, const std::string& path, const char* data,
                                 int32_t size);
// With `release` (path mode), the file is held open while it is removed
// and closed on a helper thread there: releasing its blocks waits on the
// disk, and the caller goes on meanwhile.
bool removeTransactionFile(const DirectoryCopyTransactionPaths& paths, const std::string& path,
                           std::optional<BackgroundWait>* release = nullptr);
// A missing entry counts as removed.
bool removeTransactionPathRecursively(const DirectoryCopyTransactionPaths& paths, const std::string& path);
// Moves a plain folder or a single-link file to a missing name in P. A set
// `cancellation` that returns true stops it before anything happens.
bool renameTransactionPath(const DirectoryCopyTransactionPaths& paths, const std::string& from,
                           const std::string& to, const std::function<bool()>& cancellation);

// Asks the system to put P, and with it the names of the transaction's
// entries, on stable storage: a rename survives a power cut only then. A
// failed flush changes nothing for the running program and is not reported.
void flushTransactionParent(const DirectoryCopyTransactionPaths& paths);

// Test seam: runs at each named step of a publication and just before and
// just after every change a transaction makes on disk. Returning false makes
// that point fail; killing the process there shows a crash at that point.
// An empty function removes it.
void setDirectoryTransactionCheckpointHookForTesting(std::function<bool(std::string_view checkpoint)> hook);
// True unless the test hook refuses the point.
bool passTransactionCheckpoint(std::string_view checkpoint);
