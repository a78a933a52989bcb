/*
 * Walks the UI dependencies of the active pack in two ways, each with an explicit stack of frames
 * instead of recursion. One walk gathers fallback roots depth first into the resolution; the other
 * climbs the UI.BaseId chain until some pack yields a built-in profile name. A frame stays on its
 * stack until everything below it is done: `visiting` holds the open packs and `finished` the
 * closed ones, which is how cycles and repeated visits are told apart. In both walks a UI base
 * with several owners fails the resolution and stops at once.
 */
#include "UiDependencyResolution.h"

#include "CatalogPaths.h"
#include "CatalogText.h"
#include "DependencyInheritance.h"
#include "ResourceCatalogLimits.h"

#include <set>
#include <utility>

namespace fs = std::filesystem;

namespace {

using Entries = std::vector<ResourceCatalogEntry>;

// An index past the end of the flags counts as not eligible.
bool isEligible(const std::vector<bool>& eligible, std::size_t index)
{
    return index < eligible.size() && eligible[index];
}

// Reads the ids the top frame follows and finds its own catalog entry.
void expandUiFrame(const Entries& entries, UiDependencyFrame& frame)
{
    // A BaseId of blanks alone counts as no base, so the resource dependencies are followed
    // instead.
    const std::string baseId = catalogTrim(frame.profile.uiBaseId);
    frame.followsUiBase = !baseId.empty();
    // A pack with a UI base takes its UI from that base alone.
    frame.dependencyIds = frame.followsUiBase ? std::vector<std::string>{baseId} : frame.profile.dependencyIds();
    // A frame carries only a root path, so its entry is looked up here. Without a match
    // `ownIndexFound` stays false and the owner lookup has no entry to leave out.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (samePath(entries[i].rootPath, frame.rootPath)) {
            frame.ownIndex = i;
            frame.ownIndexFound = true;
            break;
        }
    }
    frame.expanded = true;
}

// Follows the top frame's next id. False only after the ambiguity failure.
bool followUiDependency(const Entries& entries, const std::vector<bool>& eligible,
                        std::vector<UiDependencyFrame>& stack, ResourceCatalogResolution& resolution)
{
    UiDependencyFrame& parent = stack.back();
    // The id is copied and the counter advanced before the lookup. Each outcome below thus uses up
    // the id, and the frame resumes with the next one when its child is done.
    const std::string id = parent.dependencyIds[parent.nextDependency++];
    const std::vector<std::size_t> owners =
        findEligibleOwners(entries, eligible, id, parent.ownIndex, parent.ownIndexFound);

    // A missing owner costs only this id; the walk goes on with the rest of the frame.
    if (owners.empty()) {
        if (parent.followsUiBase)
            resolution.addDiagnostic("resource.catalog.ui_dependency_not_found",
                                     "Declared UI dependency ID was not found; the default UI will be used", "", id,
                                     parent.rootPath);
        else
            resolution.addDiagnostic("resource.catalog.dependency_not_found",
                                     "Declared resource dependency ID was not found; local UI remains available", "",
                                     id, parent.rootPath);
        return true;
    }
    if (owners.size() > 1) {
        // Several owners of a UI base are fatal because the pack takes its UI from that base
        // alone. Among resource dependencies the id is merely skipped, as others may still serve.
        if (parent.followsUiBase) {
            resolution.fail(ResourceCatalogStatus::UiDependencyAmbiguous, kUiDependencyAmbiguousCode,
                            kUiDependencyAmbiguousMessage, id, parent.rootPath);
            return false;
        }
        resolution.addDiagnostic(
            "resource.catalog.dependency_id_ambiguous",
            "Declared resource dependency ID has multiple owners; the ambiguous UI fallback was ignored", "", id,
            parent.rootPath);
        return true;
    }

    const ResourceCatalogEntry& owner = entries[owners.front()];
    // A root reached twice keeps its first position. If A depends on B and C, and both depend on
    // D, the result is B, D, C.
    if (findPath(resolution.uiRoots, owner.rootPath) == resolution.uiRoots.end())
        resolution.uiRoots.push_back(owner.rootPath);
    // Pushed whatever its depth: a branch that is too deep is reported when
    // its frame comes up, after its root was recorded.
    UiDependencyFrame child;
    child.rootPath = owner.rootPath;
    child.profile = owner.profile;
    child.depth = parent.depth + 1;
    stack.push_back(std::move(child));  // `parent` is not used past this point
    return true;
}

// The built-in profile a pack names through its BaseId, its Game.Id or its
// (possibly inherited) Game.Type; empty when none.
std::string fallbackUiProfile(const Entries& entries, const std::vector<bool>& eligible, std::size_t index,
                              ResourceCatalogResolution& resolution)
{
    const GameProfile& profile = entries[index].profile;
    std::string text = profile.uiBaseId;
    if (!profile.uiBaseId.empty()) {
        std::string name = canonicalUiProfile(text);
        if (!name.empty())
            return name;
    }
    text = profile.id;
    std::string name = canonicalUiProfile(text);
    if (!name.empty())
        return name;
    // A declared type settles the matter even when it maps to no profile; inheritance is tried
    // only for a pack without a type.
    if (profile.hasGameType)
        return uiProfileForGameType(profile.gameType);
    // The inheritance lookup can record a failure on `resolution`. The empty result then looks
    // like "none found", so the caller has to check the status.
    int32_t inherited = 0;
    if (inheritGameType(entries, eligible, index, resolution, inherited))
        return uiProfileForGameType(inherited);
    return {};
}

// Moves the top pack from open to closed. The index is read from the frame, so the pop comes last.
void finishBaseFrame(std::vector<UiBaseFrame>& stack, std::set<std::size_t>& visiting,
                     std::set<std::size_t>& finished)
{
    visiting.erase(stack.back().index);
    finished.insert(stack.back().index);
    stack.pop_back();
}

}  // namespace

bool collectUiDependencyRoots(const Entries& entries, const std::vector<bool>& eligible, const fs::path& startRoot,
                              GameProfile startProfile, ResourceCatalogResolution& resolution,
                              std::vector<fs::path>& visiting, std::vector<fs::path>& finished)
{
    std::vector<UiDependencyFrame> stack;
    // The reservation does not rule out reallocation: a frame of depth 129 is pushed before it is
    // rejected. No reference to a frame may be used after a push.
    stack.reserve(kCatalogDependencyDepthLimit);
    UiDependencyFrame start;
    start.rootPath = startRoot;
    start.profile = std::move(startProfile);
    stack.push_back(std::move(start));

    while (!stack.empty()) {
        UiDependencyFrame& top = stack.back();
        if (!top.expanded) {
            // The order of these tests matters. An open root is a cycle and is reported; a
            // finished one is a second route to a pack already handled and is dropped silently.
            // Frames dropped here never entered `visiting`, so its last element belongs to the
            // deepest expanded frame.
            if (findPath(visiting, top.rootPath) != visiting.end()) {
                resolution.addDiagnostic("resource.catalog.ui_dependency_cycle_ignored",
                                         "Resource UI dependency cycle was ignored", "", top.profile.id, top.rootPath);
                stack.pop_back();
            } else if (findPath(finished, top.rootPath) != finished.end()) {
                stack.pop_back();
            } else if (top.depth > kCatalogDependencyDepthLimit) {
                resolution.addDiagnostic("resource.catalog.ui_dependency_depth_ignored",
                                         "Resource UI dependency branch exceeded the depth limit and was ignored", "",
                                         top.profile.id, top.rootPath);
                stack.pop_back();
            } else {
                visiting.push_back(top.rootPath);
                expandUiFrame(entries, top);
            }
        } else if (top.nextDependency < top.dependencyIds.size()) {
            if (!followUiDependency(entries, eligible, stack, resolution))
                return false;
        } else {
            // `top` refers into the stack, so its root is copied to `finished` before the frame is
            // popped.
            visiting.pop_back();
            finished.push_back(top.rootPath);
            stack.pop_back();
        }
    }
    return true;
}

bool resolveUiBaseProfile(const Entries& entries, const std::vector<bool>& eligible, std::size_t activeIndex,
                          ResourceCatalogResolution& resolution, std::string& uiProfile)
{
    // Cleared first and assigned only just before returning true, so each false return leaves it
    // empty.
    uiProfile.clear();
    std::set<std::size_t> visiting;
    std::set<std::size_t> finished;
    std::vector<UiBaseFrame> stack;
    stack.reserve(kCatalogDependencyDepthLimit);
    stack.push_back(UiBaseFrame{activeIndex, 1, false, false});

    while (!stack.empty()) {
        UiBaseFrame& top = stack.back();
        if (!top.expanded) {
            // Dropping a frame hands control back to the pack below it, which then tries its own
            // fallback. With A based on B and B on A, the second A is dropped, B's fallback is
            // tried, then A's.
            if (top.index >= entries.size() || !isEligible(eligible, top.index) || finished.contains(top.index) ||
                visiting.contains(top.index)) {
                stack.pop_back();
                continue;
            }
            visiting.insert(top.index);
            top.expanded = true;
            // Looked at once, before the base is followed, so the explicit profile nearest to the
            // active pack wins.
            std::string ownProfile = entries[top.index].profile.uiProfile;
            if (!ownProfile.empty()) {
                std::string name = canonicalUiProfile(ownProfile);
                if (!name.empty()) {
                    uiProfile = std::move(name);
                    return true;
                }
                // An unsupported UI.Profile ends this pack's part of the walk.
                finishBaseFrame(stack, visiting, finished);
                continue;
            }
        }

        const ResourceCatalogEntry& entry = entries[top.index];
        // Trimmed as in collectUiDependencyRoots, so both walks follow the
        // same base.
        const std::string baseId = catalogTrim(entry.profile.uiBaseId);
        if (!top.baseFollowed && !baseId.empty()) {
            // Set before the lookup, so that when the base's part ends without a result this frame
            // moves on to its fallback instead of pushing the base again.
            top.baseFollowed = true;
            const std::vector<std::size_t> owners = findEligibleOwners(entries, eligible, baseId, top.index, true);
            if (owners.size() > 1) {
                resolution.fail(ResourceCatalogStatus::UiDependencyAmbiguous, kUiDependencyAmbiguousCode,
                                kUiDependencyAmbiguousMessage, baseId, entry.rootPath);
                return false;
            }
            if (owners.size() == 1) {
                const ResourceCatalogEntry& owner = entries[owners.front()];
                // Here a chain beyond the depth limit fails the resolution, whereas the
                // root-collecting walk only warns and drops the branch.
                if (checkDependencyDepth(top.depth, owner.profile, owner.rootPath, resolution))
                    return false;
                const std::size_t childDepth = top.depth + 1;
                stack.push_back(UiBaseFrame{owners.front(), childDepth, false, false});
                continue;
            }
        }

        // No base, a base without owner, or a base whose part gave nothing.
        std::string name = fallbackUiProfile(entries, eligible, top.index, resolution);
        // Fallbacks are tried from the far end of the chain back. For A based on B based on C,
        // without any UI.Profile, C's fallback is asked first, then B's, then A's.
        if (!name.empty()) {
            uiProfile = std::move(name);
            return true;
        }
        // Tells a failed type inheritance from a pack that simply names no profile; only the
        // latter lets the walk go on.
        if (resolution.status != ResourceCatalogStatus::Ok)
            return false;
        finishBaseFrame(stack, visiting, finished);
    }
    return false;
}
