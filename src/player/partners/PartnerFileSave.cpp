#include "PartnerManager.h"
#include "PartnerFileName.h"

#include "actors/NPCManager.h"
#include "actors/lists/ListFileCommon.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/ini/INIReader.h"
#include "save/folders/SaveFiles.h"
#include "save/folders/SaveRoot.h"
#include "world/LiveWorld.h"

namespace PartnerFileName {

std::string forSlot(std::int32_t slot)
{
    return slot < 0 ? std::string("partner.ini") : "partner" + std::to_string(slot) + ".ini";
}

}  // namespace PartnerFileName

bool PartnerManager::save(std::int32_t slot)
{
    // The records go first: a partner whose record cannot be written must
    // not be saved in a state its record does not match.
    saveRefusal_.clear();
    if (!updateCharacterRecords())
        return false;

    heldPartners_.clear();
    const LiveWorld* world = LiveWorld::current();
    if (const NPCManager* npcs = world ? world->npcManager().get() : nullptr) {
        for (const std::shared_ptr<NPC>& npc : npcs->npcs()) {
            // A partner a magic summoned ends with the magic.
            if (npc && npc->Kind == NPCKind::Partner && npcs->isPersistentNpc(npc))
                heldPartners_.push_back(npc);
        }
    }

    INIReader document;
    document.setInteger("Head", "Count", static_cast<std::int64_t>(heldPartners_.size()));
    for (std::size_t i = 0; i < heldPartners_.size(); ++i) {
        const std::string section = ListFiles::sectionName("Partner", static_cast<std::int32_t>(i));
        heldPartners_[i]->saveToIni(document, section);
        // A partner in mid-jump is kept where it lands.
        const TileCoord tile = heldPartners_[i]->currentOrJumpTargetTile();
        document.setInteger(section, "MapX", tile.x);
        document.setInteger(section, "MapY", tile.y);
    }
    heldPartners_.clear();

    const std::string path = SaveFileManager::currentSaveRoot() + PartnerFileName::forSlot(slot);
    const bool written = document.saveToFile(path);
    if (written)
        SaveFileManager::onSaveFileWritten();
    return written;
}
