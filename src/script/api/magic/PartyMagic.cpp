// Magics of the party: the player learns through its own list; another
// character of the party through its saved list, found by the name its
// character record bears. The list is changed in a manager of its own and
// written back whole at once, so the live player's list is never touched.
#include "script/api/magic/MagicOperations.h"

#include "actors/NPCManager.h"
#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "npc/partner/PartnerRecordFile.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniResourceFile.h"
#include "platform/log/Log.h"
#include "player/core/Player.h"
#include "script/Script.h"
#include "script/api/npc/NpcOperations.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>

namespace PartyMagicDetail {

// The character records "player0.ini" .. "player4.ini" name the party.
constexpr std::int32_t kPartyRecords = 5;
constexpr const char* kListUnreadable = "角色武功读取失败：";
constexpr const char* kListUnsaved = "角色武功保存失败：";

// The record index of the party character named `name`, -1 for none. A
// record the save folder lacks is read from the pack's base save, where a
// game that was never saved still keeps its party.
std::int32_t partyIndexOf(const std::string& name)
{
    for (std::int32_t index = 0; index < kPartyRecords; ++index) {
        INIReader record(INIReader::lowerCaseKeys);
        if (PartnerRecordFile::readRecord(index, record) != IniResourceStatus::Loaded)
            continue;
        if (record.hasValue("Init", "Name") && record.getString("Init", "Name", "") == name)
            return index;
    }
    return -1;
}

// Shown to the player and ending the running script.
void reportFailure(LiveWorld& game, const std::string& text)
{
    game.showMessage(text);
    if (Script* host = game.script())
        host->setPendingError(text);
}

// The live partners of that name take their saved magics anew, and the
// windows that list magics show the change.
void refreshPartners(LiveWorld& game, const std::string& name)
{
    for (const std::shared_ptr<NPC>& character : NpcOperations::findNpcsByName(game, name))
        if (character && character.get() != game.player().get() && character->Kind == NPCKind::Partner)
            character->resetPartnerCache();
    if (const std::shared_ptr<MenuController>& menus = game.menuController()) {
        menus->refreshEquipMagicList();
        menus->refreshMagicMenu();
    }
}

}  // namespace PartyMagicDetail

bool MagicOperations::addMagicToCharacter(LiveWorld& world, const std::string& character, const std::string& file,
                                          std::int32_t level)
{
    using namespace PartyMagicDetail;
    const Global* state = world.global();
    const std::string name = state ? state->resolveNameToken(character) : character;

    if (const std::shared_ptr<Player>& player = world.player(); player && name == player->Name) {
        if (MagicManager* magics = world.magicManager()) {
            if (level != 0)
                magics->setMagicLevel(file, level);
            else
                magics->learnMagic(file, true, true, false);
        }
        return true;
    }

    const std::int32_t index = partyIndexOf(name);
    if (index < 0)
        return false;
    MagicManager list;
    std::string reason;
    if (!list.loadList(index, &reason)) {
        logMessage("ScriptAPI: cannot read the magic list index=%d reason=%s\n", static_cast<int>(index),
                   reason.c_str());
        reportFailure(world, kListUnreadable + name);
        return true;
    }
    // Silent, and the live player is not recomputed: the list is not its.
    // A level teaches the magic first when the character lacks it.
    list.learnMagic(file, false, false, false);
    if (level != 0)
        list.setMagicLevel(file, level);
    if (!list.saveList(index)) {
        logMessage("ScriptAPI: failed to save magic snapshot index=%d\n", static_cast<int>(index));
        reportFailure(world, kListUnsaved + name);
        return true;
    }
    refreshPartners(world, name);
    return true;
}

void MagicOperations::setNpcMagicLevel(LiveWorld& world, const std::string& name, const std::string& magic,
                                       std::int32_t level)
{
    const Global* state = world.global();
    if (state && state->restorePartnerAttributes && addMagicToCharacter(world, name, magic, std::clamp(level, 1, 10)))
        return;
    NpcOperations::setNpcMagicFile(world, name, magic);
    NpcOperations::setNpcAttackAndMagicLevel(world, name, level);
}
