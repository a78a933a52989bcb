/*
 * Answers a script's question about one magic: a file, a key and a level go in, and one 32-bit
 * integer comes out for the named variable. Two constant tables pair key spellings with small
 * reader functions. The slot table is tried first and needs only the manager's slot for the file;
 * the other keys fetch the definition through the manager's cache and read it at the clamped
 * level. No manager, a key that does not fit, an unknown key or no definition answers 0, so a 0 by
 * itself does not tell a missing magic from a stored zero.
 */
#include "script/queries/MagicStateQuery.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "magic/manager/MagicSlot.h"
#include "script/queries/StateQueries.h"
#include "script/queries/StateQueryFlow.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <memory>
#include <span>

namespace {

// A definition read at one level (0..10; 0 is the [Init] record).
struct MagicAtLevel {
    // A reference, so this view is good only while the caller keeps the magic alive; getMagicState
    // holds a shared_ptr across the row call.
    const Magic& magic;
    // Must already lie in 0..10, because data() makes no range check of its own: -1 would become a
    // huge index through the cast to size_t.
    int level;

    // Level 0 is a proper index here and reads the [Init] record, while links() moves it up to
    // level 1. Asked at level 0, manacost therefore comes from [Init] but bouncefly from level 1.
    const MagicLevelData& data() const { return magic.levels[static_cast<std::size_t>(level)]; }
    // The linked-magic record, which has no level 0: level 0 reads level 1.
    const MagicLevelLinks& links() const { return Magic::levelRecord(magic, level); }
};

// Rows answer integers, so booleans and presence tests are brought to exactly 1 or 0 here.
std::int32_t magicFlag(bool on) { return on ? 1 : 0; }
// Millisecond values wider than 32 bits answer their low 32 bits.
std::int32_t magicLow32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

using MagicRow = AliasedStateRow<MagicAtLevel, 4>;

// In the order they are compared: the [Init] values, the values of the
// level, those of the level's linked-magic record, then the rest.
constexpr MagicRow kMagicRows[] = {
    // The same at every level.
    {{"spritetype"}, [](const MagicAtLevel& q) { return q.magic.SpriteType; }},
    {{"attribute"}, [](const MagicAtLevel& q) { return q.magic.Attribute; }},
    {{"maxlevel"}, [](const MagicAtLevel& q) { return q.magic.MaxLevel; }},
    {{"maxcount"}, [](const MagicAtLevel& q) { return q.magic.MaxCount; }},
    {{"restoretype"}, [](const MagicAtLevel& q) { return q.magic.RestoreType; }},
    {{"restorepercent"}, [](const MagicAtLevel& q) { return q.magic.RestorePercent; }},
    {{"restoreprobability"}, [](const MagicAtLevel& q) { return q.magic.RestoreProbability; }},
    {{"nospecialkindeffect"}, [](const MagicAtLevel& q) { return q.magic.NoSpecialKindEffect; }},
    {{"keepmilliseconds"}, [](const MagicAtLevel& q) { return q.magic.KeepMilliseconds; }},
    {{"bodyradius"}, [](const MagicAtLevel& q) { return q.magic.BodyRadius; }},
    {{"revivebodyradius"}, [](const MagicAtLevel& q) { return q.magic.ReviveBodyRadius; }},
    {{"revivebodymaxcount"}, [](const MagicAtLevel& q) { return q.magic.ReviveBodyMaxCount; }},
    {{"revivebodylifemilliseconds"}, [](const MagicAtLevel& q) { return magicLow32(q.magic.ReviveBodyLifeMilliSeconds); }},
    {{"disableuse"}, [](const MagicAtLevel& q) { return q.magic.DisableUse; }},
    {{"lifefulltouse"}, [](const MagicAtLevel& q) { return q.magic.LifeFullToUse; }},
    {{"vibratingscreen"}, [](const MagicAtLevel& q) { return q.magic.VibratingScreen; }},
    {{"additionaleffect"}, [](const MagicAtLevel& q) { return q.magic.AdditionalEffect; }},
    {{"attackall"}, [](const MagicAtLevel& q) { return q.magic.AttackAll; }},
    {{"rangeeffect"}, [](const MagicAtLevel& q) { return q.magic.RangeEffect; }},
    {{"rangeradius"}, [](const MagicAtLevel& q) { return q.magic.RangeRadius; }},
    {{"rangespeedup"}, [](const MagicAtLevel& q) { return q.magic.RangeSpeedUp; }},
    // The INI key is spelt "RangeTimeInerval" in the packs.
    {{"rangetimeinerval"}, [](const MagicAtLevel& q) { return magicLow32(q.magic.RangeTimeInterval); }},
    {{"bounce"}, [](const MagicAtLevel& q) { return q.magic.Bounce; }},
    {{"bouncehurt"}, [](const MagicAtLevel& q) { return q.magic.BounceHurt; }},
    {{"carryuser"}, [](const MagicAtLevel& q) { return q.magic.CarryUser; }},
    {{"carryuserspriteindex"}, [](const MagicAtLevel& q) { return q.magic.CarryUserSpriteIndex; }},
    {{"hideuserwhencarry"}, [](const MagicAtLevel& q) { return q.magic.HideUserWhenCarry; }},
    {{"ball"}, [](const MagicAtLevel& q) { return q.magic.Ball; }},
    {{"sticky"}, [](const MagicAtLevel& q) { return q.magic.Sticky; }},
    {{"solid"}, [](const MagicAtLevel& q) { return q.magic.Solid; }},
    {{"passthrough"}, [](const MagicAtLevel& q) { return q.magic.PassThrough; }},
    {{"passthroughwithdestroyeffect"}, [](const MagicAtLevel& q) { return q.magic.PassThroughWithDestroyEffect; }},
    {{"passthroughwall"}, [](const MagicAtLevel& q) { return q.magic.PassThroughWall; }},
    {{"discardoppositemagic"}, [](const MagicAtLevel& q) { return q.magic.DiscardOppositeMagic; }},
    {{"exchangeuser"}, [](const MagicAtLevel& q) { return q.magic.ExchangeUser; }},

    // The level's own values, inherited from the levels below.
    {{"count"}, [](const MagicAtLevel& q) { return q.data().Count; }},
    {{"movekind"}, [](const MagicAtLevel& q) { return q.data().MoveKind; }},
    {{"specialkind"}, [](const MagicAtLevel& q) { return q.data().SpecialKind; }},
    {{"specialkindvalue"}, [](const MagicAtLevel& q) { return q.data().SpecialKindValue; }},
    {{"specialkindmilliseconds"}, [](const MagicAtLevel& q) { return magicLow32(q.data().SpecialKindMilliSeconds); }},
    {{"region"}, [](const MagicAtLevel& q) { return q.data().Region; }},
    {{"speed"}, [](const MagicAtLevel& q) { return q.data().Speed; }},
    {{"waitframe"}, [](const MagicAtLevel& q) { return q.data().WaitFrame; }},
    {{"lifeframe"}, [](const MagicAtLevel& q) { return q.data().LifeFrame; }},
    {{"attackradius"}, [](const MagicAtLevel& q) { return q.data().AttackRadius; }},
    {{"effect"}, [](const MagicAtLevel& q) { return q.data().Effect; }},
    {{"effectext"}, [](const MagicAtLevel& q) { return q.data().EffectExt; }},
    {{"effect2"}, [](const MagicAtLevel& q) { return q.data().Effect2; }},
    {{"effect3"}, [](const MagicAtLevel& q) { return q.data().Effect3; }},
    {{"effectmana"}, [](const MagicAtLevel& q) { return q.data().EffectMana; }},
    {{"leaptimes"}, [](const MagicAtLevel& q) { return q.data().LeapTimes; }},
    {{"leapframe"}, [](const MagicAtLevel& q) { return q.data().LeapFrame; }},
    {{"effectreducepercentage"}, [](const MagicAtLevel& q) { return q.data().EffectReducePercentage; }},
    {{"lifecost"}, [](const MagicAtLevel& q) { return q.data().LifeCost; }},
    {{"thewcost"}, [](const MagicAtLevel& q) { return q.data().ThewCost; }},
    {{"manacost"}, [](const MagicAtLevel& q) { return q.data().ManaCost; }},
    {{"ragecost"}, [](const MagicAtLevel& q) { return q.data().RageCost; }},
    {{"rangeaddrage"}, [](const MagicAtLevel& q) { return q.data().RangeAddRage; }},
    {{"critchanceaddvalue"}, [](const MagicAtLevel& q) { return q.data().CritChanceAddValue; }},
    {{"critdamageaddpercent"}, [](const MagicAtLevel& q) { return q.data().CritDamageAddPercent; }},
    {{"rangeaddlife"}, [](const MagicAtLevel& q) { return q.data().RangeAddLife; }},
    {{"rangeaddmana"}, [](const MagicAtLevel& q) { return q.data().RangeAddMana; }},
    {{"rangeaddthew"}, [](const MagicAtLevel& q) { return q.data().RangeAddThew; }},
    {{"rangefreeze"}, [](const MagicAtLevel& q) { return magicLow32(q.data().RangeFreeze); }},
    {{"rangepoison"}, [](const MagicAtLevel& q) { return magicLow32(q.data().RangePoison); }},
    {{"rangepetrify"}, [](const MagicAtLevel& q) { return magicLow32(q.data().RangePetrify); }},
    {{"rangedamage"}, [](const MagicAtLevel& q) { return q.data().RangeDamage; }},
    {{"levelupexp"}, [](const MagicAtLevel& q) { return q.data().LevelupExp; }},
    {{"alphablend"}, [](const MagicAtLevel& q) { return q.data().AlphaBlend; }},
    {{"flyinglum"}, [](const MagicAtLevel& q) { return q.data().FlyingLum; }},
    {{"vanishlum"}, [](const MagicAtLevel& q) { return q.data().VanishLum; }},

    // The level's linked-magic record.
    {{"bouncefly"}, [](const MagicAtLevel& q) { return q.links().BounceFly; }},
    {{"bounceflyspeed"}, [](const MagicAtLevel& q) { return q.links().BounceFlySpeed; }},
    {{"bounceflyendhurt"}, [](const MagicAtLevel& q) { return q.links().BounceFlyEndHurt; }},
    {{"bounceflytouchhurt"}, [](const MagicAtLevel& q) { return q.links().BounceFlyTouchHurt; }},
    {{"magicdirectionwhenbounceflyend"}, [](const MagicAtLevel& q) { return q.links().MagicDirectionWhenBounceFlyEnd; }},
    {{"flyinterval"}, [](const MagicAtLevel& q) { return magicLow32(q.links().FlyInterval); }},

    // Presence, the level asked for, and spellings of the keys above.
    {{"exists", "isok", "loadsucceeded"}, [](const MagicAtLevel& q) { return magicFlag(q.magic.loaded); }},
    {{"filename", "hasfilename", "inifile", "hasinifile"}, [](const MagicAtLevel& q) { return magicFlag(!q.magic.fileName.empty()); }},
    {{"hastype", "hasmagictype"}, [](const MagicAtLevel& q) { return magicFlag(!q.magic.Type.empty()); }},
    {{"hasinjurytype"}, [](const MagicAtLevel& q) { return magicFlag(q.magic.hasInjuryType); }},
    {{"hasspritetype"}, [](const MagicAtLevel& q) { return magicFlag(q.magic.hasSpriteType); }},
    {{"hasattribute"}, [](const MagicAtLevel& q) { return magicFlag(q.magic.hasAttribute); }},
    {{"hasscriptfile"}, [](const MagicAtLevel& q) { return magicFlag(q.magic.hasScriptFile); }},
    {{"level", "requestedlevel"}, [](const MagicAtLevel& q) -> std::int32_t { return q.level; }},
    {{"hasragecost"}, [](const MagicAtLevel& q) { return magicFlag(q.data().hasRageCost); }},
    {{"hasrangeaddrage"}, [](const MagicAtLevel& q) { return magicFlag(q.data().hasRangeAddRage); }},
    {{"hascritchanceaddvalue"}, [](const MagicAtLevel& q) { return magicFlag(q.data().hasCritChanceAddValue); }},
    {{"hascritdamageaddpercent"}, [](const MagicAtLevel& q) { return magicFlag(q.data().hasCritDamageAddPercent); }},
    {{"rangefreezemilliseconds"}, [](const MagicAtLevel& q) { return magicLow32(q.data().RangeFreeze); }},
    {{"rangepoisonmilliseconds"}, [](const MagicAtLevel& q) { return magicLow32(q.data().RangePoison); }},
    {{"rangepetrifymilliseconds"}, [](const MagicAtLevel& q) { return magicLow32(q.data().RangePetrify); }},
    {{"revivebodylifemillisecond"}, [](const MagicAtLevel& q) { return magicLow32(q.magic.ReviveBodyLifeMilliSeconds); }},
    {{"rangetimeinterval", "rangetimeinervalmilliseconds", "rangetimeintervalmilliseconds"},
     [](const MagicAtLevel& q) { return magicLow32(q.magic.RangeTimeInterval); }},
    {{"flyintervalmilliseconds"}, [](const MagicAtLevel& q) { return magicLow32(q.links().FlyInterval); }},
    {{"regionfileloaded"}, [](const MagicAtLevel& q) { return magicFlag(q.magic.regionLoaded); }},
    {{"hasattackfile"}, [](const MagicAtLevel& q) { return magicFlag(!q.links().AttackFile.empty()); }},
    {{"hasflymagic"}, [](const MagicAtLevel& q) { return magicFlag(!q.links().FlyMagic.empty()); }},
    {{"hasexplodemagic"},
     [](const MagicAtLevel& q) { return magicFlag(!Magic::explodeMagicFileForLevel(q.magic, q.level).empty()); }},
    {{"hasnpcfile"}, [](const MagicAtLevel& q) { return magicFlag(!q.magic.NpcFile.empty()); }},
    {{"hasgoodsname"}, [](const MagicAtLevel& q) { return magicFlag(!q.magic.GoodsName.empty()); }},
    {{"hasregionfile"}, [](const MagicAtLevel& q) { return magicFlag(!q.magic.RegionFile.empty()); }},
};

// What the player's slot of the magic says, asked without its definition.
struct SlotAnswer {
    // Null when there is no slot for the file, and also when the slot holds no magic; the caller
    // folds both cases together so that the rows test a single pointer.
    const MagicSlot* slot;
    // The requested level after clamping, used only as the fallback when there is no slot.
    int level;
};
using SlotRow = AliasedStateRow<SlotAnswer, 2>;

// Searched before kMagicRows, so a spelling placed in both tables would be answered from here.
// With a requested level of 15, currentlevel answers 3 if the slot stands at level 3, and 10, the
// clamped request, if there is no slot. A script that must tell the two apart can ask hasiteminfo,
// which answers 1 or 0.
constexpr SlotRow kSlotRows[] = {
    {{"currentlevel", "effectlevel"}, [](const SlotAnswer& s) -> std::int32_t { return s.slot ? s.slot->Level : s.level; }},
    {{"iteminfo", "hasiteminfo"}, [](const SlotAnswer& s) { return magicFlag(s.slot != nullptr); }},
};

}  // namespace

// Joins the keys of both tables, the slot table first, which is also the order getMagicState
// searches them in. A row added to either table is listed without further work, but a third table
// would have to be appended here as well as searched there.
std::vector<std::string_view> magicStateKeys()
{
    std::vector<std::string_view> keys;
    appendAliasedKeys<SlotRow>(kSlotRows, keys);
    appendAliasedKeys<MagicRow>(kMagicRows, keys);
    return keys;
}

// Each early return gives an ordinary answer of 0 rather than an error. The steps are ordered so
// that the definition, which may have to be loaded, is asked for last: first the manager, then the
// key, then the slot table.
void StateQueries::getMagicState(LiveWorld& world, const std::string& file, const std::string& key,
                                 const std::string& variable, std::int32_t level)
{
    // The lambda captures the arguments by reference, so it has to run before this method returns.
    runStateQuery(world, variable, [&]() -> std::int32_t {
        MagicManager* magics = world.magicManager();
        // Neither a slot nor a definition can be looked up without the manager, so even keys that
        // only echo the level answer 0 here.
        if (!magics)
            return 0;
        // Kept as a named local because both table lookups below compare against the same
        // normalised spelling.
        const ScriptText::NormalisedKey normalised(key);
        // Leaving here also keeps a key that cannot match a row from loading the magic.
        if (!normalised.fits())
            return 0;
        // Brings the script's number into the range MagicAtLevel relies on: -3 becomes 0 and reads
        // [Init], 7 stays 7, and 25 becomes 10. The keys level and requestedlevel answer this
        // clamped number, not the one the script passed.
        const int clamped = std::clamp(level, 0, 10);
        // Slot keys are settled before getCachedMagic is reached, so asking for currentlevel or
        // hasiteminfo does not bring a definition into the cache.
        if (const SlotRow* row = findAliasedRow<SlotRow>(kSlotRows, normalised.view())) {
            const MagicSlot* slot = magics->findSlotByFile(file);
            // A slot without a magic counts as no slot: hasiteminfo answers 0, and currentlevel
            // answers the clamped request instead of the level stored in that slot.
            return row->value(SlotAnswer{slot && slot->magic ? slot : nullptr, clamped});
        }
        // A magic not cached yet is loaded here and stays cached, also when
        // its file cannot be read.
        const std::shared_ptr<Magic> magic = magics->getCachedMagic(file);
        // A null magic answers 0 for each remaining key, requestedlevel included. That differs
        // from a magic that is present with its loaded flag off: exists answers 0 there too, but
        // the other keys still read the object's fields.
        if (!magic)
            return 0;
        // The lookup comes after the fetch, so an unknown key that fits still goes through the
        // cache before it answers 0.
        const MagicRow* row = findAliasedRow<MagicRow>(kMagicRows, normalised.view());
        // The shared_ptr above keeps the magic alive while the row reads it. For manacost at a
        // requested level of 12, the row gets level 10 and answers levels[10].ManaCost.
        return row ? row->value(MagicAtLevel{*magic, clamped}) : 0;
    });
}
