#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class NPC;

// The player's partners: the characters of Kind 3 in the NPC manager's live
// list. What stands here is the part the magic launch asks for; the partner
// records and the detaching across list replacements join it later.
class PartnerManager {
public:
    virtual ~PartnerManager() = default;

    // Every partner of the live list, in list order; empty without a game
    // manager or NPC manager.
    virtual std::vector<std::shared_ptr<NPC>> partners();
    // The character is a partner of the live list (Kind 3); the defeat
    // reward asks before it pays a partner's share. Needs no partner
    // manager: the list is the NPC manager's.
    static bool isPartner(const NPC& character);

    // ---- Character records (the partner records call these) ----
    // Writes the character's record and equipment record into the current
    // save; true when written or when nothing needed writing. The record
    // writer joins later: until then nothing is written and nothing fails.
    virtual bool updateCharacterRecord(NPC& character);
    // Puts on the equipment saved with the character record of `index`;
    // true on success, which leaves the equipment valid. Until the
    // equipment record reader joins, the worn equipment stays and is valid.
    virtual bool restoreLegacyEquipment(NPC& character, std::int32_t index);
};
