// Characters made from a character file under "ini\npc\" (script commands
// that add one character, summons).
#include "actors/NPCManager.h"

#include "npc/core/NPC.h"
#include "npc/core/NPCPool.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"

namespace {

// A character file is a few kilobytes; the name comes from scripts and
// saves, so the read is capped rather than trusted.
constexpr std::int32_t kNpcFileReadLimit = 1024 * 1024;

}  // namespace

void NPCManager::addNpcFromFile(const std::string& fileName, std::int32_t column, std::int32_t row,
                                std::int32_t facing)
{
    if (npcs_.size() >= kMaxNpcs) {
        logMessage("NPCManager: runtime NPC limit reached while adding %s", fileName.c_str());
        return;
    }
    const std::string path = "ini\\npc\\" + fileName;
    FileBuffer bytes;
    std::int32_t size = 0;
    // A file over the cap, or a name that leaves the pack, counts as missing.
    if (!File::readFileWithLimit(path, bytes, size, kNpcFileReadLimit) || size <= 0) {
        logMessage("NPCManager: NPC resource missing %s", path.c_str());
        return;
    }
    INIReader ini = INIReader::fromText(bytes.get());
    if (ini.parseError() != 0) {
        logMessage("NPCManager: invalid NPC resource %s", path.c_str());
        return;
    }
    const std::shared_ptr<NPC> npc = createNpc();
    npc->loadFromIni(ini, "Init");
    npc->moveToTile({column, row}, true, false);
    npc->direction = facing;
    addNpc(npc, false);
    if (isActiveNpc(npc))
        refreshPartnerRecord(*npc);
}

std::shared_ptr<NPC> NPCManager::createNpc()
{
    return NPCPool::make();
}

void NPCManager::refreshPartnerRecord(NPC& npc)
{
    npc.refreshPartnerRecord();
}
