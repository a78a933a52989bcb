#pragma once

#include "effects/save/EntityReference.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class NPC;
class NPCManager;
class Player;

// The places of the characters a save restores, counted once for a whole
// pass over a file: the player, the partners (Kind 3) and the other listed
// characters (Kind neither 2 nor 3), each class numbered from 0 in list
// order, skipping empty entries and characters summoned by a magic. A file
// names many characters, and counting the list afresh for each reference
// would make a crowded map's save quadratic.
//
// The index holds the characters it counted, so it stays safe while they
// live; it describes the list as it was when counted and is meant for one
// pass, during which the list does not change. Main thread only.
class CharacterOrdinals {
public:
    // Counts the current game's character list (nothing without a game or
    // without its character manager).
    CharacterOrdinals();

    // A game with a character manager was there when the list was counted.
    bool hasGame() const { return hasGame_; }
    // The reference the counting gives the character: the player, a
    // partner or another character; none when it is not counted.
    EntityReference find(const GameElement* element) const;
    // The character with that reference among the counted ones (kinds 1 to
    // 3 only); nothing otherwise.
    std::shared_ptr<NPC> at(EntityReference reference) const;

private:
    bool hasGame_ = false;
    std::shared_ptr<Player> player_;
    std::vector<std::shared_ptr<NPC>> partners_;
    std::vector<std::shared_ptr<NPC>> others_;
    std::unordered_map<const GameElement*, EntityReference> places_;
};

// The class a listed character is counted in: kind 2 for a partner, 3 for
// another character, 0 for Kind 2 characters, which are never named.
std::int32_t characterReferenceKind(const NPC& character);
// The same for an entry of the character list; 0 for one that is not saved.
std::int32_t listedReferenceKind(const NPCManager& manager, const std::shared_ptr<NPC>& entry);
