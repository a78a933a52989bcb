/*
 * Finds the partners by scanning the live NPC list on each call, and carries them across a
 * replacement of that list. heldPartners_ is the only state used here: detachPartners fills it
 * before taking anyone out, so its shared pointers keep the characters alive, and reattachPartners
 * or releaseDetachedPartners empties it.
 */
#include "PartnerManager.h"

#include "actors/NPCManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "world/LiveWorld.h"

namespace {

NPCManager* liveNpcManager()
{
    const LiveWorld* world = LiveWorld::current();
    return world ? world->npcManager().get() : nullptr;
}

}  // namespace

PartnerManager::~PartnerManager() = default;

std::vector<std::shared_ptr<NPC>> PartnerManager::partners()
{
    std::vector<std::shared_ptr<NPC>> found;
    const NPCManager* npcs = liveNpcManager();
    if (!npcs)
        return found;
    for (const std::shared_ptr<NPC>& npc : npcs->npcs()) {
        if (npc && npc->Kind == NPCKind::Partner)
            found.push_back(npc);
    }
    return found;
}

bool PartnerManager::isPartner(const NPC& character)
{
    if (character.Kind != NPCKind::Partner)
        return false;
    const NPCManager* npcs = liveNpcManager();
    if (!npcs)
        return false;
    for (const std::shared_ptr<NPC>& npc : npcs->npcs()) {
        // Compares addresses, so a copy with the same fields does not count.
        if (npc.get() == &character)
            return true;
    }
    return false;
}

void PartnerManager::detachPartners()
{
    // Partners still held from an earlier detach are dropped here, not merged, so reattach them
    // first.
    heldPartners_.clear();
    // The loop below walks this copy, not the list that detachNpc changes.
    heldPartners_ = partners();
    NPCManager* npcs = liveNpcManager();
    if (!npcs)
        return;
    for (const std::shared_ptr<NPC>& partner : heldPartners_)
        npcs->detachNpc(partner);
}

void PartnerManager::reattachPartners()
{
    if (heldPartners_.empty())
        return;
    // Taken out first: adding may reach code that detaches again.
    const std::vector<std::shared_ptr<NPC>> held = std::move(heldPartners_);
    heldPartners_.clear();
    NPCManager* npcs = liveNpcManager();
    if (!npcs)
        return;
    // A partner the full list refuses goes with its reference.
    for (const std::shared_ptr<NPC>& partner : held)
        npcs->addNpc(partner, true);
}

void PartnerManager::releaseDetachedPartners()
{
    heldPartners_.clear();
}

void PartnerManager::removePartnersFromList()
{
    NPCManager* npcs = liveNpcManager();
    if (!npcs)
        return;
    // Positions are gathered before anything is removed, so they all refer to the same unchanged
    // list: partners at 1 and 3 give {1, 3}. Null entries are skipped but still count as places.
    std::vector<std::int32_t> positions;
    const auto& list = npcs->npcs();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] && list[i]->Kind == NPCKind::Partner)
            positions.push_back(static_cast<std::int32_t>(i));
    }
    npcs->removeNpcsAt(positions);
}

void PartnerManager::reset()
{
    releaseDetachedPartners();
    removePartnersFromList();
}

void PartnerManager::setPartnersStaying(bool staying)
{
    for (const std::shared_ptr<NPC>& partner : partners())
        partner->partnerStays = staying;
}
