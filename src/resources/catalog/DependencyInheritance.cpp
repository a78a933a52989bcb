/*
 * Walks the dependency graph with an explicit stack of frames to fill in what a pack leaves open.
 * A frame is expanded on its first turn, then follows one dependency id per turn, and is finished
 * when its ids run out. Both walks share followNextDependency and finishTop, and keep one set of
 * keys for packs still on the stack and another for packs fully walked. The game type walk stops
 * at the first answer, while the content walk goes on through the reachable packs and merges as it
 * goes.
 */
#include "DependencyInheritance.h"

#include "CatalogPaths.h"
#include "CatalogText.h"
#include "ResourceCatalogLimits.h"

#include <set>
#include <utility>

namespace fs = std::filesystem;

namespace {

using Entries = std::vector<ResourceCatalogEntry>;
using Stack = std::vector<DependencyWalkFrame>;

// Skipped leaves the stack as it was, with the parent already moved on to its next id. DepthFailed
// means the failure is already recorded in the resolution, so the walk has to end.
enum class FollowResult { Skipped, Pushed, DepthFailed };

DependencyWalkFrame startFrame(const Entries& entries, std::size_t entryIndex, bool inheritEffects)
{
    DependencyWalkFrame frame;
    frame.rootPath = entries[entryIndex].rootPath;
    frame.profile = entries[entryIndex].profile;
    frame.index = entryIndex;
    frame.depth = 1;
    frame.inheritEffects = inheritEffects;
    return frame;
}

Stack reservedStack()
{
    // Within the depth limit the stack never reallocates, so frames and
    // their profile copies are never moved.
    Stack stack;
    stack.reserve(kCatalogDependencyDepthLimit);
    return stack;
}

// Follows the next dependency id of the top frame. An id without an owner
// or with several is passed over here; the resolver reports such ids in a
// walk of its own.
FollowResult followNextDependency(const Entries& entries, const std::vector<bool>& eligible, Stack& stack,
                                  ResourceCatalogResolution& resolution, bool childInheritsEffects)
{
    DependencyWalkFrame& parent = stack.back();
    // The position advances before any check, so an id that is passed over is not tried again and
    // the walk is sure to move on.
    const std::string& id = parent.dependencyIds[parent.nextDependency++];
    // The parent itself is left out as an owner, so a pack naming its own Game.Id does not follow
    // itself, but another pack with the same id can still be found.
    const std::vector<std::size_t> owners = findEligibleOwners(entries, eligible, id, parent.index, true);
    if (owners.size() != 1)
        return FollowResult::Skipped;

    const ResourceCatalogEntry& owner = entries[owners.front()];
    // Depth is checked before the child is known to be new, so a parent at the limit fails even
    // when the child was walked earlier or closes a cycle.
    if (checkDependencyDepth(parent.depth, owner.profile, owner.rootPath, resolution))
        return FollowResult::DepthFailed;
    DependencyWalkFrame child;
    child.rootPath = owner.rootPath;
    child.profile = owner.profile;
    child.index = owners.front();
    child.depth = parent.depth + 1;
    child.inheritEffects = childInheritsEffects;
    stack.push_back(std::move(child));  // `parent` is not used past this point
    return FollowResult::Pushed;
}

std::string indexedVisitKey(std::size_t index)
{
    return "indexed:" + std::to_string(index);
}

// The top frame's dependencies are all walked.
void finishTop(Stack& stack, std::set<std::string>& visiting, std::set<std::string>& finished)
{
    // The erase has to come before the move, which may leave the frame's key empty; the frame
    // itself goes last because both lines read it.
    visiting.erase(stack.back().visitKey);
    finished.insert(std::move(stack.back().visitKey));
    stack.pop_back();
}

template <typename Rule>
void takeIfOpen(Rule& effective, const Rule& candidate)
{
    // A value already given is kept, so the order of the calls decides which pack wins.
    if (!effective.given && candidate.given)
        effective = candidate;
}

void takeOpenSettings(GameProfile& effective, const GameProfile& source)
{
    takeIfOpen(effective.defeatedNpcExperienceModeRule, source.defeatedNpcExperienceModeRule);
    takeIfOpen(effective.levelUpThresholdExclusive, source.levelUpThresholdExclusive);
    takeIfOpen(effective.supportMagicExperienceModeRule, source.supportMagicExperienceModeRule);
    // The flag decides, not the text: an empty message that was given still closes the setting.
    if (!effective.levelUpMessageGiven && source.levelUpMessageGiven) {
        effective.levelUpMessage = source.levelUpMessage;
        effective.levelUpMessageGiven = true;
    }
}

}  // namespace

bool checkDependencyDepth(std::size_t parentDepth, const GameProfile& childProfile, const fs::path& childRoot,
                          ResourceCatalogResolution& resolution)
{
    // With a limit of 128, a parent at depth 127 may have a child at 128, but a parent at 128 may
    // not have one.
    if (parentDepth < kCatalogDependencyDepthLimit)
        return false;
    resolution.fail(ResourceCatalogStatus::DependencyDepthExceeded, kDependencyDepthCode, kDependencyDepthMessage,
                    childProfile.id, childRoot);
    return true;
}

bool inheritGameType(const Entries& entries, const std::vector<bool>& eligible, std::size_t entryIndex,
                     ResourceCatalogResolution& resolution, int32_t& gameType)
{
    // The caller's gameType stays untouched here and on the other paths that return false.
    if (entryIndex >= entries.size())
        return false;
    std::set<std::string> visiting;
    std::set<std::string> finished;
    Stack stack = reservedStack();
    stack.push_back(startFrame(entries, entryIndex, false));

    while (!stack.empty()) {
        // The reference is taken anew on each turn, because the previous turn may have pushed or
        // popped a frame.
        DependencyWalkFrame& top = stack.back();
        if (!top.expanded) {
            // Depth comes before order among siblings. If A depends on B and C, and neither A nor
            // B gives a type, B's dependency D is asked before C: with D giving 1 and C giving 2,
            // the result is 1.
            if (top.profile.hasGameType) {
                gameType = top.profile.gameType;
                return true;
            }
            top.visitKey = indexedVisitKey(top.index);
            // The frame is popped directly and not through finishTop: in a cycle the key in
            // `visiting` belongs to a lower frame of the same pack, which is still being walked.
            if (finished.contains(top.visitKey) || !visiting.insert(top.visitKey).second) {
                stack.pop_back();  // walked already, or a cycle
                continue;
            }
            top.dependencyIds = top.profile.dependencyIds();
            top.expanded = true;
        } else if (top.nextDependency < top.dependencyIds.size()) {
            if (followNextDependency(entries, eligible, stack, resolution, false) == FollowResult::DepthFailed)
                return false;
        } else {
            finishTop(stack, visiting, finished);
        }
    }
    return false;
}

void inheritContentRules(const Entries& entries, const std::vector<bool>& eligible, std::size_t entryIndex,
                         ResourceCatalogResolution& resolution, GameProfile& effective)
{
    // Set before the index check, so an index out of range leaves both lists empty but marked as
    // resolved.
    effective.levelUpEffectsResolved = true;
    effective.resolvedMaleLevelUpEffects.clear();
    effective.resolvedFemaleLevelUpEffects.clear();
    if (entryIndex >= entries.size())
        return;

    std::set<std::string> visiting;
    std::set<std::string> finished;
    Stack stack = reservedStack();
    stack.push_back(startFrame(entries, entryIndex, true));

    while (!stack.empty()) {
        DependencyWalkFrame& top = stack.back();
        if (!top.expanded) {
            // Settings are taken at every visit: the first pack in walk
            // order that gives one supplies it.
            takeOpenSettings(effective, top.profile);
            // A pack may be walked once for its effects and once for its
            // settings alone.
            top.visitKey = indexedVisitKey(top.index) + (top.inheritEffects ? ":effects" : ":settings");
            // Pack 4 reached below a replacing pack gets "indexed:4:settings". Reached again by an
            // inheriting path it gets "indexed:4:effects", which is a new key, so its effects are
            // still merged.
            if (finished.contains(top.visitKey) || !visiting.insert(top.visitKey).second) {
                stack.pop_back();
                continue;
            }
            if (top.inheritEffects) {
                // A pack's own effects enter before those of its dependencies, and a repeat that
                // differs in letter case is dropped, so the spelling met first stays.
                appendUniqueIgnoreCase(effective.resolvedMaleLevelUpEffects, top.profile.levelUpEffects(1));
                appendUniqueIgnoreCase(effective.resolvedFemaleLevelUpEffects, top.profile.levelUpEffects(2));
            }
            top.dependencyIds = top.profile.dependencyIds();
            top.expanded = true;
        } else if (top.nextDependency < top.dependencyIds.size()) {
            // Once off, the flag stays off for the whole branch below, because each child takes it
            // from its parent. The branch is still walked for its settings.
            const bool childInheritsEffects = top.inheritEffects && !top.profile.levelUpEffectsReplace;
            if (followNextDependency(entries, eligible, stack, resolution, childInheritsEffects) ==
                FollowResult::DepthFailed)
                return;
        } else {
            // On a depth failure this point is not reached and `effective` keeps what was merged
            // so far, so the caller must check the resolution before using it.
            finishTop(stack, visiting, finished);
        }
    }
}
