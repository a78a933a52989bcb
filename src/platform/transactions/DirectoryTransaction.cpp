/*
 * Builds the record of a directory transaction and later answers whether that record still holds.
 * The two prepare functions reset the record, fix a root and a relative route, derive the sibling
 * names, and then either hold the parent folder open or note its identity and canonical path. From
 * then on validateAnchors compares the present state with what was recorded, and
 * queryTransactionEntryStatus turns a path of the transaction into a status. bindPromotionSource
 * joins two records, so both must be prepared before it is called. A failed preparation leaves a
 * reset record, not a half-filled one.
 */
#include "DirectoryTransaction.h"

#include "platform/editorrun/EditorRunLayout.h"
#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/directories/DirectoryCreation.h"
#include "platform/files/paths/CaseInsensitiveLookup.h"
#include "platform/files/paths/PathResolution.h"
#include "platform/routing/ReadCandidates.h"
#include "platform/routing/ResourceKey.h"
#include "platform/routing/ResourcePath.h"
#include "platform/text/StringUtils.h"

#include <exception>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The mutex guards only the reading and replacing of the hook, not its execution.
struct CheckpointHookSlot {
    std::mutex mutex;
    std::function<bool(std::string_view)> hook;
};

// A function-local static is built on first use, and C++ makes that initialisation thread-safe, so
// the slot is ready whichever code asks first.
CheckpointHookSlot& checkpointHookSlot()
{
    static CheckpointHookSlot slot;
    return slot;
}

// Writing -1 makes a second call harmless. Without it, a reset followed by the destructor would
// close the same number twice, and by then it could belong to another open file.
void closeSlot(int& slot)
{
    if (slot >= 0)
        ::close(slot);
    slot = -1;
}

// An empty text matches nothing, not even another empty text. Record fields that were not filled,
// such as sourcePath without a promotion, therefore never count as a hit.
bool samePathText(const std::string& a, const std::string& b)
{
    return !a.empty() && !b.empty() && isSamePath(fs::path(a), fs::path(b));
}

// Descriptor mode: the parent P is reached by walking the route from the
// layout's open root, creating missing folders, and is held open.
bool prepareDescriptorMode(DirectoryCopyTransactionPaths& paths)
{
    const std::vector<std::string> segments = splitRouteSegments(paths.route.relative);
    // The later steps address entries by leaf name from the anchor, so the route's last segment
    // has to be the very name the siblings were derived from.
    if (segments.empty() || segments.back() != paths.destinationLeaf)
        return false;
    int root = -1;
    if (!openRouteRoot(paths.route, root))
        return false;
    // Walking size() - 1 segments stops one level above the destination: with the segments save
    // and rpg3, only save is opened and it becomes the anchor.
    if (!openDirectoryChain(root, segments, segments.size() - 1, true, false, paths.anchor)) {
        closeSlot(root);
        return false;
    }
    // A false from here on leaves the anchor open in the record; the prepare functions close it
    // through their final reset.
    if (!identityOfDescriptor(paths.anchor, true, paths.parentIdentity))
        return false;
    // Asked after the walk, because a layout replaced meanwhile would leave the anchor in a folder
    // of the earlier layout. The mode flag is set last, once the anchor and the identities are in
    // place.
    if (!paths.route.rootIdentity.valid || !isEditorRunLayoutCurrent(paths.layoutState, paths.layoutGeneration))
        return false;
    paths.descriptorMode = true;
    return true;
}

// Path mode: P is created when missing and recorded by identity and
// canonical form, both re-checked at every later step.
bool preparePathMode(DirectoryCopyTransactionPaths& paths)
{
    // The parent must exist first, since fs::canonical reports an error for a missing path.
    if (!ensureDirectory(paths.parent.string()))
        return false;
    std::error_code rootError;
    std::error_code parentError;
    paths.canonicalRoot = fs::canonical(fs::path(paths.route.root), rootError);
    paths.canonicalParent = fs::canonical(paths.parent, parentError);
    if (rootError || parentError || paths.canonicalRoot.empty() || paths.canonicalParent.empty())
        return false;
    // Canonical paths have their symbolic links resolved. A parent that lies inside the root by
    // its spelling but leads outside through a link is refused here.
    if (!isPathWithin(paths.canonicalRoot, paths.canonicalParent))
        return false;
    return directoryIdentityOfPath(paths.parent.string(), paths.parentIdentity);
}

// The sibling names and the parent of the route's folder, then the mode's
// own preparation.
bool prepareRoute(DirectoryCopyTransactionPaths& paths)
{
    if (paths.route.root.empty() || paths.route.relative.empty())
        return false;

    std::string target = resolveUnderRoot(paths.route.root, paths.route.relative);
    // A trailing slash would give an empty filename() below. The size test keeps a lone "/" from
    // shrinking to nothing.
    while (target.size() > 1 && target.back() == '/')
        target.pop_back();
    if (target.empty() || !isInsideRoot(paths.route.root, target))
        return false;

    // Normalizing first folds "." and ".." segments, so that the parent and the name are taken
    // from the final form of the path.
    const fs::path destination = fs::path(target).lexically_normal();
    const fs::path parent = destination.parent_path();
    const std::string name = destination.filename().string();
    if (parent.empty() || name.empty() || name == "." || name == "..")
        return false;

    // For a destination named rpg3 the siblings are .vesk-rpg3-staging, .vesk-rpg3-backup and
    // .vesk-rpg3-staging-ready. They depend on the name alone, so a later run computes the same
    // ones, and they share the destination's parent, so each move stays within one folder.
    paths.destinationLeaf = name;
    paths.stagingLeaf = ".vesk-" + name + "-staging";
    paths.backupLeaf = ".vesk-" + name + "-backup";
    paths.readyLeaf = ".vesk-" + name + "-staging-ready";
    paths.destinationPath = destination.string();
    paths.stagingPath = (parent / paths.stagingLeaf).string();
    paths.backupPath = (parent / paths.backupLeaf).string();
    paths.readyPath = (parent / paths.readyLeaf).string();
    paths.parent = parent;
    // This call may create folders on disk, which is why the checks of the route and the name come
    // before it.
    return paths.route.anchored ? prepareDescriptorMode(paths) : preparePathMode(paths);
}

bool prepareUnchecked(std::string_view resourcePath, DirectoryCopyTransactionPaths& paths)
{
    // Refused before the route is resolved, so that not even a parent folder is created for this
    // slot.
    if (namesSlotZeroFolder(resourcePath))
        return false;
    File::EditorRunFileLayoutState state = File::EditorRunFileLayoutState::NotInstalled;
    uint64_t generation = 0;
    // State and generation come from the same call as the route, so later checks ask about the
    // layout this route was resolved under.
    paths.route = resolveWriteRoute(resourcePath, &state, &generation);
    paths.layoutState = state;
    paths.layoutGeneration = generation;
    return prepareRoute(paths);
}

// A folder below a file-system folder that the routing does not know (the
// save folder of a game that is not the active one): path mode, with that
// folder as the root every step is checked against.
bool prepareInFolderUnchecked(const fs::path& root, std::string_view relative, DirectoryCopyTransactionPaths& paths)
{
    // A relative root would change its meaning with the working directory.
    if (!root.is_absolute() || !isNormalizedRelativeResourcePath(relative))
        return false;
    paths.route.root = root.lexically_normal().string();
    // An absolute path is never empty, so back() has a character to read.
    if (paths.route.root.back() != '/')
        paths.route.root.push_back('/');
    paths.route.relative = normalizeResourceKey(relative);
    // A plain folder takes no route through the editor-run layout, but the
    // anchors are still checked against the layout generation of now.
    paths.layoutState = snapshotEditorRunLayoutState(&paths.layoutGeneration);
    return prepareRoute(paths);
}

// Path mode: P still is the recorded folder, at the recorded canonical
// place inside the root.
bool parentUnchangedByPath(const DirectoryCopyTransactionPaths& paths)
{
    // The identity catches another folder put in P's place. The canonical path below catches the
    // opposite case, where the same folder is now reached through a different place, for example
    // after an ancestor was replaced by a link.
    const PathStatus status = queryPathStatus(paths.parent.string());
    if (status.kind != PathKind::Directory || !identitiesMatch(status.identity, paths.parentIdentity))
        return false;
    std::error_code error;
    const fs::path canonical = fs::canonical(paths.parent, error);
    return !error && !canonical.empty() && isSamePath(canonical, paths.canonicalParent) &&
           isPathWithin(paths.canonicalRoot, canonical);
}

}  // namespace

DirectoryCopyTransactionPaths::~DirectoryCopyTransactionPaths()
{
    closeSlot(anchor);
}

void DirectoryCopyTransactionPaths::reset()
{
    // The anchor is the only system resource released here; the rest is plain data. Clearing the
    // identities matters as much as clearing the paths, because an identity left over from an
    // earlier use could otherwise vouch for an entry of the next one.
    closeSlot(anchor);
    route = {};
    descriptorMode = false;
    for (std::string* text : {&sourceLeaf, &destinationLeaf, &stagingLeaf, &backupLeaf, &readyLeaf, &sourcePath,
                              &destinationPath, &stagingPath, &backupPath, &readyPath})
        text->clear();
    canonicalRoot.clear();
    parent.clear();
    canonicalParent.clear();
    for (FileIdentity* identity : {&parentIdentity, &sourceIdentity, &destinationIdentity, &stagingIdentity,
                                   &backupIdentity, &readyIdentity})
        *identity = {};
    layoutState = File::EditorRunFileLayoutState::NotInstalled;
    layoutGeneration = 0;
}

std::mutex& directoryTransactionMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool namesSlotZeroFolder(std::string_view resourcePath)
{
    const std::string key = collapsedResourceKey(resourcePath);
    // The slash in the prefix keeps the match on whole segments: save/rpg0/party matches,
    // save/rpg01 does not.
    return key == "save/rpg0" || key.starts_with("save/rpg0/");
}

bool prepareDirectoryTransaction(std::string_view resourcePath, DirectoryCopyTransactionPaths& paths)
{
    // Reset before, so nothing of an earlier use survives, and again after a failure, which also
    // closes an anchor opened halfway. Standard exceptions, such as those from path operations,
    // end as false.
    paths.reset();
    try {
        if (prepareUnchecked(resourcePath, paths))
            return true;
    } catch (const std::exception&) {
    }
    paths.reset();
    return false;
}

bool prepareDirectoryTransactionInFolder(const fs::path& root, std::string_view relative,
                                         DirectoryCopyTransactionPaths& paths)
{
    paths.reset();
    try {
        if (prepareInFolderUnchecked(root, relative, paths))
            return true;
    } catch (const std::exception&) {
    }
    paths.reset();
    return false;
}

bool bindPromotionSource(const DirectoryCopyTransactionPaths& scratch, DirectoryCopyTransactionPaths& target)
{
    try {
        // Records prepared under different layouts or modes may describe the same path text and
        // still mean different folders, so these cheap comparisons come first.
        if (scratch.layoutState != target.layoutState || scratch.layoutGeneration != target.layoutGeneration ||
            scratch.descriptorMode != target.descriptorMode)
            return false;
        if (normalizeRootPath(scratch.route.root) != normalizeRootPath(target.route.root))
            return false;
        if (scratch.parent.empty() || !isSamePath(scratch.parent, target.parent))
            return false;
        // Equal path text is not enough: the parent may have been replaced between the two
        // preparations.
        if (!identitiesMatch(scratch.parentIdentity, target.parentIdentity))
            return false;
        if (scratch.descriptorMode && !identitiesMatch(scratch.route.rootIdentity, target.route.rootIdentity))
            return false;
        if (scratch.destinationLeaf.empty())
            return false;
        // The source must be a fifth, separate entry. If it were the target's own destination, for
        // instance, the promotion would have to move a folder onto itself.
        for (const std::string* taken :
             {&target.destinationPath, &target.stagingPath, &target.backupPath, &target.readyPath}) {
            if (samePathText(scratch.destinationPath, *taken))
                return false;
        }
        // Only the path and the leaf are taken over. sourceIdentity stays unset, and
        // restoreSourceFromStaging cannot succeed until it has been recorded.
        target.sourcePath = scratch.destinationPath;
        target.sourceLeaf = scratch.destinationLeaf;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool validateAnchors(const DirectoryCopyTransactionPaths& paths)
{
    try {
        // A new or reset record has no valid parent identity and so never passes, whatever the
        // mode.
        if (!isEditorRunLayoutCurrent(paths.layoutState, paths.layoutGeneration) || !paths.parentIdentity.valid)
            return false;
        if (!paths.descriptorMode)
            return parentUnchangedByPath(paths);
        FileIdentity current;
        // The identity is read from the descriptor itself, so no path is looked up again in this
        // mode.
        return paths.anchor >= 0 && identityOfDescriptor(paths.anchor, true, current) &&
               identitiesMatch(current, paths.parentIdentity);
    } catch (const std::exception&) {
        return false;
    }
}

std::string transactionEntryName(const DirectoryCopyTransactionPaths& paths, std::string_view path)
{
    try {
        const std::string text(path);
        const std::pair<const std::string*, const std::string*> entries[] = {
            {&paths.sourcePath, &paths.sourceLeaf},   {&paths.destinationPath, &paths.destinationLeaf},
            {&paths.stagingPath, &paths.stagingLeaf}, {&paths.backupPath, &paths.backupLeaf},
            {&paths.readyPath, &paths.readyLeaf},
        };
        // Whole paths are compared and the stored leaf is returned, so the caller's spelling never
        // reaches the operations that work from the anchor.
        for (const auto& [entryPath, leaf] : entries) {
            if (samePathText(text, *entryPath))
                return *leaf;
        }
    } catch (const std::exception&) {
    }
    return {};
}

bool isTransactionParentEntry(const DirectoryCopyTransactionPaths& paths, const std::string& path)
{
    try {
        const fs::path entry(path);
        const std::string name = entry.filename().string();
        // Wider than transactionEntryName: any direct child of P passes, not just the five
        // recorded names. A file inside the staging folder fails, because its parent is the
        // staging folder and not P.
        return !paths.parent.empty() && !name.empty() && name != "." && name != ".." &&
               isSamePath(entry.parent_path(), paths.parent);
    } catch (const std::exception&) {
        return false;
    }
}

bool queryTransactionEntryStatus(const DirectoryCopyTransactionPaths& paths, const std::string& path,
                                 PathStatus& status)
{
    status = {};
    // True means that the entry could be asked about, not that it exists; a missing entry is told
    // by status.kind.
    if (paths.descriptorMode) {
        const std::string leaf = transactionEntryName(paths, path);
        if (leaf.empty())
            return false;
        status = queryStatusAt(paths.anchor, leaf);
        return true;
    }
    if (!isTransactionParentEntry(paths, path))
        return false;
    status = queryPathStatus(path);
    return true;
}

void setDirectoryTransactionCheckpointHookForTesting(std::function<bool(std::string_view checkpoint)> hook)
{
    CheckpointHookSlot& slot = checkpointHookSlot();
    const std::lock_guard lock(slot.mutex);
    slot.hook = std::move(hook);
}

bool passTransactionCheckpoint(std::string_view checkpoint)
{
    std::function<bool(std::string_view)> hook;
    {
        CheckpointHookSlot& slot = checkpointHookSlot();
        const std::lock_guard lock(slot.mutex);
        // The hook is copied out and runs after the lock is released. It may therefore install or
        // remove a hook itself without blocking on the same mutex.
        hook = slot.hook;
    }
    return !hook || hook(checkpoint);
}
