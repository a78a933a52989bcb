/*
 * Walks the content dependencies of one pack and gathers the roots they contribute, then fills
 * rule values the pack left open from the packs at those roots. The walk keeps its own stack of
 * frames: a frame is entered, follows one dependency per loop pass and is finished when none are
 * left, with the visiting and finished lists telling cycles from packs met twice. Problems become
 * diagnostics and the walk goes on. Inheritance reads the roots in the order the walk stored them,
 * so the walk has to run first.
 */
#include "ActiveEntryRoots.h"

#include "resources/catalog/CatalogPaths.h"
#include "resources/catalog/ResourceCatalogLimits.h"

#include <utility>

namespace fs = std::filesystem;

namespace {

using Entries = std::vector<ResourceCatalogEntry>;
using Paths = std::vector<fs::path>;

// Compared with the codes of catalog findings below, so it must stay equal to the code those
// findings carry or no ratio finding is copied.
constexpr const char* kRatioInvalidCode = "resource.catalog.action_release_frame_ratio_invalid";

bool contains(const Paths& paths, const fs::path& path)
{
    return findPath(paths, path) != paths.end();
}

void addDepthIgnored(ResourceCatalogResolution& resolution, std::string entryKey, std::string gameId,
                     fs::path root)
{
    resolution.addDiagnostic("resource.catalog.dependency_depth_ignored",
                             "Resource dependency branch exceeded the depth limit and was ignored",
                             std::move(entryKey), std::move(gameId), std::move(root));
}

// Takes the top frame in: reports a cycle, drops a finished pack, expands a
// pack within the depth limit or drops a deeper one with a warning.
void enterFrame(std::vector<RootWalkFrame>& stack, ResourceCatalogResolution& resolution, Paths& visiting,
                const Paths& finished)
{
    RootWalkFrame& top = stack.back();
    // Tested before the finished list and the depth, so a pack that leads back to itself is
    // reported as a cycle at whatever depth. With A needing B and B needing A, the second frame
    // for A is dropped here and B goes on with its next dependency.
    if (contains(visiting, top.root)) {
        resolution.addDiagnostic("resource.catalog.dependency_cycle_ignored", "Resource dependency cycle was ignored",
                                 "", top.profile.id, top.root);
        stack.pop_back();
    } else if (contains(finished, top.root)) {
        // Reached again by another branch: its root is already listed and its dependencies already
        // walked, so no warning is due.
        stack.pop_back();
    } else if (top.depth <= kCatalogDependencyDepthLimit) {
        // The root stays in `visiting` until this frame is finished, so the list holds the branch
        // from the active pack down to the top frame.
        visiting.push_back(top.root);
        top.dependencyIds = top.profile.dependencyIds();
        top.expanded = true;
    } else {
        addDepthIgnored(resolution, "", top.profile.id, top.root);
        stack.pop_back();
    }
}

// Follows the top frame's next dependency id.
void followDependency(const Entries& entries, const std::vector<bool>& eligible, std::vector<RootWalkFrame>& stack,
                      ResourceCatalogResolution& resolution, const Paths& visiting, const Paths& finished)
{
    RootWalkFrame& parent = stack.back();
    // The index moves on before any outcome is known, so an id that is missing, ambiguous or too
    // deep is not tried again on the next pass.
    const std::string id = parent.dependencyIds[parent.nextDependency++];
    const std::vector<std::size_t> owners = findEligibleOwners(entries, eligible, id, 0, false);
    if (owners.empty()) {
        resolution.addDiagnostic("resource.catalog.dependency_not_found",
                                 "Declared resource dependency ID was not found; local content remains available", "",
                                 id, parent.root);
        return;
    }
    // No owner is preferred over another: with two, neither root is added and neither is walked.
    if (owners.size() > 1) {
        resolution.addDiagnostic(
            "resource.catalog.dependency_id_ambiguous",
            "Declared resource dependency ID has multiple owners; the ambiguous dependency was ignored", "", id,
            parent.root);
        return;
    }

    const ResourceCatalogEntry& owner = entries[owners.front()];
    // Listing the root before the child is walked gives pre-order. If A needs B and C, and both
    // need D, the roots run A, B, D, C, and the second mention of D adds nothing.
    if (findRoot(resolution.roots, owner.rootPath) == resolution.roots.end())
        resolution.roots.push_back(
            ResourceCatalogRoot{CatalogRootKind::ContentDependency, owner.rootPath, owner.profile.id});
    // A pack already on the branch or walked is pushed whatever the depth:
    // its frame then reports the cycle or is dropped silently.
    const bool seen = contains(visiting, owner.rootPath) || contains(finished, owner.rootPath);
    // With a limit of 128, a dependency of a pack at depth 128 has its root listed by the step
    // above, but its own dependencies are not followed.
    if (!seen && parent.depth >= kCatalogDependencyDepthLimit) {
        addDepthIgnored(resolution, owner.key, owner.profile.id, owner.rootPath);
        return;
    }
    RootWalkFrame child;
    child.root = owner.rootPath;
    child.profile = owner.profile;
    child.depth = parent.depth + 1;
    stack.push_back(std::move(child));  // `parent` is not used past this point
}

// Returns null when no entry has this root; the pointer refers into `entries` and lives no longer
// than that vector's elements.
const ResourceCatalogEntry* entryAtRoot(const Entries& entries, const fs::path& root)
{
    for (const ResourceCatalogEntry& entry : entries) {
        if (samePath(entry.rootPath, root))
            return &entry;
    }
    return nullptr;
}

// Takes a ratio only while none is given, and records the id of the pack it came from. Once taken,
// `given` blocks later packs, so the nearest one in root order wins.
void inheritRatio(FrameRatio& ratio, bool& given, std::string& source, const FrameRatio& fromRatio, bool fromGiven,
                  const std::string& fromId)
{
    if (given || !fromGiven)
        return;
    ratio = fromRatio;
    given = true;
    source = fromId;
}

void inheritOptional(OptionalInteger& value, const OptionalInteger& from)
{
    if (!value.given && from.given)
        value = OptionalInteger{from.value, true};
}

void inheritFrom(GameProfile& effective, const GameProfile& from)
{
    // A damage table belongs to one game's rules: only a playable pack of the
    // same (or no declared) game type may supply it.
    if (!effective.damageProfileRule.given && !from.resourceOnly &&
        (!from.hasGameType || from.gameType == effective.gameType))
        effective.damageProfileRule = from.damageProfileRule;
    // Unlike the damage table, these values are taken from resource-only packs and from packs of
    // another game type too.
    inheritOptional(effective.moveScreenProfile, from.moveScreenProfile);
    inheritOptional(effective.magicTimingMode, from.magicTimingMode);
    inheritRatio(effective.attackReleaseFrameRatio, effective.attackReleaseFrameRatioGiven,
                 effective.attackReleaseFrameRatioSource, from.attackReleaseFrameRatio,
                 from.attackReleaseFrameRatioGiven, from.id);
    inheritRatio(effective.specialAttackReleaseFrameRatio, effective.specialAttackReleaseFrameRatioGiven,
                 effective.specialAttackReleaseFrameRatioSource, from.specialAttackReleaseFrameRatio,
                 from.specialAttackReleaseFrameRatioGiven, from.id);
    inheritRatio(effective.magicReleaseFrameRatio, effective.magicReleaseFrameRatioGiven,
                 effective.magicReleaseFrameRatioSource, from.magicReleaseFrameRatio, from.magicReleaseFrameRatioGiven,
                 from.id);
}

}  // namespace

void collectContentDependencyRoots(const Entries& entries, const std::vector<bool>& eligible, const fs::path& activeRoot,
                                   const GameProfile& activeProfile, ResourceCatalogResolution& resolution,
                                   Paths& visiting, Paths& finished)
{
    // The explicit stack keeps a long dependency chain off the call stack. A push may move the
    // frames, so references to them must not be held across one.
    std::vector<RootWalkFrame> stack;
    stack.reserve(kCatalogDependencyDepthLimit);
    RootWalkFrame start;
    start.root = activeRoot;
    start.profile = activeProfile;
    stack.push_back(std::move(start));

    while (!stack.empty()) {
        RootWalkFrame& top = stack.back();
        if (!top.expanded) {
            enterFrame(stack, resolution, visiting, finished);
        } else if (top.nextDependency < top.dependencyIds.size()) {
            followDependency(entries, eligible, stack, resolution, visiting, finished);
        } else {
            // Only an expanded frame gets here, and the frames above it are gone, so the last
            // element of `visiting` is this pack's root.
            visiting.pop_back();
            // Copied before the frame is popped, since `top` refers into the stack.
            finished.push_back(top.root);
            stack.pop_back();
        }
    }
}

void inheritRulesAlongRoots(const Entries& entries, const std::vector<ResourceCatalogDiagnostic>& catalogDiagnostics,
                            ResourceCatalogResolution& resolution)
{
    // The active pack comes first, so its own values always win; after it
    // the first dependency in walk order that gives a value.
    for (const ResourceCatalogRoot& root : resolution.roots) {
        // Common roots supply files but no rule values, so they are passed over.
        if (root.kind == CatalogRootKind::Common)
            continue;
        const ResourceCatalogEntry* entry = entryAtRoot(entries, root.root);
        if (!entry)
            continue;
        inheritFrom(resolution.profile, entry->profile);
        if (root.kind != CatalogRootKind::ContentDependency)
            continue;
        // Only dependencies have their ratio findings copied here, matched by entry key, because
        // an invalid ratio there can change what the active pack inherits.
        for (const ResourceCatalogDiagnostic& diagnostic : catalogDiagnostics) {
            if (diagnostic.code == kRatioInvalidCode && diagnostic.entryKey == entry->key)
                resolution.diagnostics.push_back(diagnostic);
        }
    }
}
