// The attribute rows of a character's identity, relation, names, scripts,
// visibility, signal tip, transport and control, status timers and AI
// settings. Aliases are rows of their own; the misspelled keys that packs
// use ("isfrozened", "controledmagicsprite", ...) stay keys on purpose.
#include "script/queries/NpcAttributeRow.h"

#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "script/queries/CharacterQueries.h"
#include "script/queries/ScriptText.h"
#include "script/queries/StateQueries.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

// The rules of the rows below (a named namespace: the library builds in
// unity batches, where file-local names must not meet).
namespace IdentityStatusRules {

// The wide sense of fighter, used by the isfighter, isfighterfriend and runtime friend rows. A
// partner therefore answers true to isfighter but false to isfighterkind, which tests the fighter
// kind alone.
bool isFighterOrPartner(const NPC& c)
{
    return c.Kind == NPCKind::Fighter || c.Kind == NPCKind::Partner;
}

// The signal type, trimmed and lower-cased, equals `wanted` (lower case).
bool signalTypeIs(const NPC& c, std::string_view wanted)
{
    // The stored text is normalised for each query and the field itself stays as it was, so a
    // SignalType of " T0 " still matches "t0".
    const ScriptText::NormalisedKey type(c.SignalType);
    // The fit is checked before the view is read. A type too long for the normalised form matches
    // nothing instead of being compared in part.
    return type.fits() && type.view() == wanted;
}

// Decides from the scripts, the kind and the relation alone. CanInteractDirectly is not consulted;
// scripts read it through its own row.
bool isInteractive(const NPC& c)
{
    // Either script is enough, whatever the kind or relation; the rules below matter only for a
    // character that has neither.
    if (!c.ScriptFile.empty() || !c.ScriptFileRight.empty())
        return true;
    // This branch returns for every fighter, so the partner rule below is never applied to one. A
    // fighter without a script and with a relation outside these three is not interactive.
    if (c.Kind == NPCKind::Fighter)
        return c.Relation == NPCRelation::Friend || c.Relation == NPCRelation::Enemy
               || c.Relation == NPCRelation::NonFighter;
    // A partner without a script has to be a friend. Every remaining kind needs a script to be
    // interactive.
    return c.Kind == NPCKind::Partner && c.Relation == NPCRelation::Friend;
}

// Works out the answer from the character's own state; no map or tile is consulted.
bool isObstacle(const NPC& c)
{
    // All five conditions must hold. specialStateRemaining is the timer the rows publish as
    // invisiblemilliseconds, and isPresent is what they publish as isvisiblebyvariable, so a
    // character made invisible by either route does not count as an obstacle. Death and isHidden()
    // are not tested here, unlike in isDrawn.
    return !c.isWithdrawn && c.specialStateRemaining == 0 && c.Kind != NPCKind::TerrainFree && c.isPresent
           && !c.isInTransport();
}

// Stricter than the isvisible row, which asks only for the withdrawn flag and isNpcVisibleNow.
// Whenever isdraw is true isvisible is true as well, but not the other way round.
bool isDrawn(const NPC& c)
{
    // Any one of these states settles the answer, before the visibility and carrier checks are
    // made.
    if (c.isInDeathAction() || c.isHidden() || c.isWithdrawn)
        return false;
    // The carrier is a separate condition: a character that counts as visible is still not drawn
    // while its carrier hides it.
    return isNpcVisibleNow(c) && !c.isHiddenByCarrier();
}

bool isControlledByPlayer(const NPC& c, const AttributeWorld& world)
{
    // Compares addresses, so only the very object the player controls matches, not another
    // character with the same name. Without a player the answer is false, and when nothing is
    // controlled the null pointer never equals the address of c.
    return world.player && world.player->controlledNpc().get() == &c;
}

// The world-wide half of the AI answer. isaidisabled and npcaidisabled combine it with the
// character's own IsAIDisabled, while the local and instance keys leave it out. With IsAIDisabled
// false and npcAIEnabled false, isaidisabled is true, islocalaidisabled is false and
// globalaidisabled is true.
bool isGlobalAIOff(const AttributeWorld& world)
{
    // A missing game or global object counts as AI switched on. The pointers are tested from left
    // to right, so the setting is read only when both exist.
    return world.game && world.game->global() && !world.game->global()->npcAIEnabled;
}

// False when the world has no player.
bool canSeePlayer(NPC& c, const AttributeWorld& world)
{
    // Only the player's tile is handed over, so the answer is about seeing that tile and takes no
    // account of whether the player is hidden.
    return world.player && c.canSeeTile(TileCoord{world.player->tileX, world.player->tileY});
}

// Serves both bodyfunctionwell and isnormalstate. Blindness and the move and skill locks do not
// count: a character with blindRemaining at 500 and none of the four flags set still answers true.
bool hasNoStatusEffect(const NPC& c)
{
    // Reads the state flags, not the remaining times that stand beside them in the rows.
    return !c.frozen && !c.poisoned && !c.petrified && !c.immobilized;
}

}  // namespace IdentityStatusRules

// Gives the read side of these attributes. Keys that can also be edited have separate rows in the
// edit table, and the two sides need not mirror each other. Writing 0 to isaidisabled calls
// setAIDisabled(false), yet reading the key still answers true while the global AI switch is off.
std::span<const NpcAttributeRow> identityAndStatusAttributeRows()
{
    using namespace AttributeRows;
    using namespace IdentityStatusRules;
    using W = const AttributeWorld&;
    // The table is static so that the returned span stays valid after the call. The lambdas
    // capture nothing and get all they need from the character and the world passed in. Several
    // keys share one field, so a change to a row's source should be made for its aliases too:
    // isrundisabled and isjumpdisabled both read disableMoveRemaining, attackinterval reads Idle,
    // and strollintent reads Action. dialogradius answers 1 for a stored 0 and any other value as
    // it is, so reading it does not always return what an edit stored.
    static constexpr NpcAttributeRow rows[] = {
        // ---- Identity, kind and relation ----
        stored("kind", field<&NPC::Kind>),
        stored("relation", field<&NPC::Relation>),
        stored("dir", field<&NPC::direction>),
        flag("exists", [](NPC&, W) -> AttributeValue { return true; }),
        stored("runtimerelation", [](NPC& c, W) -> AttributeValue { return StateQueries::runtimeRelation(c); }),
        stored("effectiverelation", [](NPC& c, W) -> AttributeValue { return StateQueries::runtimeRelation(c); }),
        stored("direction", field<&NPC::direction>),
        flag("isenemy", [](NPC& c, W) -> AttributeValue { return c.Kind == 1 && c.Relation == 1; }),
        flag("isnonefighter", [](NPC& c, W) -> AttributeValue { return c.Kind == 1 && c.Relation == 3; }),
        flag("isfriend", [](NPC& c, W) -> AttributeValue { return c.Relation == 0; }),
        flag("isrelationneutral", [](NPC& c, W) -> AttributeValue { return c.Relation == 2; }),
        flag("isfighterfriend", [](NPC& c, W) -> AttributeValue { return isFighterOrPartner(c) && c.Relation == 0; }),
        flag("isruntimefighterfriend",
             [](NPC& c, W) -> AttributeValue { return isFighterOrPartner(c) && StateQueries::runtimeRelation(c) == 0; }),
        flag("iseffectivefighterfriend",
             [](NPC& c, W) -> AttributeValue { return isFighterOrPartner(c) && StateQueries::runtimeRelation(c) == 0; }),
        flag("isfighter", [](NPC& c, W) -> AttributeValue { return isFighterOrPartner(c); }),
        flag("isfighterkind", [](NPC& c, W) -> AttributeValue { return c.Kind == NPCKind::Fighter; }),
        flag("ispartner", [](NPC& c, W) -> AttributeValue { return c.Kind == NPCKind::Partner; }),
        flag("isplayer", [](NPC& c, W) -> AttributeValue { return c.Kind == NPCKind::Player; }),
        flag("iseventcharacter", [](NPC& c, W) -> AttributeValue { return c.Kind == NPCKind::Event; }),
        flag("ismagicfromcache", [](NPC& c, W) -> AttributeValue { return c.Kind != NPCKind::Player; }),
        flag("magicfromcache", [](NPC& c, W) -> AttributeValue { return c.Kind != NPCKind::Player; }),

        // ---- Names, scripts and interaction ----
        stored("caninteractdirectly", field<&NPC::CanInteractDirectly>),
        low32("timerscriptinterval", field<&NPC::TimerScriptInterval>),
        flag("hasshowname", textIsSet<&NPC::ShowName>),
        flag("displaynameusesshowname",
             [](NPC& c, W) -> AttributeValue { return !c.ShowName.empty() && c.displayName() == c.ShowName; }),
        flag("isshownameused",
             [](NPC& c, W) -> AttributeValue { return !c.ShowName.empty() && c.displayName() == c.ShowName; }),
        flag("displaynameusesname",
             [](NPC& c, W) -> AttributeValue { return c.ShowName.empty() && c.displayName() == c.Name; }),
        flag("displaynameusesnpcname",
             [](NPC& c, W) -> AttributeValue { return c.ShowName.empty() && c.displayName() == c.Name; }),
        flag("hasinteractscript", textIsSet<&NPC::ScriptFile>),
        flag("hasinteractscriptright", textIsSet<&NPC::ScriptFileRight>),
        flag("hasbuyinifile", textIsSet<&NPC::BuyIniFile>),
        flag("hasbuyinistring", textIsSet<&NPC::BuyIniString>),
        flag("isinteractive", [](NPC& c, W) -> AttributeValue { return isInteractive(c); }),
        flag("isobstacle", [](NPC& c, W) -> AttributeValue { return isObstacle(c); }),
        stored("dialogradius", [](NPC& c, W) -> AttributeValue { return c.DialogRadius == 0 ? 1 : c.DialogRadius; }),

        // ---- Visibility ----
        stored("visiblevariablevalue", field<&NPC::VisibleVariableValue>),
        flag("isvisiblebyvariable", field<&NPC::isPresent>),
        flag("hasvisiblevariablename", textIsSet<&NPC::VisibleVariableName>),
        stored("visiblevariablethreshold", field<&NPC::VisibleVariableValue>),
        flag("isvisible", [](NPC& c, W) -> AttributeValue { return !c.isWithdrawn && isNpcVisibleNow(c); }),
        flag("isruntimevisible", [](NPC& c, W) -> AttributeValue { return !c.isWithdrawn && isNpcVisibleNow(c); }),
        flag("isdraw", [](NPC& c, W) -> AttributeValue { return isDrawn(c); }),
        flag("isinvisiblebymagic", fieldIsSet<&NPC::specialStateRemaining>),
        low32("invisiblemilliseconds", field<&NPC::specialStateRemaining>),
        flag("isvisiblewhenattack", field<&NPC::specialStateEndsOnAction>),

        // ---- Signal tip ----
        flag("issignalshow", field<&NPC::IsSignalShow>),
        stored("signalindex", field<&NPC::SignalIndex>),
        flag("issignaltipshown", field<&NPC::IsSignalShow>),
        flag("hassignaltip", field<&NPC::IsSignalShow>),
        flag("issignaltypet0", [](NPC& c, W) -> AttributeValue { return signalTypeIs(c, "t0"); }),
        flag("signaltypet0", [](NPC& c, W) -> AttributeValue { return signalTypeIs(c, "t0"); }),
        flag("issignaltypet1", [](NPC& c, W) -> AttributeValue { return signalTypeIs(c, "t1"); }),
        flag("signaltypet1", [](NPC& c, W) -> AttributeValue { return signalTypeIs(c, "t1"); }),

        // ---- Transport and control ----
        flag("istransporting", call<&NPC::isInTransport>),
        flag("isintransport", call<&NPC::isInTransport>),
        flag("iscontrolledbyplayer", [](NPC& c, W w) -> AttributeValue { return isControlledByPlayer(c, w); }),
        flag("iscontrolledcharacter", [](NPC& c, W w) -> AttributeValue { return isControlledByPlayer(c, w); }),
        flag("controledmagicsprite", [](NPC& c, W w) -> AttributeValue { return isControlledByPlayer(c, w); }),
        flag("controlledmagicsprite", [](NPC& c, W w) -> AttributeValue { return isControlledByPlayer(c, w); }),
        flag("hascontrolledmagicsprite", [](NPC& c, W w) -> AttributeValue { return isControlledByPlayer(c, w); }),

        // ---- Status timers and disabled states ----
        low32("blindmilliseconds", field<&NPC::blindRemaining>),
        low32("blindleftmilliseconds", field<&NPC::blindRemaining>),
        flag("isblind", fieldIsSet<&NPC::blindRemaining>),
        flag("isblinded", fieldIsSet<&NPC::blindRemaining>),
        low32("disablemovemilliseconds", field<&NPC::disableMoveRemaining>),
        low32("movedisabledmilliseconds", field<&NPC::disableMoveRemaining>),
        flag("ismovedisabled", fieldIsSet<&NPC::disableMoveRemaining>),
        flag("isrundisabled", fieldIsSet<&NPC::disableMoveRemaining>),
        flag("isjumpdisabled", fieldIsSet<&NPC::disableMoveRemaining>),
        low32("disableskillmilliseconds", field<&NPC::disableSkillRemaining>),
        low32("disablefightmilliseconds", field<&NPC::disableSkillRemaining>),
        low32("disablemagicmilliseconds", field<&NPC::disableSkillRemaining>),
        flag("isskilldisabled", fieldIsSet<&NPC::disableSkillRemaining>),
        flag("isfightdisabled", fieldIsSet<&NPC::disableSkillRemaining>),
        flag("ismagicdisabled", fieldIsSet<&NPC::disableSkillRemaining>),
        flag("isfrozened", field<&NPC::frozen>),
        flag("isfrozen", field<&NPC::frozen>),
        low32("frozenmilliseconds", field<&NPC::frozenRemaining>),
        low32("frozenleftmilliseconds", field<&NPC::frozenRemaining>),
        low32("frozenlasttime", field<&NPC::frozenRemaining>),
        flag("frozenvisualeffect", field<&NPC::IsFronzenVisualEffect>),
        flag("isfrozenvisualeffect", field<&NPC::IsFronzenVisualEffect>),
        flag("isfronzenvisualeffect", field<&NPC::IsFronzenVisualEffect>),
        flag("isimmobilized", field<&NPC::immobilized>),
        low32("immobilizedmilliseconds", field<&NPC::immobilizedRemaining>),
        low32("immobilizedleftmilliseconds", field<&NPC::immobilizedRemaining>),
        low32("immobilizedlasttime", field<&NPC::immobilizedRemaining>),
        flag("immobilizedvisualeffect", field<&NPC::IsImmobilizedVisualEffect>),
        flag("isimmobilizedvisualeffect", field<&NPC::IsImmobilizedVisualEffect>),
        flag("ispoisoned", field<&NPC::poisoned>),
        low32("poisonedmilliseconds", field<&NPC::poisonRemaining>),
        low32("poisonmilliseconds", field<&NPC::poisonRemaining>),
        low32("poisonedleftmilliseconds", field<&NPC::poisonRemaining>),
        low32("poisonedlasttime", field<&NPC::poisonRemaining>),
        flag("poisonedvisualeffect", field<&NPC::IsPoisionVisualEffect>),
        flag("ispoisonedvisualeffect", field<&NPC::IsPoisionVisualEffect>),
        flag("ispoisionvisualeffect", field<&NPC::IsPoisionVisualEffect>),
        flag("ispoisonvisualeffect", field<&NPC::IsPoisionVisualEffect>),
        flag("ispetrified", field<&NPC::petrified>),
        low32("petrifiedmilliseconds", field<&NPC::petrifiedRemaining>),
        low32("petrifymilliseconds", field<&NPC::petrifiedRemaining>),
        low32("petrifiedleftmilliseconds", field<&NPC::petrifiedRemaining>),
        low32("petrifiedlasttime", field<&NPC::petrifiedRemaining>),
        flag("petrifiedvisualeffect", field<&NPC::IsPetrifiedVisualEffect>),
        flag("ispetrifiedvisualeffect", field<&NPC::IsPetrifiedVisualEffect>),
        flag("bodyfunctionwell", [](NPC& c, W) -> AttributeValue { return hasNoStatusEffect(c); }),
        flag("isnormalstate", [](NPC& c, W) -> AttributeValue { return hasNoStatusEffect(c); }),

        // ---- AI and behaviour settings ----
        stored("ai_type", field<&NPC::AI_TYPE>),
        stored("idle", field<&NPC::Idle>),
        stored("noautoattackplayer", field<&NPC::NoAutoAttackPlayer>),
        stored("stopfindingtarget", field<&NPC::StopFindingTarget>),
        stored("group", field<&NPC::Group>),
        stored("pathfinder", field<&NPC::PathFinder>),
        stored("state", field<&NPC::state>),
        stored("action", field<&NPC::Action>),
        flag("isaidisabled", [](NPC& c, W w) -> AttributeValue { return c.IsAIDisabled || isGlobalAIOff(w); }),
        flag("npcaidisabled", [](NPC& c, W w) -> AttributeValue { return c.IsAIDisabled || isGlobalAIOff(w); }),
        flag("islocalaidisabled", field<&NPC::IsAIDisabled>),
        flag("localaidisabled", field<&NPC::IsAIDisabled>),
        flag("npcinstanceaidisabled", field<&NPC::IsAIDisabled>),
        flag("globalaidisabled", [](NPC&, W w) -> AttributeValue { return isGlobalAIOff(w); }),
        flag("isglobalaidisabled", [](NPC&, W w) -> AttributeValue { return isGlobalAIOff(w); }),
        flag("aienabled", call<&NPC::isAIEnabled>),
        flag("npcaienabled", call<&NPC::isAIEnabled>),
        flag("canseeplayer", [](NPC& c, W w) -> AttributeValue { return canSeePlayer(c, w); }),
        stored("aitype", field<&NPC::AI_TYPE>),
        flag("israndmoverandattack", [](NPC& c, W) -> AttributeValue { return c.AI_TYPE == 1 || c.AI_TYPE == 2; }),
        flag("randmoverandattack", [](NPC& c, W) -> AttributeValue { return c.AI_TYPE == 1 || c.AI_TYPE == 2; }),
        flag("isnotfightbackwhenbehit", [](NPC& c, W) -> AttributeValue { return c.AI_TYPE == 2; }),
        flag("notfightbackwhenbehit", [](NPC& c, W) -> AttributeValue { return c.AI_TYPE == 2; }),
        flag("nofightbackwhenbehit", [](NPC& c, W) -> AttributeValue { return c.AI_TYPE == 2; }),
        stored("attackinterval", field<&NPC::Idle>),
        stored("idledframe", field<&NPC::idleCounter>),
        stored("idleframe", field<&NPC::idleCounter>),
        stored("strollintent", field<&NPC::Action>),
        flag("actionplanactive", [](NPC& c, W) -> AttributeValue { return c.actionPlan.kind != 0; }),
    };
    // The span takes its length from the array, so a new row needs no count to be updated.
    return rows;
}
