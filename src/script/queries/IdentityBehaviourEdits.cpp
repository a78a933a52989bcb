// The attribute edits of a character's identity, files and scripts, its
// position and movement, and its AI and combat behaviour. Aliases are rows
// of their own.
#include "script/queries/NpcAttributeEditRow.h"

#include "world/geometry/WorldCoords.h"

// The rules of the rows below (a named namespace: the library builds in
// unity batches, where file-local names must not meet).
namespace IdentityBehaviourEditRules {

// The element keeps the character's name under "npc-" so that the tree can
// be searched by it; the player's element stays "player".
bool rename(NPC& c, const std::string& value, LiveWorld&)
{
    c.Name = value;
    if (c.name != "player")
        c.name = "npc-" + value;
    return true;
}

// The new kind keeps the relation; a departing partner whose record cannot
// be written refuses.
bool setKind(NPC& c, std::int32_t v, LiveWorld&)
{
    return c.setKindAndRelation(v, c.Relation, false);
}

bool setRelation(NPC& c, std::int32_t v, LiveWorld&)
{
    return c.setKindAndRelation(c.Kind, v, true);
}

// Every action resource is read again from the new file; the file layer's
// path checks stand between the value and the files.
void reloadActionResources(NPC& c)
{
    const std::string file = c.NPCIni;
    c.setNpcIni(file);
}

bool moveToColumn(NPC& c, std::int32_t v, LiveWorld&)
{
    c.moveToTile(TileCoord{v, c.tileY}, true, false);
    return true;
}

bool moveToRow(NPC& c, std::int32_t v, LiveWorld&)
{
    c.moveToTile(TileCoord{c.tileX, v}, true, false);
    return true;
}

// A stored attack speed counts as given, like one read from the file.
bool setAttackSpeed(NPC& c, std::int32_t v, LiveWorld& game)
{
    c.hasAttackSpeed = true;
    return AttributeEdits::assignAtLeastOne<&NPC::AttackSpeed>(c, v, game);
}

bool disableAI(NPC& c, std::int32_t v, LiveWorld&)
{
    c.setAIDisabled(v != 0);
    return true;
}

bool enableAI(NPC& c, std::int32_t v, LiveWorld&)
{
    c.setAIDisabled(v == 0);
    return true;
}

}  // namespace IdentityBehaviourEditRules

std::span<const NpcAttributeEditRow> identityAndBehaviourEditRows()
{
    using namespace AttributeEdits;
    using namespace IdentityBehaviourEditRules;
    static constexpr NpcAttributeEditRow rows[] = {
        // ---- Identity, files and scripts ----
        textKey("name", rename),
        integerKey("kind", setKind, then<&NPC::stand>),
        integerKey("relation", setRelation, then<&NPC::stand>),
        textKey("npcini", assignText<&NPC::NPCIni>, reloadActionResources),
        integerKey("state", assign<&NPC::state>),
        textKey("talkcontent", assignText<&NPC::TalkContent>),
        integerKey("issignalshow", assignFlag<&NPC::IsSignalShow>),
        integerKey("signalindex", assign<&NPC::SignalIndex>, then<&NPC::clearSignalIconCache>),
        textKey("signaltype", assignText<&NPC::SignalType>),
        textKey("scriptfile", assignText<&NPC::ScriptFile>),
        textKey("deathscript", assignText<&NPC::DeathScript>),
        integerKey("timerscriptinterval", assignNotNegative<&NPC::TimerScriptInterval>),
        integerKey("caninteractdirectly", assign<&NPC::CanInteractDirectly>),
        integerKey("dialogradius", assign<&NPC::DialogRadius>),
        textKey("dropini", assignText<&NPC::DropIni>),
        textKey("bodyini", assignText<&NPC::BodyIni>),

        // ---- Position and movement ----
        integerKey("dir", assign<&NPC::direction>),
        integerKey("mapx", moveToColumn),
        integerKey("mapy", moveToRow),
        integerKey("action", assign<&NPC::Action>),
        integerKey("strollintent", assign<&NPC::Action>),
        integerKey("walkspeed", assignAtLeastOne<&NPC::WalkSpeed>),
        integerKey("runspeed", assignAtLeastOne<&NPC::runSpeed>),
        integerKey("standspeed", assign<&NPC::StandSpeed>),
        integerKey("attackspeed", setAttackSpeed),
        integerKey("addmovespeedpercent", assign<&NPC::AddMoveSpeedPercent>),
        integerKey("pathfinder", assign<&NPC::PathFinder>),
        integerKey("currentfixedposindex", assignNotNegative<&NPC::CurrentFixedPosIndex>),
        integerKey("destinationmapposx", assign<&NPC::DestinationMapPosX>),
        integerKey("destinationmapposy", assign<&NPC::DestinationMapPosY>),

        // ---- AI and combat behaviour ----
        integerKey("ai_type", assign<&NPC::AI_TYPE>),
        integerKey("aitype", assign<&NPC::AI_TYPE>),
        integerKey("group", assign<&NPC::Group>),
        integerKey("noautoattackplayer", assign<&NPC::NoAutoAttackPlayer>),
        integerKey("stopfindingtarget", assign<&NPC::StopFindingTarget>),
        integerKey("isaidisabled", disableAI),
        integerKey("aidisabled", disableAI),
        integerKey("islocalaidisabled", disableAI),
        integerKey("npcaidisabled", disableAI),
        integerKey("aienabled", enableAI),
        integerKey("npcaienabled", enableAI),
        integerKey("idle", assign<&NPC::Idle>),
        integerKey("visionradius", assign<&NPC::VisionRadius>),
        integerKey("attackradius", assign<&NPC::AttackRadius>),
        integerKey("lum", assign<&NPC::Lum>),
        integerKey("keepattackx", assign<&NPC::KeepAttackX>),
        integerKey("keepattacky", assign<&NPC::KeepAttackY>),
        integerKey("invincible", assign<&NPC::Invincible>),
        // The visible-by-variable flag is worked out where the variable
        // changes, not here.
        integerKey("visiblevariablevalue", assign<&NPC::VisibleVariableValue>),
    };
    return rows;
}
