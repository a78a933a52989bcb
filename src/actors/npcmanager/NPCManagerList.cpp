// The live list: characters join it, leave the world through it, or step
// out of it for a while (partners across a list replacement).
#include "actors/NPCManager.h"

#include "actors/ObjectManager.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/npcmanager/CombatScanIndex.h"
#include "actors/objects/Object.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/log/Log.h"
#include "player/core/Player.h"
#include "player/partners/PartnerManager.h"
#include "world/LiveWorld.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace {

Map* worldMap()
{
    const LiveWorld* world = LiveWorld::current();
    return world ? world->map().get() : nullptr;
}

// Compared by owner, not by locking: a clear asks this of every pair of
// characters.
bool holds(const std::weak_ptr<GameElement>& reference, const std::shared_ptr<NPC>& npc)
{
    return !reference.owner_before(npc) && !npc.owner_before(reference);
}

// The references of `holder` that `isGone` picks, each cleared with its
// remembered tile and times; true when it held at least one.
template <class IsGone>
bool dropReferences(NPC& holder, const IsGone& isGone)
{
    bool dropped = false;
    if (isGone(holder.lastCombatTarget)) {
        holder.lastCombatTarget.reset();
        holder.lastCombatTargetTime = 0;
        holder.lastHitDirection = {};
        holder.hasLastHitDirection = false;
        dropped = true;
    }
    if (isGone(holder.currentCombatTarget)) {
        holder.currentCombatTarget.reset();
        holder.currentCombatTargetTime = 0;
        dropped = true;
    }
    if (isGone(holder.lastSeenTarget)) {
        holder.lastSeenTarget.reset();
        holder.lastSeenTime = 0;
        holder.lastSeenTile = {};
        holder.hasLastSeen = false;
        dropped = true;
    }
    if (isGone(holder.actionPlan.target)) {
        holder.actionPlan.reset();
        dropped = true;
    }
    return dropped;
}

bool dropReferencesTo(NPC& holder, const std::shared_ptr<NPC>& gone)
{
    return dropReferences(holder,
                          [&gone](const std::weak_ptr<GameElement>& reference) { return holds(reference, gone); });
}

// As dropReferencesTo, for any of the characters in `gone`.
bool dropReferencesToAny(NPC& holder, const std::unordered_set<const GameElement*>& gone)
{
    return dropReferences(holder, [&gone](const std::weak_ptr<GameElement>& reference) {
        const std::shared_ptr<GameElement> element = reference.lock();
        return element && gone.contains(element.get());
    });
}

// Still fighting someone: a live target, a live attacker or a plan under way.
bool staysEngaged(const NPC& npc)
{
    const bool chasing = npc.actionPlan.kind != 0 && !npc.actionPlan.target.expired();
    return !npc.currentCombatTarget.expired() || !npc.lastCombatTarget.expired() || chasing;
}

// After losing a reference: a character left with nobody to fight stops
// fighting.
void disengageIfIdle(NPC& npc)
{
    if (staysEngaged(npc))
        return;
    npc.fighting = false;
    npc.fightingTimeLeft = 0;
}

}  // namespace

void NPCManager::addNpc(const std::shared_ptr<NPC>& npc, bool keepAction)
{
    const LiveWorld* world = LiveWorld::current();
    if (!npc || (world && npc == world->player()) || !npc->ownerManager.expired())
        return;
    if (npcs_.size() >= kMaxNpcs) {
        logMessage("NPCManager: runtime NPC limit reached");
        return;
    }
    addChild(npc);
    npc->ownerManager = std::static_pointer_cast<NPCManager>(sharedFromThis());
    if (!keepAction)
        npc->stand();
    npcs_.push_back(npc);
    combatScanIndex_->invalidate();
    if (Map* map = worldMap())
        map->occupancy().registerNpc(npc);
    npc->refreshPresence();
    if (npc->isPresent && npc->actionKind != NPCActionKind::Hide)
        npc->checkMovementBlocked();
}

void NPCManager::removeNpc(const std::shared_ptr<NPC>& npc)
{
    if (!npc)
        return;
    const LiveWorld* world = LiveWorld::current();
    if (world && world->player())
        world->player()->releaseNpcIfControlled(npc);
    forgetNpcReferences(npc);
    leaveWorld(npc);
}

void NPCManager::leaveWorld(const std::shared_ptr<NPC>& npc, bool asChild)
{
    const LiveWorld* world = LiveWorld::current();
    if (world && world->camera() && holds(world->camera()->followTarget, npc))
        world->camera()->followTarget.reset();
    npc->abortScriptWaits();
    npc->stopMovement();
    npc->detachAllEffects();
    npc->removeFromOccupancy();
    if (Map* map = worldMap())
        map->occupancy().removeNpc(npc.get());
    npc->ownerManager.reset();
    if (asChild)
        removeChild(npc);
    pruneImageCache();
}

void NPCManager::forgetNpcReferences(const std::shared_ptr<NPC>& gone)
{
    for (const std::shared_ptr<NPC>& npc : npcs_)
        if (npc && dropReferencesTo(*npc, gone))
            disengageIfIdle(*npc);
}

void NPCManager::removeNpcsByName(std::string& characterName)
{
    if (const LiveWorld* world = LiveWorld::current(); world && world->global())
        characterName = world->global()->resolveNameToken(characterName);
    NpcList kept;
    kept.reserve(npcs_.size());
    // A copy: the removals below must not see the list half rebuilt.
    const NpcList old = npcs_;
    for (const std::shared_ptr<NPC>& npc : old) {
        if (!npc)
            continue;
        if (npc->Name != characterName || npc->Kind == NPCKind::Partner)
            kept.push_back(npc);
        else
            removeNpc(npc);
    }
    npcs_ = std::move(kept);
    combatScanIndex_->invalidate();
}

void NPCManager::removeNpcsAt(const std::vector<std::int32_t>& positions)
{
    if (positions.empty())
        return;
    std::vector<bool> marked(npcs_.size(), false);
    for (const std::int32_t position : positions)
        if (position >= 0 && static_cast<std::size_t>(position) < marked.size())
            marked[static_cast<std::size_t>(position)] = true;
    const NpcList old = npcs_;
    NpcList kept;
    kept.reserve(old.size());
    for (std::size_t i = 0; i < old.size(); ++i) {
        if (!marked[i])
            kept.push_back(old[i]);
        else if (old[i])
            removeNpc(old[i]);
    }
    npcs_ = std::move(kept);
    combatScanIndex_->invalidate();
    pruneImageCache();
}

void NPCManager::removeNpcAt(std::int32_t position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= npcs_.size())
        return;
    // Held here: the removal runs before the entry goes.
    const std::shared_ptr<NPC> npc = npcs_[static_cast<std::size_t>(position)];
    if (npc)
        removeNpc(npc);
    const auto index = static_cast<std::size_t>(position);
    if (index < npcs_.size() && npcs_[index] == npc)
        npcs_.erase(npcs_.begin() + position);
    combatScanIndex_->invalidate();
}

void NPCManager::detachNpc(const std::shared_ptr<NPC>& npc)
{
    if (!npc)
        return;
    const auto entry = std::find(npcs_.begin(), npcs_.end(), npc);
    // A character this manager does not list is somebody else's.
    if (entry == npcs_.end())
        return;
    npcs_.erase(entry);
    combatScanIndex_->invalidate();
    npc->removeFromOccupancy();
    if (Map* map = worldMap())
        map->occupancy().removeNpc(npc.get());
    npc->ownerManager.reset();
    removeChild(npc);
}

void NPCManager::clear(bool releaseImages)
{
    // Aside, so that the removals below cannot prune it.
    ImageCache kept = std::move(imageCache_);
    imageCache_.clear();
    // Removal one by one, as removeNpc does it, but each character forgets
    // all the characters removed before it (and itself) in one pass when its
    // own turn comes: until then nothing reads its references, and one pass
    // per character keeps a full list's clear linear rather than quadratic.
    // The removed stay held to the end, so that references to them can still
    // be recognised. They leave the children in one step at the end: one
    // removal each would go over the children each time.
    NpcList removed;
    removed.reserve(npcs_.size());
    std::unordered_set<const GameElement*> gone;
    const LiveWorld* world = LiveWorld::current();
    for (std::shared_ptr<NPC>& entry : npcs_) {
        if (!entry)
            continue;
        const std::shared_ptr<NPC> npc = entry;
        gone.insert(npc.get());
        if (world && world->player())
            world->player()->releaseNpcIfControlled(npc);
        if (dropReferencesToAny(*npc, gone))
            disengageIfIdle(*npc);
        leaveWorld(npc, false);
        removed.push_back(npc);
        entry.reset();
        combatScanIndex_->invalidate();
    }
    removeAllChildren();
    npcs_.clear();
    combatScanIndex_->invalidate();
    deathAlarms.clear();
    if (!releaseImages)
        imageCache_ = std::move(kept);
}

void NPCManager::clearKeepingPartners(bool rebuildOccupancy)
{
    const LiveWorld* world = LiveWorld::current();
    const std::shared_ptr<Player> player = world ? world->player() : nullptr;
    if (!player)
        return;
    detachPartners();
    freeResource();
    reattachPartners();
    clearImageCache();
    player->loadAllActionSprites();
    for (const NpcList kept = npcs_; const std::shared_ptr<NPC>& npc : kept)
        if (npc)
            npc->loadAllActionSprites();
    if (rebuildOccupancy)
        rebuildMapOccupancy();
}

void NPCManager::clearAndReloadPlayer(bool rebuildOccupancy)
{
    const LiveWorld* world = LiveWorld::current();
    const std::shared_ptr<Player> player = world ? world->player() : nullptr;
    if (!player)
        return;
    freeResource();
    player->loadAllActionSprites();
    if (rebuildOccupancy)
        rebuildMapOccupancy();
}

void NPCManager::clearHoverFlags()
{
    for (const std::shared_ptr<NPC>& npc : npcs_)
        if (npc)
            npc->isHovered = false;
}

void NPCManager::detachPartners()
{
    const LiveWorld* world = LiveWorld::current();
    if (PartnerManager* partners = world ? world->partnerManager() : nullptr)
        partners->detachPartners();
}

void NPCManager::reattachPartners()
{
    const LiveWorld* world = LiveWorld::current();
    if (PartnerManager* partners = world ? world->partnerManager() : nullptr)
        partners->reattachPartners();
}

void NPCManager::rebuildMapOccupancy()
{
    if (Map* map = worldMap())
        map->rebuildOccupancy();
}
