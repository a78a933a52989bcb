// Where the first partner stands in the pack's partner table: the number
// the story scripts use to tell which companion walks with the player.
#include "script/api/memo/MemoOperations.h"

#include "npc/core/NPC.h"
#include "npc/partner/PartnerRecordFile.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniResourceFile.h"
#include "player/partners/PartnerManager.h"
#include "world/LiveWorld.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

std::int32_t MemoOperations::partnerIndex(LiveWorld& world)
{
    PartnerManager* manager = world.partnerManager();
    if (!manager)
        return 0;
    const std::vector<std::shared_ptr<NPC>> partners = manager->partners();
    if (partners.empty() || !partners.front())
        return 0;
    const std::string& name = partners.front()->Name;
    // Read with the partner records' cap: the same table, the same reader.
    INIReader table;
    if (PartnerRecordFile::readIndexTable(table) != IniResourceStatus::Loaded)
        return 1;
    // The keys are counted from 1 and end at the first gap, so a name the
    // table lacks gets the next free number; a capped table has far fewer
    // keys than the bound.
    constexpr std::int32_t kLastKey = std::numeric_limits<std::int32_t>::max();
    std::int32_t key = 1;
    for (; key < kLastKey; ++key) {
        const std::string value = table.getString("Init", std::to_string(key), "");
        if (value.empty() || value == name)
            break;
    }
    return key;
}
