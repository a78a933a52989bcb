// Reading the attribute section into a character: every key of the table
// takes its value or its default (never the previous value, except "State"),
// then everything derived from the keys is rebuilt: level table, equipment
// bonus, magics, action resources, death state, position, element name.
#include "NPCIniValues.h"

#include "actors/actions/NPCActionKind.h"
#include "engine/Engine.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniSections.h"
#include "player/core/Player.h"
#include "player/goodslist/Base64.h"
#include "player/goodslist/GoodsList.h"
#include "world/LiveWorld.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/map/Map.h"

#include <algorithm>

namespace {

// A shop list file is a few kilobytes; anything past this is not one.
constexpr std::int32_t kShopListReadLimit = 1024 * 1024;
// Past ten minutes a death animation is a corrupt save, not a long death.
constexpr std::uint64_t kMaxDeathRemainingMs = 600000;

// The death keys, applied once the whole section is read.
struct IniDeathKeys {
    // Read from "NoAddBody" or its older key; restoreDeath decides whether the flag survives.
    bool noAddBody = false;
    // Zero together with a finished death means no body was added, which restoreDeath treats as a
    // death that is over.
    std::int32_t bodyIniAdded = 0;
    std::uint64_t leftToRevive = 0;
    bool deathInvoked = false;
    bool dead = false;
    // Milliseconds of the death action still to play, capped at kMaxDeathRemainingMs.
    std::uint64_t remaining = 0;
    bool pendingScript = false;
    bool useSpecial = false;
    std::string specialAction;
};

// One reading pass over a section; the helpers follow the key order. The
// section is found once and its keys laid out for the many look-ups, each
// answering as the document's getter of the same name would. A key asked
// whether it is there and then for its value is looked up once.
struct IniSectionRead {
    NPC& npc;
    // Kept beside the flat view because presence() has to ask the document itself when key case is
    // preserved.
    const INIReader& ini;
    const std::string& section;
    const IniSectionView& keys;

    // Numbers beyond the 32-bit range stop at its ends instead of wrapping: 5000000000 is read as
    // 2147483647.
    static std::int32_t i32Of(const IniText* value, std::int32_t fallback)
    {
        return SaturatingConversions::clampToInt32(iniIntegerOr(value, fallback));
    }
    std::int32_t i32(std::string_view key, std::int32_t fallback = 0) const
    {
        return SaturatingConversions::clampToInt32(keys.getInteger(key, fallback));
    }
    std::int64_t i64(std::string_view key) const { return keys.getInteger(key, 0); }
    std::string text(std::string_view key) const { return keys.getString(key, ""); }
    bool boolean(std::string_view key, bool fallback) const { return keys.getBoolean(key, fallback); }
    // The integer, or `fallback` when absent, unparsable or not positive.
    std::uint64_t ms(std::string_view key, std::uint64_t fallback) const
    {
        // With a fallback of 1000, both "0" and "-5" give 1000, so a caller that needs zero to be
        // possible passes 0 as the fallback.
        const std::int64_t value = keys.getInteger(key, static_cast<std::int64_t>(fallback));
        return value > 0 ? static_cast<std::uint64_t>(value) : fallback;
    }
    // Goes through the text rather than the integer getter so that fractions survive: "1.5"
    // becomes 1500.
    std::uint64_t seconds(std::string_view key) const { return NPCIni::secondsTextToMilliseconds(text(key)); }
    // `key` when its trimmed text is not empty, else `legacy`.
    bool booleanWithLegacyKey(std::string_view key, std::string_view legacy, bool fallback) const
    {
        const IniText* value = keys.find(key);
        if (!value || NPCIni::trimWhitespace(value->view()).empty())
            return boolean(legacy, fallback);
        return iniBooleanOr(value, fallback);
    }
    // Presence alone picks the key here. A first key that is there but unparsable gives the
    // fallback and the legacy key is not asked, unlike the boolean helper above, which skips a
    // blank one.
    std::int32_t withFallbackKey(std::string_view key, std::string_view legacy, std::int32_t fallback) const
    {
        const IniText* value = keys.find(key);
        return value ? i32Of(value, fallback) : i32(legacy, fallback);
    }
    // Reports through `flag` whether the key exists, so callers can tell a written 0 from an
    // absent key, which also reads as 0.
    std::int32_t presence(std::string_view key, bool& flag) const
    {
        // A document that keeps key case is asked for the lower-cased key.
        if (ini.getCaseMode() == INIReader::keepKeyCase) {
            flag = NPCIni::hasIniKey(&ini, section, key);
            return i32(key);
        }
        const IniText* value = keys.find(key);
        flag = value != nullptr;
        return i32Of(value, 0);
    }
};

// Turns a shop file into the same Base64 text that "BuyIniString" carries, by parsing the list and
// serializing it again. A missing, oversized, empty or unparsable file gives an empty string.
std::string shopListFromFile(const std::string& file)
{
    // The read goes through the pack's path check; a name that leaves the
    // folder fails there like a missing file.
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit("ini\\buy\\" + file, buffer, size, kShopListReadLimit) || size < 1)
        return "";
    GoodsList list;
    if (!GoodsList::parse(std::string_view(buffer.get(), static_cast<std::size_t>(size)), list))
        return "";
    return base64Encode(GoodsList::serialize(list));
}

// Gives null when there is no world, no magic manager or no file name, so a character can be read
// before a world exists and simply has no such magic.
std::shared_ptr<Magic> cachedMagic(const std::string& file)
{
    LiveWorld* game = LiveWorld::current();
    MagicManager* magics = game ? game->magicManager() : nullptr;
    if (!magics || file.empty())
        return nullptr;
    return magics->getCachedMagic(file);
}

// Has to run before readDeathKeys, which copies the revive time and the body flag from the fields
// set here.
void readIdentityAndBehaviour(const IniSectionRead& r)
{
    NPC& n = r.npc;
    n.Name = r.text("Name");
    n.ShowName = r.text("ShowName");
    n.Kind = r.i32("Kind");
    n.NPCIni = r.text("NPCIni");
    n.Sex = r.i32("Sex");
    n.direction = r.i32("Dir");
    n.tileX = r.i32("MapX");
    n.tileY = r.i32("MapY");
    n.Action = r.i32("Action");
    // At least 1, whatever the section says; absent, zero and negative speeds all become 1.
    n.WalkSpeed = std::max(1, r.i32("WalkSpeed", 1));
    n.JumpRadius = r.i32("JumpRadius");
    n.StandSpeed = r.i32("StandSpeed");
    // Presence is the text of the key that answered, so a bare
    // "AttackSpeed=" still counts as absent.
    const IniText* speed = r.keys.find("AttackSpeed");
    if (!speed || speed->view().empty())
        speed = r.keys.find("attackspeed");
    // Remembered apart from the number, because AttackSpeed is 1 both when the key is absent and
    // when it says 1.
    n.hasAttackSpeed = speed && !speed->view().empty();
    n.AttackSpeed = std::max(1, IniSectionRead::i32Of(speed, 1));
    n.Idle = std::max(0, r.withFallbackKey("Idle", "idle", 0));
    n.idleCounter = 0;
    n.AI_TYPE = r.withFallbackKey("AI_TYPE", "AIType", 0);
    n.Group = r.i32("Group");
    n.NoAutoAttackPlayer = r.i32("NoAutoAttackPlayer");
    n.StopFindingTarget = r.i32("StopFindingTarget");
    n.PathFinder = r.i32("PathFinder");
    n.IsAIDisabled = r.booleanWithLegacyKey("IsAIDisabled", "AIDisabled", false);
    n.DialogRadius = r.i32("DialogRadius");
    // Zero stands for the default of one tile; a negative radius is kept as written.
    if (n.DialogRadius == 0)
        n.DialogRadius = 1;
    n.ScriptFile = r.text("ScriptFile");
    n.ScriptFileRight = r.text("ScriptFileRight");
    n.TimerScriptFile = r.text("TimerScriptFile");
    n.TimerScriptInterval = r.ms("TimerScriptInterval", 1000);
    n.timerScriptElapsed = 0;
    n.CanInteractDirectly = r.i32("CanInteractDirectly");
    n.BuyIniFile = r.text("BuyIniFile");
    n.BuyIniString = r.text("BuyIniString");
    // A list written in the section wins; the shop file is read just when that text is empty and a
    // file is named.
    if (n.BuyIniString.empty() && !n.BuyIniFile.empty())
        n.BuyIniString = shopListFromFile(n.BuyIniFile);
    n.DropIni = r.text("DropIni");
    n.NoDropWhenDie = r.i32("NoDropWhenDie");
    n.KeepAttackX = r.i32("KeepAttackX");
    n.KeepAttackY = r.i32("KeepAttackY");
    n.ReviveMilliseconds = r.ms("ReviveMilliseconds", 0);
    n.LeftMillisecondsToRevive = r.ms("LeftMillisecondsToRevive", 0);
    n.LifeMilliseconds = r.ms("LifeMilliseconds", 0);
    n.IsBodyIniAdded = r.i32("IsBodyIniAdded");
}

// Collects the death keys without acting on them. restoreDeath needs the action resources, which
// are loaded near the end of the reading pass, so the values wait in the returned struct.
IniDeathKeys readDeathKeys(const IniSectionRead& r)
{
    NPC& n = r.npc;
    IniDeathKeys d;
    d.noAddBody = r.withFallbackKey("NoAddBody", "IsNodAddBody", 0) != 0;
    n.IsNodAddBody = d.noAddBody;
    d.bodyIniAdded = n.IsBodyIniAdded;
    d.leftToRevive = n.LeftMillisecondsToRevive;
    d.deathInvoked = r.boolean("IsDeathInvoked", false);
    d.dead = r.boolean("IsDeath", false);
    d.remaining = std::min(r.ms("DeathActionRemainingMilliseconds", 0), kMaxDeathRemainingMs);
    d.pendingScript = r.boolean("PendingDeathScript", false);
    // Cleared before it is set, so a pending script from the character's previous life does not
    // outlast a section that has none.
    n.flags &= ~NPCFlags::DeathScriptPending;
    if (d.pendingScript)
        n.flags |= NPCFlags::DeathScriptPending;
    d.useSpecial = r.boolean("UseSpecialDeath", false);
    d.specialAction = r.text("SpecialDeathAction");
    return d;
}

void readTalkAndSignal(const IniSectionRead& r)
{
    NPC& n = r.npc;
    n.VisibleVariableName = r.text("VisibleVariableName");
    n.VisibleVariableValue = r.i32("VisibleVariableValue");
    n.isPresent = true;
    n.refreshPresence();
    // The current value is its own fallback, so a section without "State" leaves it as it was.
    n.state = r.i32("State", n.state);
    n.Relation = r.i32("Relation");
    // A section names the side the character is on now; a pending change
    // back and the detached-caster role belong to the previous life.
    n.isDetachedEffectCaster = false;
    // With no time remaining and the same side in both fields, a later restore has nothing to
    // change.
    n.relationToRestore = n.Relation;
    n.relationChangeRemaining = 0;
    n.KindValue = r.i32("KindValue");
    n.KindValueMax = r.i32("KindValueMax");
    n.TalkContent = r.text("TalkContent");
    n.BagGoods = r.text("BagGoods");
    n.Steal = r.i32("Steal");
    n.Eloquence = r.i32("Eloquence");
    n.Leechcraft = r.i32("Leechcraft");
    // The has-flags filled from here on keep "written as 0" apart from "not written".
    n.AutoRunScript = r.presence("AutoRunScript", n.hasAutoRunScript);
    n.Arm = r.presence("Arm", n.hasArm);
    n.EvadeN = r.presence("EvadeN", n.hasEvadeN);
    n.Gengu = r.presence("Gengu", n.hasGengu);
    n.Neixi = r.presence("Neixi", n.hasNeixi);
    n.Physique = r.presence("Physique", n.hasPhysique);
    n.IsSignalShow = r.i32("IsSignalShow") != 0;
    n.SignalIndex = r.i32("SignalIndex");
    n.SignalType = r.text("SignalType");
    n.clearSignalIconCache();
    // Tests the text and not the number, so "ExpBonus=0" still counts as given; the number itself
    // is read with the pools.
    n.hasExpBonus = !r.text("ExpBonus").empty();
}

// Stores the numbers as written. Life is not limited to its maximum here, since the effective
// maximum is known only after the level table and equipment have been applied.
void readPoolsAndLevel(const IniSectionRead& r)
{
    NPC& n = r.npc;
    n.Life = r.i32("Life");
    n.LifeMax = r.i32("LifeMax");
    n.Thew = r.i32("Thew");
    n.ThewMax = r.i32("ThewMax");
    n.Mana = r.i32("Mana");
    n.ManaMax = r.i32("ManaMax");
    n.Attack = r.i32("Attack");
    n.Attack2 = r.i32("Attack2");
    n.Attack3 = r.i32("Attack3");
    n.Defend = r.withFallbackKey("Defend", "Defence", 0);
    n.Defend2 = r.i32("Defend2");
    n.Defend3 = r.i32("Defend3");
    n.Evade = r.i32("Evade");
    n.Belong = r.i32("Belong");
    n.Duck = r.i32("Duck");
    n.Dodge_BeginFrame = r.presence("Dodge_BeginFrame", n.hasDodgeBeginFrame);
    n.Dodge_EndFrame = r.presence("Dodge_EndFrame", n.hasDodgeEndFrame);
    n.Exp = r.i32("Exp");
    n.ExpBonus = r.i32("ExpBonus");
    n.LevelUpExp = r.i32("LevelUpExp");
    n.CanLevelUp = r.i32("CanLevelUp");
    n.Level = r.i32("Level");
    n.LevelIni = r.text("LevelIni");
}

// Derives each status flag from its remaining time, so flag and timer cannot disagree after a
// read. "2.5" seconds gives 2500 ms and the status on; a time that is blank, negative or rounds to
// 0 ms gives the status off.
void readStatusKeys(const IniSectionRead& r)
{
    NPC& n = r.npc;
    n.poisonRemaining = r.seconds("PoisonSeconds");
    n.poisoned = n.poisonRemaining != 0;
    // Poison ticks start counting afresh; time gathered toward the next tick before the read is
    // dropped.
    n.poisonTickAccumulator = 0;
    n.IsPoisionVisualEffect = r.booleanWithLegacyKey("IsPoisionVisualEffect", "IsPoisonVisualEffect", true);
    n.PoisonByCharacterName = r.text("PoisonByCharacterName");
    n.petrifiedRemaining = r.seconds("PetrifiedSeconds");
    n.petrified = n.petrifiedRemaining != 0;
    n.IsPetrifiedVisualEffect = r.boolean("IsPetrifiedVisualEffect", true);
    n.frozenRemaining = r.seconds("FrozenSeconds");
    n.frozen = n.frozenRemaining != 0;
    n.IsFronzenVisualEffect = r.booleanWithLegacyKey("IsFronzenVisualEffect", "IsFrozenVisualEffect", true);
    n.immobilizedRemaining = r.seconds("ImmobilizedSeconds");
    n.immobilized = n.immobilizedRemaining != 0;
    n.IsImmobilizedVisualEffect = r.boolean("IsImmobilizedVisualEffect", true);
}

// A negative level is relative to the player's level; the key keeps it.
void applyRelativeLevel(NPC& n)
{
    LiveWorld* game = LiveWorld::current();
    // Without a world or player there is nothing to be relative to, so the negative level stays
    // and no table entry is applied.
    if (n.Level >= 0 || !game || !game->player())
        return;
    // With the player at level 30, a key of -2 applies the entry for level 28.
    n.applyLevelEntry(game->player()->Level + n.Level);
}

// The order matters: the level table is loaded before a relative level looks up its entry, the
// route is parsed before its index is checked, and equipment and level are applied before the life
// ratio is taken.
void readPatrolAndEquipment(const IniSectionRead& r)
{
    NPC& n = r.npc;
    n.Invincible = r.i32("Invincible");
    // Characters that name no table share the default one.
    n.loadLevelTable(n.LevelIni.empty() ? std::string("level-npc.ini") : n.LevelIni);
    NPCIni::parseFixedPos(n, r.text("FixedPos"));
    const IniText* currentIndex = r.keys.find("CurrentFixedPosIndex");
    const std::int64_t index = currentIndex ? iniIntegerOr(currentIndex, 0) : r.i64("CurrPos");
    // The unsigned cast folds two checks into one: -1 becomes a huge number, fails the comparison
    // and ends as 0, like any index past the last point. An empty route also gives 0.
    n.CurrentFixedPosIndex = static_cast<std::uint64_t>(index) < n.fixedPosPoints.size() ? index : 0;
    n.DestinationMapPosX = r.i32("DestinationMapPosX");
    n.DestinationMapPosY = r.i32("DestinationMapPosY");
    n.AttackLevel = r.i32("AttackLevel");
    n.MagicLevel = r.i32("MagicLevel");
    n.CanEquip = r.i32("CanEquip");
    n.HeadEquip = r.text("HeadEquip");
    n.NeckEquip = r.text("NeckEquip");
    n.BodyEquip = r.text("BodyEquip");
    n.BackEquip = r.text("BackEquip");
    n.HandEquip = r.text("HandEquip");
    n.WristEquip = r.text("WristEquip");
    n.FootEquip = r.text("FootEquip");
    n.BackgroundTextureEquip = r.text("BackgroundTextureEquip");
    n.recomputeEquipmentBonus(false);
    applyRelativeLevel(n);
    // Uses the lifeMax() method and not the raw LifeMax key, after the bonus and level steps
    // above.
    const std::int32_t maxLife = n.lifeMax();
    // A life of 50 out of 200 gives 0.25, and 300 out of 200 is held at 1. A maximum below 1 gives
    // 0 and avoids dividing by it.
    n.lifeRatio = maxLife < 1 ? 0.0f
                              : std::clamp(static_cast<float>(n.Life) / static_cast<float>(maxLife), 0.0f, 1.0f);
}

void readMagicsAndScripts(const IniSectionRead& r)
{
    NPC& n = r.npc;
    n.Lum = r.i32("Lum");
    n.VisionRadius = r.i32("VisionRadius");
    // Zero, written or absent, means the default of 9 tiles; negative values pass through
    // unchanged. The attack radius below works the same way with 1.
    if (n.VisionRadius == 0)
        n.VisionRadius = 9;
    n.AttackRadius = r.i32("AttackRadius");
    if (n.AttackRadius == 0)
        n.AttackRadius = 1;
    n.BodyIni = r.text("BodyIni");
    n.FlyIni = r.text("FlyIni");
    n.FlyIni2 = r.text("FlyIni2");
    n.FlyInis = r.text("FlyInis");
    n.MagicIni = r.text("MagicIni");
    n.MagicToUseWhenLifeLow = r.text("MagicToUseWhenLifeLow");
    n.LifeLowPercent = r.i32("LifeLowPercent", 20);
    n.KeepRadiusWhenLifeLow = r.i32("KeepRadiusWhenLifeLow");
    n.KeepRadiusWhenFriendDeath = r.i32("KeepRadiusWhenFriendDeath");
    n.MagicToUseWhenBeAttacked = r.text("MagicToUseWhenBeAttacked");
    n.MagicDirectionWhenBeAttacked = r.i32("MagicDirectionWhenBeAttacked");
    n.MagicToUseWhenDeath = r.text("MagicToUseWhenDeath");
    n.MagicDirectionWhenDeath = r.i32("MagicDirectionWhenDeath");
    n.AddMoveSpeedPercent = r.i32("AddMoveSpeedPercent");
    n.HurtPlayerInterval = r.ms("HurtPlayerInterval", 0);
    n.hurtPlayerElapsed = 0;
    n.HurtPlayerLife = r.i32("HurtPlayerLife");
    // An absent key gives 1, while a negative one is raised to 0.
    n.HurtPlayerRadius = std::max(0, r.i32("HurtPlayerRadius", 1));
    n.DeathScript = r.text("DeathScript");
    // The names are all read by now. Each lookup replaces the magic held before, so a key that has
    // become empty also clears its old magic.
    n.flyIniMagic = cachedMagic(n.FlyIni);
    n.flyIni2Magic = cachedMagic(n.FlyIni2);
    n.lifeLowMagic = cachedMagic(n.MagicToUseWhenLifeLow);
    n.beAttackedMagic = cachedMagic(n.MagicToUseWhenBeAttacked);
    n.deathMagic = cachedMagic(n.MagicToUseWhenDeath);
    n.rebuildMagicList();
    // Has to come before restoreDeath, which asks whether the character can perform its special
    // action.
    n.setNpcIni(n.NPCIni);
}

// Brings the character back in one of three states: dead and hidden, in the middle of its death
// action, or standing. The death that is over is tested first, so a section with both "IsDeath"
// and "IsDeathInvoked" set comes back dead.
void restoreDeath(NPC& n, const IniDeathKeys& d)
{
    // A special action that is named but not in use drops the flag: NoAddBody=1 with a
    // SpecialDeathAction and UseSpecialDeath=0 gives false.
    const bool keepBody = d.noAddBody && (d.useSpecial || d.specialAction.empty());
    n.flags &= ~NPCFlags::DeathFinished;
    if (d.dead) {
        n.actionController->setAction(NPCActionKind::Hide);
        // DeathFinished is set when no body was added or no revive time is left. With a body added
        // and, say, 5000 ms to go, it stays clear.
        if (d.bodyIniAdded == 0) {
            n.IsNodAddBody = keepBody;
            n.flags |= NPCFlags::DeathFinished;
        } else if (d.leftToRevive == 0) {
            n.flags |= NPCFlags::DeathFinished;
        }
    } else if (d.deathInvoked) {
        n.actionController->setAction(NPCActionKind::Death);
        // Starts from a plain death; the special one is put back below only if its file proves
        // playable.
        n.UseSpecialDeath = false;
        n.SpecialDeathAction.clear();
        bool specialInUse = false;
        if (d.useSpecial && !d.specialAction.empty()) {
            n.setSpecialActionFile(d.specialAction);
            specialInUse = n.canPerformAction(NPCActionKind::Special);
            n.UseSpecialDeath = specialInUse;
            if (specialInUse)
                n.SpecialDeathAction = d.specialAction;
        }
        // Keeping the body with a special death needs its sprite; a plain
        // death keeps the flag, or a restored death would leave a body.
        n.IsNodAddBody = keepBody && (specialInUse || !d.useSpecial);
        // The saved time counts from now, as the clock value at which the action first began is
        // not among the keys.
        n.actionStartTime = n.time();
        // The qualifier picks the base class field, since NPC has a method of the same name. The
        // saved remainder belongs to the death that was playing: if a special one cannot be shown,
        // the plain death runs for its own full duration instead.
        n.GameElement::actionDuration = (d.useSpecial && !specialInUse)
                                            ? n.actionDuration(NPCActionKind::Death)
                                            : d.remaining;
    } else {
        n.stand();
        // Neither dead nor dying but with revive time left: the character is hidden instead of
        // standing in view.
        if (d.leftToRevive != 0)
            n.actionController->setAction(NPCActionKind::Hide);
    }
}

// Moves the character only when its tile lies outside the map. A tile inside is kept even if it is
// not walkable, and without a loaded map the position stays as read.
void placeInsideMap(NPC& n)
{
    LiveWorld* game = LiveWorld::current();
    if (!game || !game->map())
        return;
    const TileCoord tile{n.tileX, n.tileY};
    if (!game->map()->isInside(tile)) {
        const TileCoord walkable = game->map()->findNearestWalkableTile(tile);
        n.tileX = walkable.x;
        n.tileY = walkable.y;
    }
}

// What every read clears first, with or without a document: caches and
// bookkeeping that belong to the previous life of the character.
void clearTransientState(NPC& npc)
{
    npc.partnerRecordName.clear();
    npc.partnerIndex = -1;
    npc.partnerRecordExists = false;
    npc.partnerEquipmentValid = true;
    npc.defeatRewardGranted = false;
    npc.outOfCombatTime = 0;
    npc.regenCarry = {};
    // Resources of the previous life go before any key is read; setNpcIni supplies the new ones
    // later in the pass.
    npc.freeResource();
    npc.summonExperienceOwner.reset();
    npc.isSummoned = false;
}

}  // namespace

// A null document still clears the transient state, then reports failure with the key fields left
// as they were.
bool NPC::loadFromIni(INIReader* ini, const std::string& section)
{
    if (ini)
        return loadFromIni(*ini, section);
    clearTransientState(*this);
    return false;
}

// Runs the helpers in an order they depend on: identity before the death keys, magics and
// resources before the death is restored, and the position check after that. Moving one of these
// calls can make a later one see values from the previous life.
bool NPC::loadFromIni(INIReader& ini, const std::string& section)
{
    clearTransientState(*this);
    followElement.reset();

    IniSectionView keys = ini.section(section);
    keys.makeFlat();
    // Holds references to the locals and arguments of this call, so it must not be kept beyond it.
    const IniSectionRead read{*this, ini, section, keys};
    readIdentityAndBehaviour(read);
    const IniDeathKeys death = readDeathKeys(read);
    readTalkAndSignal(read);
    readPoolsAndLevel(read);
    readStatusKeys(read);
    readPatrolAndEquipment(read);
    readMagicsAndScripts(read);
    // A random offset of up to 20 seconds keeps characters loaded in the same frame from sharing
    // one timer base.
    aiTimerBase = time() + static_cast<std::uint64_t>(std::max(0, Engine::getRandomInt(0, 20000)));
    restoreDeath(*this, death);
    placeInsideMap(*this);
    // A listed character read again may stand elsewhere now.
    tellManagerOfMove();
    // The element name "player" marks the player's character and survives the read; others are
    // renamed after their Name key, so "Wolf" becomes "npc-Wolf".
    if (name != "player")
        name = "npc-" + Name;
    syncPartnerRecord(false);
    return true;
}
