/*
 * Translates between characters and kind-and-index references. The constructor walks the character
 * list once, sorting saved entries into partners and others and noting each one's place in a map;
 * find reads that map, while at reads the two vectors. The directions agree because an entry's
 * index is the size of its vector just before it is pushed.
 */
#include "effects/save/CharacterOrdinals.h"

#include "actors/NPCManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"

std::int32_t characterReferenceKind(const NPC& character)
{
    if (character.Kind == NPCKind::Partner)
        return EntityReference::kPartner;
    if (character.Kind == NPCKind::Player)
        return EntityReference::kNone;
    return EntityReference::kCharacter;
}

std::int32_t listedReferenceKind(const NPCManager& manager, const std::shared_ptr<NPC>& entry)
{
    if (!manager.isPersistentNpc(entry))
        return EntityReference::kNone;
    return characterReferenceKind(*entry);
}

CharacterOrdinals::CharacterOrdinals()
{
    const LiveWorld* game = LiveWorld::current();
    if (!game || !game->npcManager())
        return;
    hasGame_ = true;
    player_ = game->player();
    const NPCManager& manager = *game->npcManager();
    places_.reserve(manager.npcs().size() + 1);
    if (player_)
        places_.emplace(player_.get(), EntityReference{EntityReference::kPlayer, 0});
    for (const std::shared_ptr<NPC>& entry : manager.npcs()) {
        const std::int32_t kind = listedReferenceKind(manager, entry);
        if (kind == EntityReference::kNone)
            continue;
        // A list of partner, other, partner yields partner 0, character 0 and partner 1.
        std::vector<std::shared_ptr<NPC>>& counted = kind == EntityReference::kPartner ? partners_ : others_;
        // The player is never listed, but a damaged list must not rename it.
        places_.try_emplace(entry.get(), EntityReference{kind, static_cast<std::int32_t>(counted.size())});
        // Pushed even if the map already had the entry, so later numbers still match their vector
        // positions.
        counted.push_back(entry);
    }
}

EntityReference CharacterOrdinals::find(const GameElement* element) const
{
    if (!element)
        return {};
    const auto found = places_.find(element);
    return found == places_.end() ? EntityReference{} : found->second;
}

std::shared_ptr<NPC> CharacterOrdinals::at(EntityReference reference) const
{
    // Negative indexes must be refused before the cast, which would turn them into huge positions.
    if (!hasGame_ || reference.index < 0)
        return nullptr;
    const auto index = static_cast<std::size_t>(reference.index);
    switch (reference.kind) {
    case EntityReference::kPlayer:
        // The index is not compared here; any that is not negative means the player.
        return player_;
    case EntityReference::kPartner:
        return index < partners_.size() ? partners_[index] : nullptr;
    case EntityReference::kCharacter:
        return index < others_.size() ? others_[index] : nullptr;
    default:
        return nullptr;
    }
}
