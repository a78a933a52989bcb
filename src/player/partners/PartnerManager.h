#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class INIReader;
class NPC;

// The player's partners: the characters of Kind 3 in the NPC manager's live
// list, which is the only authority on who they are. The manager keeps no
// roster of its own; it holds partners only while a list replacement has
// taken them out (and as scratch while saving). It owns the partner file of
// a save and mirrors each partner into its numbered character records.
class PartnerManager {
public:
    virtual ~PartnerManager();

    // ---- Partner file (PartnerFileLoad.cpp, PartnerFileSave.cpp) ----

    // Replaces every partner of the live list with those of the save's
    // partner file ("partner" + slot + ".ini", "partner.ini" below 0). True
    // when the list now holds them (or none); false with `message` set and
    // the live world unchanged for a bad file, count or capacity.
    virtual bool load(std::int32_t slot, std::string* message = nullptr);
    // Writes the partner records, then the partner file of the slot. False
    // when a record failed (no partner file written) or the write failed.
    virtual bool save(std::int32_t slot);
    // Why the last save refused to write the partner file, as the player
    // reads it; empty after a save that was not refused for a partner.
    const std::string& saveRefusal() const { return saveRefusal_; }

    // ---- The live list (PartnerManager.cpp) ----

    // Every partner of the live list, in list order; empty without a game
    // manager or NPC manager.
    virtual std::vector<std::shared_ptr<NPC>> partners();
    // The character itself is in the live list with Kind 3; a detached
    // partner is none.
    static bool isPartner(const NPC& character);
    // Across a list replacement: the partners leave the list alive and come
    // back afterwards, in order and keeping their running actions. One the
    // full list refuses is dropped.
    void detachPartners();
    void reattachPartners();
    // Forgets the detached partners without adding them back.
    void releaseDetachedPartners();
    // Every partner leaves the list and the world.
    void removePartnersFromList();
    // releaseDetachedPartners, then removePartnersFromList.
    void reset();
    // Every partner stays put (true) or follows the player again.
    void setPartnersStaying(bool staying);
    // The partners held between detachPartners and reattachPartners.
    const std::vector<std::shared_ptr<NPC>>& heldPartners() const { return heldPartners_; }

    // ---- Character records (PartnerRecordUpdate.cpp, PartnerDataFile.cpp) ----

    // Reads a save file by name: from the current save folder, else from
    // "ini\save\" when the save folder has no such file. A status of
    // IniResourceStatus; `out` is emptied first and set only when loaded.
    static std::int32_t readPartnerDataFile(const std::string& name, std::shared_ptr<INIReader>& out);
    // Writes the character's growth and equipment into its two records in
    // the current save; true when written or when nothing needed writing,
    // false on failure (nothing further written).
    virtual bool updateCharacterRecord(NPC& character);
    // updateCharacterRecord for every partner in list order, stopping at
    // the first failure.
    bool updateCharacterRecords();
    // Puts on the equipment saved in the inventory record of character
    // `index` (saves from engines before 1.1.5 kept it only there). True
    // when the equipment is resolved; false on a bad record, the equipment
    // unchanged and the partner left unresolved.
    virtual bool restoreLegacyEquipment(NPC& character, std::int32_t index);

    // ---- Partner equipment exchange (PartnerGoodsExchange.cpp, PartnerRecordCheck.cpp) ----
    // Items move between the player's bag or quick-use slots and a
    // partner's parts 0 (head) .. 6 (foot). Each operation checks
    // everything before its first change; `message` (may be null) is set
    // to the refusal text, or emptied on success.

    // One piece of slot `index` goes onto the part; the worn item returns
    // to the inventory.
    bool equipPartnerFromBag(const std::shared_ptr<NPC>& partner, std::int32_t index, std::int32_t part,
                             std::string* message = nullptr);
    // The worn item of the part returns to the inventory.
    bool unequipPartnerPart(const std::shared_ptr<NPC>& partner, std::int32_t part, std::string* message = nullptr);
    // A drop between a slot and a part: `fromBag` drops the slot's item on
    // the part, otherwise the part's item is dropped on the slot.
    bool exchangeBagSlotWithPartnerEquipment(const std::shared_ptr<NPC>& partner, std::int32_t index,
                                             std::int32_t part, bool fromBag, std::string* message = nullptr);
    // The items of two parts change places; the inventory is not touched.
    bool swapPartnerEquipmentParts(const std::shared_ptr<NPC>& partner, std::int32_t first, std::int32_t second,
                                   std::string* message = nullptr);
    // Whether the character's inventory record lets `item` (empty: none)
    // sit on the part: a part keeping an overflow stack there may hold only
    // that item. `message` is set only on a refusal.
    static bool checkCharacterRecordEquipment(const std::shared_ptr<NPC>& partner, std::int32_t part,
                                              const std::string& item, std::string* message = nullptr);

private:
    // A partner loaded from a save before 1.1.5 takes its equipment from
    // its character's inventory record; `sectionLevel` is the Level its
    // partner section wrote.
    void restoreLegacyPartner(NPC& npc, std::int32_t sectionLevel);

    std::vector<std::shared_ptr<NPC>> heldPartners_;

protected:
    std::string saveRefusal_;
};
