// The manager's frame: the characters that finished dying leave the world,
// the idle pass and the death alarms run, and the children are kept in draw
// order. Also the super-mode hold and the world draw's two calls.
#include "actors/NPCManager.h"

#include "actors/actions/NPCActionController.h"
#include "actors/npcmanager/CombatScanIndex.h"
#include "effects/EffectManager.h"
#include "npc/core/CharacterCasts.h"
#include "npc/core/HoverFlag.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "npc/core/NPCPrefetch.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// A character whose death action has ended leaves its body and drops once;
// a revivable one then waits listed but off the tiles.
bool settleFinishedDeath(NPCManager& manager, const std::shared_ptr<NPC>& npc)
{
    if (npc->IsBodyIniAdded == 0) {
        if (!npc->isSummoned && !npc->IsNodAddBody)
            npc->addBodyObject(npc->ReviveMilliseconds != 0 ? npc->LeftMillisecondsToRevive : 0);
        manager.dropDeathLoot(npc);
        npc->IsBodyIniAdded = 1;
    }
    if (npc->ReviveMilliseconds != 0) {
        npc->removeFromOccupancy();
        return false;
    }
    return true;
}

void queueDeathScript(const std::shared_ptr<NPC>& npc)
{
    if (LiveWorld* world = LiveWorld::current())
        world->pendingTargetScripts().push_back({npc, npc->DeathScript, world->currentMapName()});
    npc->DeathScript.clear();
}

// NaN counts as 0, so every offset compares.
float drawOffsetY(const NPC& npc)
{
    return std::isnan(npc.offsetY) ? 0.0f : npc.offsetY;
}

}  // namespace

void NPCManager::afterTimeUpdate()
{
    Element::afterTimeUpdate();
    inTimePass_ = false;
    combatScanIndex_->openPass();
}

void NPCManager::update()
{
    // The characters' updates are done; what follows may set tiles by hand.
    combatScanIndex_->closePass();
    Element::update();
    std::vector<std::int32_t> finished;
    // The size is read on every step: nothing is erased during the walk, but
    // a death script may add characters.
    for (std::size_t i = 0; i < npcs_.size(); ++i) {
        // Most characters carry no flags: their presence, on another line,
        // is not read, and their flags word is not written.
        if (const NPC* later = NPCPrefetch::ahead(npcs_, i, 8))
            NPCPrefetch::flagLines(*later);
        if (!npcs_[i] || npcs_[i]->flags == 0 || !npcs_[i]->isPresent)
            continue;
        const std::uint32_t bits = npcs_[i]->takeFlags();
        if ((bits & (NPCFlags::DeathScriptPending | NPCFlags::DeathFinished)) == 0)
            continue;
        // Held from here: what follows may change the list.
        const std::shared_ptr<NPC> npc = npcs_[i];
        const bool scriptPending = (bits & NPCFlags::DeathScriptPending) != 0;
        const bool deathFinished = (bits & NPCFlags::DeathFinished) != 0;
        if (scriptPending)
            queueDeathScript(npc);
        if (scriptPending && deathFinished) {
            // The body waits one frame behind the script.
            npc->flags |= NPCFlags::DeathFinished;
            continue;
        }
        if (deathFinished && settleFinishedDeath(*this, npc))
            finished.push_back(static_cast<std::int32_t>(i));
    }
    if (!finished.empty())
        removeNpcsAt(finished);
    updateIdleBehaviour();
    ageDeathAlarms();
    sortChildrenByDrawOrder();
    inTimePass_ = true;
}

bool NPCManager::acceptsChild(const std::shared_ptr<Element>& child)
{
    prefetchAfterChild(child.get());
    // Asked for every character twice a frame: the manager is read, not held.
    const LiveWorld* world = LiveWorld::current();
    EffectManager* effects = world ? world->effectManager().get() : nullptr;
    if (!effects || !effects->isSuperModeActive())
        return Element::acceptsChild(child);
    // While a super-mode magic plays only its caster moves.
    const std::shared_ptr<GameElement> user = effects->superModeUser();
    return user && child.get() == user.get();
}

void NPCManager::prefetchAfterChild(const Element* child)
{
    // A pass asks about the children in list order: the place after the
    // last one asked about, or the first at the start of a pass.
    std::size_t at = childCursor_ + 1;
    if (at >= children.size() || children[at].get() != child) {
        at = 0;
        if (children.empty() || children[0].get() != child)
            return;
    }
    childCursor_ = at;
    const auto ahead = [this, at](std::size_t distance) -> const Element* {
        return at + distance < children.size() ? children[at + distance].get() : nullptr;
    };
    if (inTimePass_) {
        // The head of the child eight on; the time factor of the one four
        // on, whose head (and type) was asked for four steps before.
        if (const Element* far = ahead(8))
            NPCPrefetch::elementLines(*far);
        if (const NPC* near = CharacterCasts::asCharacter(ahead(4)))
            NPCPrefetch::line(&near->timeFactor);
        return;
    }
    // A chain of steps, each reading what the one before asked for: the
    // type word of the character six on, the update's lines of the one four
    // on, the controller (and a walker's move sprites) and what its
    // situation adds of the one two on, and the running action of the next
    // one (with the counts before it, which its update copies).
    if (const Element* far = ahead(6))
        NPCPrefetch::line(far);
    if (const NPC* later = CharacterCasts::asCharacter(ahead(4)))
        NPCPrefetch::updateLines(*later);
    if (const NPC* soon = CharacterCasts::asCharacter(ahead(2))) {
        NPCPrefetch::controllerLines(*soon);
        NPCPrefetch::situationLines(*soon);
    }
    if (const NPC* next = CharacterCasts::asCharacter(ahead(1)); next && next->actionController) {
        const auto action = reinterpret_cast<std::uintptr_t>(next->actionController->current().get());
        if (action)
            NPCPrefetch::span(action - 16, action + 16);
    }
}

bool NPCManager::drawOrderBefore(const Element* a, const Element* b)
{
    // Groups: characters, then other children, then empty entries.
    const NPC* first = CharacterCasts::asCharacter(a);
    const NPC* second = CharacterCasts::asCharacter(b);
    const int groupA = first ? 0 : (a ? 1 : 2);
    const int groupB = second ? 0 : (b ? 1 : 2);
    if (groupA != groupB)
        return groupA < groupB;
    if (groupA == 2)
        return false;
    if (groupA == 1)
        return std::less<const Element*>()(a, b);
    if (first->tileY != second->tileY)
        return first->tileY > second->tileY;
    const float offsetA = drawOffsetY(*first);
    const float offsetB = drawOffsetY(*second);
    if (offsetA != offsetB)
        return offsetA > offsetB;
    if (first->tileX != second->tileX)
        return first->tileX < second->tileX;
    return std::less<const Element*>()(a, b);
}

namespace {

// drawOrderBefore's keys of one child, read once per sort instead of once
// per comparison (each of which casts both children).
struct DrawOrderKey {
    int group = 0;  // characters, other children, empty entries
    std::int32_t tileY = 0;
    float offsetY = 0.0f;
    std::int32_t tileX = 0;
    const Element* address = nullptr;
    std::size_t position = 0;  // in the children before the sort
};

DrawOrderKey drawOrderKey(const Element* element, std::size_t position)
{
    DrawOrderKey key;
    key.address = element;
    key.position = position;
    if (const NPC* npc = CharacterCasts::asCharacter(element)) {
        key.tileY = npc->tileY;
        key.offsetY = drawOffsetY(*npc);
        key.tileX = npc->tileX;
    } else {
        key.group = element ? 1 : 2;
    }
    return key;
}

// drawOrderBefore on the keys.
bool keyBefore(const DrawOrderKey& a, const DrawOrderKey& b)
{
    if (a.group != b.group)
        return a.group < b.group;
    if (a.group == 2)
        return false;
    if (a.group == 0) {
        if (a.tileY != b.tileY)
            return a.tileY > b.tileY;
        if (a.offsetY != b.offsetY)
            return a.offsetY > b.offsetY;
        if (a.tileX != b.tileX)
            return a.tileX < b.tileX;
    }
    return std::less<const Element*>()(a.address, b.address);
}

// A stable sort that costs little when few keys are out of place, as from
// one frame to the next: insertion while the moves stay few, then the
// general sort on what is left (insertion keeps equal keys in order, so the
// result is the stable sort's).
void sortNearlySorted(std::vector<DrawOrderKey>& keys)
{
    std::size_t budget = 8 * keys.size();
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (!keyBefore(keys[i], keys[i - 1]))
            continue;
        const DrawOrderKey moving = keys[i];
        std::size_t at = i;
        for (; at > 0 && keyBefore(moving, keys[at - 1]) && budget > 0; --at, --budget)
            keys[at] = keys[at - 1];
        keys[at] = moving;
        if (budget == 0) {
            std::stable_sort(keys.begin(), keys.end(), keyBefore);
            return;
        }
    }
}

}  // namespace

void NPCManager::sortChildrenByDrawOrder()
{
    if (children.size() < 2)
        return;
    thread_local std::vector<DrawOrderKey> keys;
    keys.clear();
    for (std::size_t i = 0; i < children.size(); ++i) {
        // The type word of the child eight on, the place of the one four on.
        if (i + 8 < children.size())
            NPCPrefetch::line(children[i + 8].get());
        if (const NPC* later = CharacterCasts::asCharacter(i + 4 < children.size() ? children[i + 4].get() : nullptr))
            NPCPrefetch::line(&later->tileY);
        keys.push_back(drawOrderKey(children[i].get(), i));
    }
    // From one frame to the next few characters change rows.
    if (std::is_sorted(keys.begin(), keys.end(), keyBefore))
        return;
    sortNearlySorted(keys);
    std::vector<std::shared_ptr<Element>> sorted;
    sorted.reserve(children.size());
    for (const DrawOrderKey& key : keys)
        sorted.push_back(std::move(children[key.position]));
    std::move(sorted.begin(), sorted.end(), children.begin());
}

void NPCManager::drawNpc(const std::shared_ptr<NPC>& character, TileCoord viewTile, PointI viewPixel,
                         std::int32_t colourMode, PointF viewOffset)
{
    if (character && character->isPresent)
        character->draw(viewTile, viewPixel, colourMode, viewOffset);
}

bool NPCManager::drawHoverHighlight(TileCoord viewTile, PointI viewPixel, PointF viewOffset)
{
    // Most frames nobody is hovered: no walk over the list for them.
    if (HoverFlag::noneSet())
        return false;
    for (std::size_t i = 0; i < npcs_.size(); ++i) {
        if (const NPC* later = NPCPrefetch::ahead(npcs_, i, 8))
            NPCPrefetch::hoverLines(*later);
        const std::shared_ptr<NPC>& npc = npcs_[i];
        // The hover flag first: it is rarely set, and it spares most
        // characters the read of their presence, on another line.
        if (npc && npc->isHovered && npc->isPresent) {
            npc->drawHoverOverlay(viewTile, viewPixel, viewOffset);
            return true;
        }
    }
    return false;
}

bool NPCManager::isOwnScriptRunning(const std::shared_ptr<NPC>& npc) const
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->isRunningScriptOf(npc.get());
}
