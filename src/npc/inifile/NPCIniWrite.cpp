// Writing a character's attribute section in the fixed key order. Keys the
// section holds beyond the table are left alone; keys whose absence the
// character remembered are deleted rather than written as 0.
#include "NPCIniValues.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/ini/INIReader.h"

#include <algorithm>

namespace {

// Bundles the target document and section name so the four table writers below take one argument.
// Both members are references borrowed from saveToIni's caller, so an instance must not outlive
// that call. The methods are const because they change the referenced document, not this object.
struct IniSectionWrite {
    INIReader& ini;
    const std::string& section;

    void text(std::string_view key, std::string_view value) const { ini.setString(section, key, value); }
    void integer(std::string_view key, std::int64_t value) const { ini.setInteger(section, key, value); }
    void ms(std::string_view key, std::uint64_t value) const { ini.setUnsigned(section, key, value); }
    void boolean(std::string_view key, bool value) const { ini.setBoolean(section, key, value); }
    // An effect that is not active is saved as 0 whatever time is still stored for it. An active
    // one turns 2500 ms into 2.5; the division runs in double and is narrowed to float last, so
    // the fraction is not lost to integer division.
    void seconds(std::string_view key, bool active, std::uint64_t remainingMs) const
    {
        ini.setFloat(section, key, active ? static_cast<float>(static_cast<double>(remainingMs) / 1000.0) : 0.0f);
    }
    // Deletes the key only when the value is 0 and the character did not have the key. With
    // present false, 0 removes the key while 5 is still written, so a value gained later in play
    // is kept. With present true, an explicit 0 stays in the section.
    void presence(std::string_view key, std::int32_t value, bool present) const
    {
        if (present || value != 0)
            integer(key, value);
        else
            ini.deleteKey(section, key);
    }
};

// The three values that describe one moment of dying, gathered so they are written from the same
// observation. The defaults describe a living character.
struct DeathWrite {
    bool invoked = false;
    bool dead = false;
    std::uint64_t remaining = 0;
};

// Sorts the character into dying, dead, hidden or alive, and the order of the tests decides
// overlaps. A running death action comes first, so a character still playing it is saved as
// invoked but not yet dead, even if the finished flag is already set.
DeathWrite deathState(NPC& n)
{
    DeathWrite d;
    if (n.actionKind == NPCActionKind::Death) {
        const std::uint64_t now = n.time();
        // The times are unsigned, so a start time later than now would wrap to a huge elapsed
        // value; it counts as 0 instead.
        const std::uint64_t elapsed = now > n.actionStartTime ? now - n.actionStartTime : 0;
        const std::uint64_t length = n.GameElement::actionDuration;
        // With a length of 1200 ms, 500 ms elapsed leaves 700, while 1500 ms elapsed leaves 0
        // rather than wrapping around.
        return {true, false, length > elapsed ? length - elapsed : 0};
    }
    if ((n.flags & NPCFlags::DeathFinished) != 0)
        return {true, true, 0};
    // Hiding alone does not mean death. A hidden character counts as dead when its life is below 1
    // or a revival countdown is running; one with life 50 and no countdown is saved as alive.
    if (n.actionKind == NPCActionKind::Hide) {
        const bool dead = n.Life < 1 || n.LeftMillisecondsToRevive != 0;
        return {dead, dead, 0};
    }
    return d;
}

// First part of the key table: identity, position, behaviour, scripts, trade, drops and revival.
// Millisecond fields go through the unsigned writer, so large values are not squeezed through a
// signed type.
void writeIdentityAndBehaviour(const IniSectionWrite& w, NPC& n)
{
    w.text("Name", n.Name);
    w.text("ShowName", n.ShowName);
    w.integer("Kind", n.Kind);
    w.text("NPCIni", n.NPCIni);
    w.integer("Sex", n.Sex);
    w.integer("Dir", n.direction);
    w.integer("MapX", n.tileX);
    w.integer("MapY", n.tileY);
    w.integer("Action", n.Action);
    w.integer("WalkSpeed", n.WalkSpeed);
    w.integer("JumpRadius", n.JumpRadius);
    w.integer("StandSpeed", n.StandSpeed);
    // A character that had no attack speed of its own must not gain one by being saved. Both
    // spellings are deleted, so neither is left behind in a section that is being overwritten.
    if (n.hasAttackSpeed) {
        w.integer("AttackSpeed", n.AttackSpeed);
    } else {
        w.ini.deleteKey(w.section, "AttackSpeed");
        w.ini.deleteKey(w.section, "attackspeed");
    }
    w.integer("Idle", n.Idle);
    w.integer("AI_TYPE", n.AI_TYPE);
    w.integer("Group", n.Group);
    w.integer("NoAutoAttackPlayer", n.NoAutoAttackPlayer);
    w.integer("StopFindingTarget", n.StopFindingTarget);
    w.integer("PathFinder", n.PathFinder);
    w.boolean("IsAIDisabled", n.IsAIDisabled);
    w.integer("DialogRadius", n.DialogRadius);
    w.text("ScriptFile", n.ScriptFile);
    w.text("ScriptFileRight", n.ScriptFileRight);
    w.text("TimerScriptFile", n.TimerScriptFile);
    w.ms("TimerScriptInterval", n.TimerScriptInterval);
    w.integer("CanInteractDirectly", n.CanInteractDirectly);
    w.text("BuyIniFile", n.BuyIniFile);
    w.text("BuyIniString", n.BuyIniString);
    w.text("DropIni", n.DropIni);
    w.integer("NoDropWhenDie", n.NoDropWhenDie);
    w.integer("KeepAttackX", n.KeepAttackX);
    w.integer("KeepAttackY", n.KeepAttackY);
    w.ms("ReviveMilliseconds", n.ReviveMilliseconds);
    w.ms("LeftMillisecondsToRevive", n.LeftMillisecondsToRevive);
    w.ms("LifeMilliseconds", n.LifeMilliseconds);
    w.integer("IsBodyIniAdded", n.IsBodyIniAdded);
    w.integer("IsNodAddBody", n.IsNodAddBody ? 1 : 0);
}

// Second part of the table: the death state, then relation, talk and the optional attributes. A
// single deathState result feeds the three death keys, so they cannot contradict each other.
void writeDeathAndTalk(const IniSectionWrite& w, NPC& n)
{
    w.integer("DeathPersistenceVersion", 1);
    const DeathWrite d = deathState(n);
    w.boolean("IsDeathInvoked", d.invoked);
    w.boolean("IsDeath", d.dead);
    w.ms("DeathActionRemainingMilliseconds", d.remaining);
    // Taken straight from the flag and independent of the death state above, so a script still
    // waiting to run is saved whichever state was found.
    w.boolean("PendingDeathScript", (n.flags & NPCFlags::DeathScriptPending) != 0);
    w.boolean("UseSpecialDeath", n.UseSpecialDeath);
    // Without the switch an empty text is written, which overwrites an action name left in the
    // section by an earlier save.
    w.text("SpecialDeathAction", n.UseSpecialDeath ? n.SpecialDeathAction : std::string());
    w.text("VisibleVariableName", n.VisibleVariableName);
    w.integer("VisibleVariableValue", n.VisibleVariableValue);
    w.integer("State", n.state);
    // While a temporary relation is running, the one to return to is saved. With Relation 1,
    // relationToRestore 0 and 3000 ms left, the section gets 0. The remaining time has no key in
    // this table, so saving the temporary value would make it permanent.
    w.integer("Relation", n.relationChangeRemaining != 0 ? n.relationToRestore : n.Relation);
    w.integer("KindValue", n.KindValue);
    w.integer("KindValueMax", n.KindValueMax);
    w.text("TalkContent", n.TalkContent);
    w.text("BagGoods", n.BagGoods);
    w.integer("Steal", n.Steal);
    w.integer("Eloquence", n.Eloquence);
    w.integer("Leechcraft", n.Leechcraft);
    // These attributes remember whether they were given at all, so an absent one stays
    // distinguishable from one set to 0.
    w.presence("AutoRunScript", n.AutoRunScript, n.hasAutoRunScript);
    w.presence("Arm", n.Arm, n.hasArm);
    w.presence("EvadeN", n.EvadeN, n.hasEvadeN);
    w.presence("Gengu", n.Gengu, n.hasGengu);
    w.presence("Neixi", n.Neixi, n.hasNeixi);
    w.presence("Physique", n.Physique, n.hasPhysique);
    w.integer("IsSignalShow", n.IsSignalShow ? 1 : 0);
    w.integer("SignalIndex", n.SignalIndex);
    w.text("SignalType", n.SignalType);
}

// Third part of the table: the life, thew and mana pools, combat values, levels and the timed
// status effects.
void writePoolsAndStatus(const IniSectionWrite& w, NPC& n)
{
    w.integer("Life", n.Life);
    w.integer("LifeMax", n.LifeMax);
    w.integer("Thew", n.Thew);
    w.integer("ThewMax", n.ThewMax);
    w.integer("Mana", n.Mana);
    w.integer("ManaMax", n.ManaMax);
    w.integer("Attack", n.Attack);
    w.integer("Attack2", n.Attack2);
    w.integer("Attack3", n.Attack3);
    w.integer("Defend", n.Defend);
    w.integer("Defend2", n.Defend2);
    w.integer("Defend3", n.Defend3);
    w.integer("Evade", n.Evade);
    w.integer("Duck", n.Duck);
    // Belong has no presence flag, so 0 itself stands for absence and a 0 the section held before
    // is removed.
    if (n.Belong != 0)
        w.integer("Belong", n.Belong);
    else
        w.ini.deleteKey(w.section, "Belong");
    w.presence("Dodge_BeginFrame", n.Dodge_BeginFrame, n.hasDodgeBeginFrame);
    w.presence("Dodge_EndFrame", n.Dodge_EndFrame, n.hasDodgeEndFrame);
    w.integer("Exp", n.Exp);
    w.presence("ExpBonus", n.ExpBonus, n.hasExpBonus);
    w.integer("LevelUpExp", n.LevelUpExp);
    w.integer("CanLevelUp", n.CanLevelUp);
    w.integer("Level", n.Level);
    w.text("LevelIni", n.LevelIni);
    w.seconds("PoisonSeconds", n.poisoned, n.poisonRemaining);
    std::string poisonerName;
    // The name stored on the character wins, and the live poisoner is asked only when that is
    // empty. If the poisoner is gone, the lock yields null and the name stays empty. A character
    // that is not poisoned also writes an empty name, clearing an old one.
    if (n.poisoned) {
        poisonerName = n.PoisonByCharacterName;
        if (poisonerName.empty())
            poisonerName = NPCIni::elementDisplayName(n.poisoner.lock());
    }
    w.text("PoisonByCharacterName", poisonerName);
    w.seconds("PetrifiedSeconds", n.petrified, n.petrifiedRemaining);
    w.seconds("FrozenSeconds", n.frozen, n.frozenRemaining);
    w.seconds("ImmobilizedSeconds", n.immobilized, n.immobilizedRemaining);
    // These key strings are part of the saved format. Changing one here would leave the old key in
    // existing sections, because nothing deletes it.
    w.boolean("IsPoisionVisualEffect", n.IsPoisionVisualEffect);
    w.boolean("IsPetrifiedVisualEffect", n.IsPetrifiedVisualEffect);
    w.boolean("IsFronzenVisualEffect", n.IsFronzenVisualEffect);
    w.boolean("IsImmobilizedVisualEffect", n.IsImmobilizedVisualEffect);
    w.integer("Invincible", n.Invincible);
}

// Last part of the table: patrol, equipment, magics and contact damage. The patrol is saved as its
// text, not as the parsed points, so that text has to stay in step with them.
void writePatrolEquipmentMagics(const IniSectionWrite& w, NPC& n)
{
    w.text("FixedPos", n.FixedPos);
    w.integer("CurrentFixedPosIndex", n.CurrentFixedPosIndex);
    w.integer("DestinationMapPosX", n.DestinationMapPosX);
    w.integer("DestinationMapPosY", n.DestinationMapPosY);
    w.integer("AttackLevel", n.AttackLevel);
    w.integer("MagicLevel", n.MagicLevel);
    w.integer("CanEquip", n.CanEquip);
    w.text("HeadEquip", n.HeadEquip);
    w.text("NeckEquip", n.NeckEquip);
    w.text("BodyEquip", n.BodyEquip);
    w.text("BackEquip", n.BackEquip);
    w.text("HandEquip", n.HandEquip);
    w.text("WristEquip", n.WristEquip);
    w.text("FootEquip", n.FootEquip);
    w.text("BackgroundTextureEquip", n.BackgroundTextureEquip);
    w.integer("Lum", n.Lum);
    w.integer("VisionRadius", n.VisionRadius);
    w.integer("AttackRadius", n.AttackRadius);
    w.text("BodyIni", n.BodyIni);
    w.text("FlyIni", n.FlyIni);
    w.text("FlyIni2", n.FlyIni2);
    w.text("FlyInis", n.FlyInis);
    w.text("MagicIni", n.MagicIni);
    w.text("MagicToUseWhenLifeLow", n.MagicToUseWhenLifeLow);
    w.integer("LifeLowPercent", n.LifeLowPercent);
    w.integer("KeepRadiusWhenLifeLow", n.KeepRadiusWhenLifeLow);
    w.integer("KeepRadiusWhenFriendDeath", n.KeepRadiusWhenFriendDeath);
    w.text("MagicToUseWhenBeAttacked", n.MagicToUseWhenBeAttacked);
    w.integer("MagicDirectionWhenBeAttacked", n.MagicDirectionWhenBeAttacked);
    w.text("MagicToUseWhenDeath", n.MagicToUseWhenDeath);
    w.integer("MagicDirectionWhenDeath", n.MagicDirectionWhenDeath);
    w.integer("AddMoveSpeedPercent", n.AddMoveSpeedPercent);
    w.ms("HurtPlayerInterval", n.HurtPlayerInterval);
    w.integer("HurtPlayerLife", n.HurtPlayerLife);
    w.integer("HurtPlayerRadius", n.HurtPlayerRadius);
    w.text("DeathScript", n.DeathScript);
}

}  // namespace

// Runs the four parts in table order on one shared writer. Existing keys are updated in place in
// the caller's document, and the result is true on every path.
bool NPC::saveToIni(INIReader& ini, const std::string& section)
{
    const IniSectionWrite write{ini, section};
    writeIdentityAndBehaviour(write, *this);
    writeDeathAndTalk(write, *this);
    writePoolsAndStatus(write, *this);
    writePatrolEquipmentMagics(write, *this);
    return true;
}
