/*
 * Keeps one process-wide record of the installed editor-run file layout and gives each install or
 * reset a new generation number. Readers copy the record with its generation and later compare
 * both state and generation to learn whether what they derived still applies. Code that needs the
 * layout to hold still takes a shared guard, which makes install and reset wait. Locks nest in one
 * order, the layout lock before the short-held mutexes, and those mutexes are free while closers
 * or the log sink's closing run.
 */
#include "EditorRunLayout.h"

#include "EditorRunLayoutValidation.h"
#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/log/EditorRunLogSink.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct SinkCloser {
    uint64_t id = 0;
    std::function<void()> close;
};

// The process-wide layout. `layoutLock` is held shared by every guarded
// output and exclusively by install and reset; `mutex` guards the fields
// below it and is held only for copies and the commit.
struct LayoutRegistry {
    std::shared_mutex layoutLock;
    std::mutex mutex;
    bool installed = false;
    EditorRunFileLayout layout;
    // Advances on each successful install and each reset.
    uint64_t generation = 0;

    std::mutex closerMutex;
    std::vector<SinkCloser> closers;
    uint64_t lastCloserId = 0;
};

LayoutRegistry& registry()
{
    static LayoutRegistry instance;
    return instance;
}

// Generation 0 means "never installed", so the counter skips it on wrapping.
uint64_t nextGeneration(uint64_t generation)
{
    const uint64_t next = generation + 1;
    return next == 0 ? 1 : next;
}

// `generation` is filled in even on failure, since the snapshot reports it in either state; only
// the path is cleared.
bool getSinkRoute(EditorRunSinkKind kind, std::string& path, uint64_t& generation)
{
    EditorRunFileLayout layout;
    if (snapshotEditorRunLayout(layout, &generation) != File::EditorRunFileLayoutState::Installed) {
        path.clear();
        return false;
    }
    path = sinkFilePath(layout, kind);
    return true;
}

}  // namespace

bool File::installEditorRunLayout(const EditorRunLayoutRequest& request, const EditorRunRootIdentities* expected)
{
    EditorRunFileLayout layout;
    // Built before any lock is taken, so a bad request fails without holding up readers.
    if (!buildEditorRunLayout(request, expected, layout))
        return false;
    LayoutRegistry& state = registry();
    const std::unique_lock exclusive(state.layoutLock);
    uint64_t generation = 0;
    {
        const std::lock_guard lock(state.mutex);
        // An installed layout is not replaced: a reset has to come first, and the generation stays
        // as it was.
        if (state.installed)
            return false;
        state.layout = std::move(layout);
        state.installed = true;
        state.generation = nextGeneration(state.generation);
        generation = state.generation;
    }
    closeEditorRunLogSinkBefore(generation);
    return true;
}

void File::resetEditorRunLayout()
{
    LayoutRegistry& state = registry();
    const std::unique_lock exclusive(state.layoutLock);
    std::vector<SinkCloser> closers;
    {
        // Closers are called from a copy with `closerMutex` free, because one that unregisters
        // itself would otherwise lock that mutex twice. They run under the exclusive layout lock,
        // so a closer must not take a layout guard. Their entries stay registered afterwards
        // unless something unregisters them.
        const std::lock_guard lock(state.closerMutex);
        closers = state.closers;
    }
    for (const SinkCloser& closer : closers)
        closer.close();
    uint64_t generation = 0;
    {
        const std::lock_guard lock(state.mutex);
        if (state.installed) {
            state.installed = false;
            state.layout = {};
        }
        // Advances even with nothing installed, so a generation taken earlier in the uninstalled
        // state goes stale too.
        state.generation = nextGeneration(state.generation);
        generation = state.generation;
    }
    closeEditorRunLogSinkBefore(generation);
}

bool File::isEditorRunLayoutInstalled()
{
    return snapshotEditorRunLayoutState() == EditorRunFileLayoutState::Installed;
}

bool File::getEditorRunDiagnosticsRoute(std::string& path, uint64_t& generation)
{
    return getSinkRoute(EditorRunSinkKind::Diagnostics, path, generation);
}

bool File::getEditorRunDiagnosticsRoute(std::string& path)
{
    uint64_t generation = 0;
    return getSinkRoute(EditorRunSinkKind::Diagnostics, path, generation);
}

bool File::getEditorRunLogRoute(std::string& path, uint64_t& generation)
{
    return getSinkRoute(EditorRunSinkKind::Log, path, generation);
}

bool File::getEditorRunLogRoute(std::string& path)
{
    uint64_t generation = 0;
    return getSinkRoute(EditorRunSinkKind::Log, path, generation);
}

bool File::getEditorRunTraceRoute(std::string& path, uint64_t& generation)
{
    return getSinkRoute(EditorRunSinkKind::Trace, path, generation);
}

bool File::getEditorRunTraceRoute(std::string& path)
{
    uint64_t generation = 0;
    return getSinkRoute(EditorRunSinkKind::Trace, path, generation);
}

void File::lockEditorRunLayout(EditorRunLayoutGuardHandle& guard, uint64_t generation)
{
    guard = std::make_unique<EditorRunLayoutReadGuard>();
    // Retries on a temporary failure and raises std::system_error when this
    // thread already holds the layout exclusively.
    registry().layoutLock.lock_shared();
    guard->locked = true;
    uint64_t current = 0;
    // Checked only once the shared lock is held: install and reset need it exclusively, so the
    // answer stays true until the guard is released. A guard that is not valid still holds the
    // lock.
    const bool installed = snapshotEditorRunLayoutState(&current) == EditorRunFileLayoutState::Installed;
    guard->valid = generation != 0 && installed && current == generation;
}

bool File::isEditorRunLayoutGuardValid(const EditorRunLayoutGuardHandle& guard)
{
    return guard && guard->valid;
}

void File::unlockEditorRunLayout(EditorRunLayoutGuardHandle& guard)
{
    // The handle is null after an unlock, so a second call does nothing.
    if (!guard)
        return;
    if (guard->locked)
        registry().layoutLock.unlock_shared();
    guard.reset();
}

// Returns the id that unregistering needs, or 0 for an empty callable; no real entry gets 0.
uint64_t File::registerEditorRunSinkCloser(std::function<void()> closer)
{
    if (!closer)
        return 0;
    LayoutRegistry& state = registry();
    const std::lock_guard lock(state.closerMutex);
    uint64_t id = nextGeneration(state.lastCloserId);
    const auto taken = [&state](uint64_t candidate) {
        return std::any_of(state.closers.begin(), state.closers.end(),
                           [candidate](const SinkCloser& entry) { return entry.id == candidate; });
    };
    // Once the counter has wrapped, an old closer may still hold a low id, so ids in use are
    // passed over.
    while (taken(id))
        id = nextGeneration(id);
    state.lastCloserId = id;
    state.closers.push_back({id, std::move(closer)});
    return id;
}

void File::unregisterEditorRunSinkCloser(uint64_t id)
{
    LayoutRegistry& state = registry();
    const std::lock_guard lock(state.closerMutex);
    std::erase_if(state.closers, [id](const SinkCloser& entry) { return entry.id == id; });
}

std::size_t File::editorRunSinkCloserCountForTesting()
{
    LayoutRegistry& state = registry();
    const std::lock_guard lock(state.closerMutex);
    return state.closers.size();
}

// The reference points into `layout` and lives no longer than that record. The trace entry is
// returned after the switch, so every path returns a value; the two functions below follow the
// same pattern.
const std::string& sinkFilePath(const EditorRunFileLayout& layout, EditorRunSinkKind kind)
{
    switch (kind) {
    case EditorRunSinkKind::Diagnostics:
        return layout.diagnosticsPath;
    case EditorRunSinkKind::Log:
        return layout.logPath;
    case EditorRunSinkKind::Trace:
        break;
    }
    return layout.tracePath;
}

const std::string& sinkFolder(const EditorRunFileLayout& layout, EditorRunSinkKind kind)
{
    switch (kind) {
    case EditorRunSinkKind::Diagnostics:
        return layout.diagnosticsFolder;
    case EditorRunSinkKind::Log:
        return layout.logFolder;
    case EditorRunSinkKind::Trace:
        break;
    }
    return layout.traceFolder;
}

const FileIdentity& sinkFolderIdentity(const EditorRunFileLayout& layout, EditorRunSinkKind kind)
{
    switch (kind) {
    case EditorRunSinkKind::Diagnostics:
        return layout.diagnosticsFolderIdentity;
    case EditorRunSinkKind::Log:
        return layout.logFolderIdentity;
    case EditorRunSinkKind::Trace:
        break;
    }
    return layout.traceFolderIdentity;
}

// State, generation and record are read under one lock, so they belong together. With nothing
// installed `record` is left untouched, but the generation is still reported.
File::EditorRunFileLayoutState snapshotEditorRunLayout(EditorRunFileLayout& record, uint64_t* generation)
{
    LayoutRegistry& state = registry();
    const std::lock_guard lock(state.mutex);
    if (generation)
        *generation = state.generation;
    if (!state.installed)
        return File::EditorRunFileLayoutState::NotInstalled;
    record = state.layout;
    return File::EditorRunFileLayoutState::Installed;
}

File::EditorRunFileLayoutState snapshotEditorRunLayoutState(uint64_t* generation)
{
    LayoutRegistry& state = registry();
    const std::lock_guard lock(state.mutex);
    if (generation)
        *generation = state.generation;
    return state.installed ? File::EditorRunFileLayoutState::Installed
                           : File::EditorRunFileLayoutState::NotInstalled;
}

// The state alone is not enough: a route made at generation 3 sees Installed again after a reset
// (4) and a new install (5), yet it is stale because 3 is not 5.
bool isEditorRunLayoutCurrent(File::EditorRunFileLayoutState state, uint64_t generation)
{
    if (state != File::EditorRunFileLayoutState::NotInstalled && state != File::EditorRunFileLayoutState::Installed)
        return false;
    uint64_t current = 0;
    return snapshotEditorRunLayoutState(&current) == state && current == generation;
}

bool isRouteLayoutCurrent(const RoutedResourcePath& route)
{
    return isEditorRunLayoutCurrent(route.layoutState, route.layoutGeneration);
}

// `slot` is both input and output: a descriptor already in it is closed first, and on success the
// caller owns the new one.
bool openRouteRoot(const RoutedResourcePath& route, int& slot)
{
    if (slot >= 0)
        ::close(slot);
    slot = -1;
    if (!route.anchored || route.root.empty() || !route.rootIdentity.valid || !isRouteLayoutCurrent(route))
        return false;
    if (!openDirectoryMatching(normalizedDirectoryPath(route.root), route.rootIdentity, slot))
        return false;
    // No layout lock is held here, so the layout may change while the folder is being opened; the
    // second check drops a descriptor opened for an outdated route.
    if (isRouteLayoutCurrent(route))
        return true;
    ::close(slot);
    slot = -1;
    return false;
}

bool activePackReadRoute(RoutedResourcePath& route)
{
    route = {};
    EditorRunFileLayout layout;
    // An installed layout takes precedence over the general routing state, even when its pack root
    // is empty, in which case the result is false.
    if (snapshotEditorRunLayout(layout) == File::EditorRunFileLayoutState::Installed)
        route.root = layout.routing.activePackRoot;
    else
        route.root = File::snapshotRoutingState().activePackRoot;
    route.lexicalRoute = true;
    return !route.root.empty();
}

std::string normalizedDirectoryPath(std::string_view path)
{
    try {
        fs::path normal = fs::path(path).lexically_normal();
        // Removes the trailing separator that normalizing keeps: "/data/./packs/" becomes
        // "/data/packs/" and then "/data/packs". The root path is left alone, as its parent is
        // itself and the loop would not end.
        while (normal != normal.root_path() && normal.filename().empty())
            normal = normal.parent_path();
        return normal.string();
    } catch (const std::exception&) {
        // An empty result stands for a path that could not be converted.
        return {};
    }
}
