// The scripts' level changes of characters: one level by name, every
// partner's, and a character brought to the player's level by its table.
#include "script/api/npc/NpcOperations.h"

#include "actors/NPCManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "player/partners/PartnerManager.h"
#include "world/LiveWorld.h"

namespace NpcLevelDetail {

// Which default table a character without one reads, and whether the
// level's record also gives it experience.
struct LevelPlan {
    // While false, an empty levelTable stays empty, so setNpcLevelEqualPlayer gets no further than
    // writing Level.
    bool loads = false;
    const char* defaultTable = "";
    bool setsExp = false;
};

// The hostile fighter is tested first, so a summoned enemy fighter reads the enemy table and gains
// experience instead of taking the partner table.
LevelPlan levelPlanOf(const NPC& character)
{
    if (character.Kind == NPCKind::Fighter && character.Relation == NPCRelation::Enemy)
        return {true, "level-npc.ini", true};
    const bool friendlyFighter = character.Kind == NPCKind::Fighter && character.Relation == NPCRelation::Friend;
    if (friendlyFighter || character.Kind == NPCKind::Partner || character.isSummoned)
        return {true, "level-partner.ini", false};
    return {};
}

// setLevel is called only for a level that levelRecords covers, from 1 to its size. Level is
// written last and in every case, so it holds the number even without a record.
void matchPlayerLevel(Player& player, std::int32_t level)
{
    if (level >= 1 && player.levelRecords.size() >= static_cast<std::size_t>(level))
        player.setLevel(level);
    player.Level = level;
}

}  // namespace NpcLevelDetail

void NpcOperations::setNpcLevel(LiveWorld& world, const std::string& name, std::int32_t level)
{
    if (const std::shared_ptr<NPC> character = findNpcOrScriptTarget(world, name)) {
        // Written before the call, so setLevel already finds the new number in the field.
        character->Level = level;
        character->setLevel(level);
    }
}

void NpcOperations::setPartnersLevel(LiveWorld& world, std::int32_t level)
{
    PartnerManager* partners = world.partnerManager();
    if (!partners)
        return;
    for (const std::shared_ptr<NPC>& partner : partners->partners()) {
        if (!partner)
            continue;
        partner->Level = level;
        partner->setLevel(level);
    }
}

void NpcOperations::setNpcLevelEqualPlayer(LiveWorld& world, const std::string& name)
{
    using namespace NpcLevelDetail;
    const std::shared_ptr<Player>& player = world.player();
    if (!player)
        return;
    std::shared_ptr<NPC> character;
    // The script's own character comes from the world itself and needs no NPC manager.
    if (name.empty())
        character = scriptTarget(world);
    else if (world.npcManager())
        character = findFirstNpc(world, name);
    if (!character)
        return;
    const std::int32_t level = player->Level;
    // The player as target has its own current level applied again and skips the table loading
    // below.
    if (character.get() == player.get()) {
        matchPlayerLevel(*player, level);
        return;
    }

    const LevelPlan plan = levelPlanOf(*character);
    if (plan.loads && character->levelTable.empty()) {
        // The character's own LevelIni goes before the plan's default table.
        const std::string file = character->LevelIni.empty() ? std::string(plan.defaultTable) : character->LevelIni;
        character->loadLevelTable(file);
        // Kept, so that a default table is saved with the character.
        if (!character->levelTable.empty())
            character->LevelIni = file;
    }

    character->Level = level;
    // A level outside the table keeps the new Level but leaves maxima, current values and
    // experience alone: with 60 rows, level 61 stops here.
    if (level < 1 || character->levelTable.size() < static_cast<std::size_t>(level))
        return;
    // Row 0 is level 1, so level 5 reads index 4. The row is copied, so it stays valid whatever
    // setLevel does to the table.
    const LevelEntry record = character->levelTable[static_cast<std::size_t>(level - 1)];
    character->setLevel(level);
    // Set after setLevel so that the record's values are the ones that stay. A lifeMax of 0 with a
    // life of 300 gives a maximum of 300.
    character->LifeMax = record.lifeMax > 0 ? record.lifeMax : record.life;
    character->ThewMax = record.thewMax;
    character->ManaMax = record.manaMax;
    // The refill asks the maximum methods, so it has to follow the three assignments above.
    character->Life = character->lifeMax();
    character->Thew = character->thewMax();
    character->Mana = character->manaMax();
    character->lifeRatio = character->lifeMax() > 0 ? 1.0f : 0.0f;
    if (plan.setsExp)
        character->Exp = record.exp;
}
