// The attribute rows of a character's attributes and levels, death and
// revival, situational magics, summons, and equipment and movement speed.
// "lifemax" and its kin answer the effective values (equipment included),
// "baselifemax" and "rawlifemax" the stored ones.
#include "script/queries/NpcAttributeRow.h"

#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPCKinds.h"
#include "script/queries/CharacterQueries.h"
#include "world/geometry/SaturatingConversions.h"

#include <cstdint>
#include <unordered_map>

// The rules of the rows below (a named namespace: the library builds in
// unity batches, where file-local names must not meet).
namespace AttributeEquipmentRules {

// Shared by the three "...loaded" flags for the low-life, be-attacked and death magics. A
// character without such a magic and one whose magic is there but not loaded both answer false, so
// a script cannot tell the two cases apart by these rows.
bool isMagicLoaded(const std::shared_ptr<Magic>& magic)
{
    // The pointer is tested first; the short circuit keeps a null magic from being read.
    return magic && magic->loaded;
}

// A field of the character that summoned this one; 0 without one.
template <typename Read>
std::int32_t ownerValue(const NPC& c, Read read)
{
    // The local shared pointer keeps the owner alive until `read` has returned. `read` must hand
    // back a plain value, not something that points into the owner.
    const std::shared_ptr<NPC> owner = summonOwner(c);
    // The 0 for a missing owner looks the same as a field that really holds 0. "hassummonowner"
    // does not settle it either: that row tests whether the summoning effect still exists, not
    // whether this lookup finds a character.
    return owner ? read(*owner) : 0;
}

// A field of the summoning effect; 0 once it is gone.
template <typename Read>
std::int32_t summoningEffectValue(const NPC& c, Read read)
{
    // The character holds the effect only weakly. Locking once and working on the result keeps the
    // effect from being destroyed between the test and the read, which a check of expired()
    // followed by a second lock would not.
    const std::shared_ptr<Effect> effect = c.summoningEffect.lock();
    return effect ? read(*effect) : 0;
}

// Stricter than "issummonedbymagic" and its two aliases, which only ask whether the effect object
// still exists. An effect that is finished but still held somewhere answers 1 there and 0 here.
bool isSummoningEffectAlive(const NPC& c)
{
    const std::shared_ptr<Effect> effect = c.summoningEffect.lock();
    // The null test has to come first, since both later tests read the effect. A Doing of 2 counts
    // as not alive even while isFinished() is still false; "summoneffectdoing" goes on answering 2
    // for such an effect.
    return effect && !effect->isFinished() && effect->Doing != 2;
}

// The sum of one column of a bonus table, formed in 64 bits (a table
// would need 2^32 entries to leave them) and clamped to 32 bits.
template <std::int32_t MagicEffectBonusEntry::*Column>
std::int32_t bonusTableSum(const std::unordered_map<std::string, MagicEffectBonusEntry>& table)
{
    // Clamping waits until the whole sum is formed. Entries of 2000000000, 2000000000 and
    // -2000000000 give 2000000000; clamping after each addition would give 147483647 in that order
    // and another result in a different one, and the order of an unordered map is not fixed.
    std::int64_t sum = 0;
    // Only the chosen column is added; the key plays no part. An empty table leaves the sum at 0.
    for (const auto& [name, entry] : table)
        sum += entry.*Column;
    // Two entries of 2000000000 add up to 4000000000, which is answered as 2147483647 instead of
    // wrapping to a negative number.
    return SaturatingConversions::clampToInt32(sum);
}

// The total is a template argument, so each one gets a plain function of its own that the table
// can name without a capture. The unnamed world parameter is not used; it gives the function the
// same parameters as the lambdas in the rows. Spellings such as "equipmentdefend" and
// "equipmentdefence" share one instantiation and so cannot drift apart.
template <std::int32_t EquipmentBonusTotals::*Total>
AttributeValue equipmentTotal(NPC& c, const AttributeWorld&)
{
    // The totals are asked for again at each read and nothing is kept here, so a script that reads
    // several equipment rows makes this call once for each.
    return AttributeValue(characterEquipmentTotals(c).*Total);
}

}  // namespace AttributeEquipmentRules

// Hands out a view of one fixed table, so calls build nothing and the caller owns nothing. Names
// are written in lower case, and many are aliases: "lifemax", "reallifemax" and "effectivelifemax"
// all call lifeMax(). When the getter of one spelling changes, the others have to follow. The
// prefix-free names do not follow one rule: "lifemax" is the effective value, but "attack" and
// "defend" are the stored fields, with "realattack" and "realdefend" as the effective ones.
std::span<const NpcAttributeRow> attributeAndEquipmentAttributeRows()
{
    using namespace AttributeRows;
    using namespace AttributeEquipmentRules;
    using W = const AttributeWorld&;
    // Static because the returned span points into it; an ordinary local array would be gone by
    // then. Being constexpr, it takes only getters that are constants, hence lambdas without
    // captures. Some rows do more than read a field. "visionradius" answers 9 and "attackradius" 1
    // for a stored 0, while a negative value passes unchanged. "isfulllife" compares with
    // lifeMax(), not the stored LifeMax: with Life 100 and LifeMax 100 but lifeMax() 120, the
    // character is not at full life. "shouldaddbody" needs both a body file and IsNodAddBody
    // unset.
    static constexpr NpcAttributeRow rows[] = {
        // ---- Attributes and levels ----
        stored("lum", field<&NPC::Lum>),
        stored("kindvalue", field<&NPC::KindValue>),
        stored("kindvaluemax", field<&NPC::KindValueMax>),
        stored("life", field<&NPC::Life>),
        stored("thew", field<&NPC::Thew>),
        stored("mana", field<&NPC::Mana>),
        stored("attack", field<&NPC::Attack>),
        stored("attack2", field<&NPC::Attack2>),
        stored("attack3", field<&NPC::Attack3>),
        stored("defend", field<&NPC::Defend>),
        stored("defend2", field<&NPC::Defend2>),
        stored("defend3", field<&NPC::Defend3>),
        stored("evade", field<&NPC::Evade>),
        stored("duck", field<&NPC::Duck>),
        stored("dodge_beginframe", field<&NPC::Dodge_BeginFrame>),
        stored("dodge_endframe", field<&NPC::Dodge_EndFrame>),
        stored("exp", field<&NPC::Exp>),
        stored("expbonus", field<&NPC::ExpBonus>),
        stored("level", field<&NPC::Level>),
        stored("levelupexp", field<&NPC::LevelUpExp>),
        stored("canlevelup", field<&NPC::CanLevelUp>),
        stored("canequip", field<&NPC::CanEquip>),
        stored("attacklevel", field<&NPC::AttackLevel>),
        stored("magiclevel", field<&NPC::MagicLevel>),
        stored("invincible", field<&NPC::Invincible>),
        stored("walkspeed", field<&NPC::WalkSpeed>),
        stored("standspeed", field<&NPC::StandSpeed>),
        stored("attackspeed", field<&NPC::AttackSpeed>),
        stored("steal", field<&NPC::Steal>),
        stored("eloquence", field<&NPC::Eloquence>),
        stored("leechcraft", field<&NPC::Leechcraft>),
        stored("autorunscript", field<&NPC::AutoRunScript>),
        stored("arm", field<&NPC::Arm>),
        stored("evaden", field<&NPC::EvadeN>),
        stored("gengu", field<&NPC::Gengu>),
        stored("neixi", field<&NPC::Neixi>),
        stored("physique", field<&NPC::Physique>),
        flag("isfulllife", [](NPC& c, W) -> AttributeValue { return c.Life >= c.lifeMax(); }),
        stored("lifemax", call<&NPC::lifeMax>),
        stored("reallifemax", call<&NPC::lifeMax>),
        stored("effectivelifemax", call<&NPC::lifeMax>),
        stored("baselifemax", field<&NPC::LifeMax>),
        stored("rawlifemax", field<&NPC::LifeMax>),
        stored("thewmax", call<&NPC::thewMax>),
        stored("realthewmax", call<&NPC::thewMax>),
        stored("effectivethewmax", call<&NPC::thewMax>),
        stored("basethewmax", field<&NPC::ThewMax>),
        stored("rawthewmax", field<&NPC::ThewMax>),
        stored("manamax", call<&NPC::manaMax>),
        stored("realmanamax", call<&NPC::manaMax>),
        stored("effectivemanamax", call<&NPC::manaMax>),
        stored("basemanamax", field<&NPC::ManaMax>),
        stored("rawmanamax", field<&NPC::ManaMax>),
        stored("realattack", call<&NPC::attack>),
        stored("defence", field<&NPC::Defend>),
        stored("realdefend", call<&NPC::defend>),
        stored("realdefence", call<&NPC::defend>),
        stored("defence2", field<&NPC::Defend2>),
        stored("defence3", field<&NPC::Defend3>),
        stored("realevade", call<&NPC::evade>),
        stored("dodgebeginframe", field<&NPC::Dodge_BeginFrame>),
        flag("hasdodge_beginframe", field<&NPC::hasDodgeBeginFrame>),
        flag("hasdodgebeginframe", field<&NPC::hasDodgeBeginFrame>),
        stored("dodgeendframe", field<&NPC::Dodge_EndFrame>),
        flag("hasdodge_endframe", field<&NPC::hasDodgeEndFrame>),
        flag("hasdodgeendframe", field<&NPC::hasDodgeEndFrame>),
        stored("runspeed", field<&NPC::runSpeed>),
        flag("hasattackspeed", field<&NPC::hasAttackSpeed>),
        flag("hasattackspeedfield", field<&NPC::hasAttackSpeed>),
        stored("visionradius", [](NPC& c, W) -> AttributeValue { return c.VisionRadius == 0 ? 9 : c.VisionRadius; }),
        stored("attackradius", [](NPC& c, W) -> AttributeValue { return c.AttackRadius == 0 ? 1 : c.AttackRadius; }),
        flag("hasautorunscript", field<&NPC::hasAutoRunScript>),
        flag("hasarm", field<&NPC::hasArm>),
        flag("hasevaden", field<&NPC::hasEvadeN>),
        flag("hasgengu", field<&NPC::hasGengu>),
        flag("hasneixi", field<&NPC::hasNeixi>),
        flag("hasphysique", field<&NPC::hasPhysique>),

        // ---- Death, revival and body ----
        low32("revivemilliseconds", field<&NPC::ReviveMilliseconds>),
        low32("leftmillisecondstorevive", field<&NPC::LeftMillisecondsToRevive>),
        low32("lifemilliseconds", field<&NPC::LifeMilliseconds>),
        stored("isbodyiniadded", field<&NPC::IsBodyIniAdded>),
        flag("isnodaddbody", field<&NPC::IsNodAddBody>),
        flag("usespecialdeath", field<&NPC::UseSpecialDeath>),
        stored("nodropwhendie", field<&NPC::NoDropWhenDie>),
        flag("noaddbody", field<&NPC::IsNodAddBody>),
        flag("shouldaddbody", [](NPC& c, W) -> AttributeValue { return !c.IsNodAddBody && !c.BodyIni.empty(); }),
        flag("isbodyiniok", textIsSet<&NPC::BodyIni>),
        flag("isspecialdeath", field<&NPC::UseSpecialDeath>),

        // ---- Situational magics and hurting the player ----
        stored("lifelowpercent", field<&NPC::LifeLowPercent>),
        stored("keepradiuswhenlifelow", field<&NPC::KeepRadiusWhenLifeLow>),
        stored("keepradiuswhenfrienddeath", field<&NPC::KeepRadiusWhenFriendDeath>),
        stored("magicdirectionwhenbeattacked", field<&NPC::MagicDirectionWhenBeAttacked>),
        stored("magicdirectionwhendeath", field<&NPC::MagicDirectionWhenDeath>),
        low32("hurtplayerinterval", field<&NPC::HurtPlayerInterval>),
        stored("hurtplayerlife", field<&NPC::HurtPlayerLife>),
        stored("hurtplayerradius", field<&NPC::HurtPlayerRadius>),
        flag("islifelow", call<&NPC::isLifeLow>),
        flag("magictousewhenlifelowloaded", [](NPC& c, W) -> AttributeValue { return isMagicLoaded(c.lifeLowMagic); }),
        flag("magictousewhenbeattackedloaded",
             [](NPC& c, W) -> AttributeValue { return isMagicLoaded(c.beAttackedMagic); }),
        flag("magictousewhendeathloaded", [](NPC& c, W) -> AttributeValue { return isMagicLoaded(c.deathMagic); }),

        // ---- Summons ----
        flag("issummonedbymagic", [](NPC& c, W) -> AttributeValue { return !c.summoningEffect.expired(); }),
        flag("hassummonowner", [](NPC& c, W) -> AttributeValue { return !c.summoningEffect.expired(); }),
        flag("summonedbymagicsprite", [](NPC& c, W) -> AttributeValue { return !c.summoningEffect.expired(); }),
        flag("summonownerisplayer", [](NPC& c, W) -> AttributeValue {
            // The inner lambda answers 1 or 0 because ownerValue deals in integers. Without an
            // owner the result is 0, so the flag reads as false and not as an error.
            return ownerValue(c, [](const NPC& owner) { return owner.Kind == NPCKind::Player ? 1 : 0; });
        }),
        flag("summonownerispartner", [](NPC& c, W) -> AttributeValue {
            // Kind holds a single value, so this flag and "summonownerisplayer" are not both set
            // for one owner. Both are 0 for an owner of another kind and when there is no owner.
            return ownerValue(c, [](const NPC& owner) { return owner.Kind == NPCKind::Partner ? 1 : 0; });
        }),
        stored("summonownerkind", [](NPC& c, W) -> AttributeValue {
            // The number as stored, for kinds that the two flags above do not cover.
            return ownerValue(c, [](const NPC& owner) { return owner.Kind; });
        }),
        stored("summonownerrelation", [](NPC& c, W) -> AttributeValue {
            // The owner is looked up at each read, so the answer follows a change of its Relation
            // and falls to 0 once no owner is found.
            return ownerValue(c, [](const NPC& owner) { return owner.Relation; });
        }),
        stored("summonmagiclauncherkind", [](NPC& c, W) -> AttributeValue {
            // Read from the effect itself and not through the owner, so it needs only the effect
            // to exist, whether or not summonOwner finds a character.
            return summoningEffectValue(c, [](const Effect& effect) { return effect.Launcher; });
        }),
        stored("summoneffectdoing", [](NPC& c, W) -> AttributeValue {
            // The value is passed on unjudged, also for an effect that is already finished. A 0
            // can mean a Doing of 0 or an effect that is gone; "issummonedbymagic" tells these
            // apart.
            return summoningEffectValue(c, [](const Effect& effect) { return effect.Doing; });
        }),
        flag("summoneffectalive", [](NPC& c, W) -> AttributeValue { return isSummoningEffectAlive(c); }),
        stored("summonednpccount", [](NPC& c, W) -> AttributeValue { return liveSummonedCount(c); }),
        stored("summonednpcscount", [](NPC& c, W) -> AttributeValue { return liveSummonedCount(c); }),
        stored("livesummonednpccount", [](NPC& c, W) -> AttributeValue { return liveSummonedCount(c); }),
        stored("livesummonednpcscount", [](NPC& c, W) -> AttributeValue { return liveSummonedCount(c); }),

        // ---- Equipment and movement speed ----
        stored("addmovespeedpercent", field<&NPC::AddMoveSpeedPercent>),
        stored("keepattackx", field<&NPC::KeepAttackX>),
        stored("keepattacky", field<&NPC::KeepAttackY>),
        stored("equipmentlifemax", equipmentTotal<&EquipmentBonusTotals::LifeMax>),
        stored("equipmentthewmax", equipmentTotal<&EquipmentBonusTotals::ThewMax>),
        stored("equipmentmanamax", equipmentTotal<&EquipmentBonusTotals::ManaMax>),
        stored("equipmentattack", equipmentTotal<&EquipmentBonusTotals::Attack>),
        stored("equipmentattack2", equipmentTotal<&EquipmentBonusTotals::Attack2>),
        stored("equipmentattack3", equipmentTotal<&EquipmentBonusTotals::Attack3>),
        stored("equipmentdefend", equipmentTotal<&EquipmentBonusTotals::Defend>),
        stored("equipmentdefence", equipmentTotal<&EquipmentBonusTotals::Defend>),
        stored("equipmentdefend2", equipmentTotal<&EquipmentBonusTotals::Defend2>),
        stored("equipmentdefence2", equipmentTotal<&EquipmentBonusTotals::Defend2>),
        stored("equipmentdefend3", equipmentTotal<&EquipmentBonusTotals::Defend3>),
        stored("equipmentdefence3", equipmentTotal<&EquipmentBonusTotals::Defend3>),
        stored("equipmentevade", equipmentTotal<&EquipmentBonusTotals::Evade>),
        stored("equipmentchangemovespeedpercent", field<&NPC::equipmentMoveSpeedPercent>),
        stored("changemovespeedpercent", field<&NPC::equipmentMoveSpeedPercent>),
        flag("sppedupbymagicsprite", call<&NPC::hasRangeSpeedUp>),
        flag("speedupbymagicsprite", call<&NPC::hasRangeSpeedUp>),
        perMille("movespeedfoldpermille", call<&NPC::moveSpeedFactor>),
        perMille("adjustedwalkspeedpermille", call<&NPC::effectiveWalkSpeed>),
        perMille("adjustedrunspeedpermille", call<&NPC::effectiveRunSpeed>),
        percent("equipmentliferestorepercent", field<&NPC::lifeRegenRate>),
        low32("equipmentliferestoreelapsedmilliseconds", field<&NPC::lifeRegenElapsed>),
        stored("equipmentmagiceffectpercent", field<&NPC::baseMagicEffectPercent>),
        stored("addmagiceffectpercent", field<&NPC::baseMagicEffectPercent>),
        stored("equipmentmagiceffectamount", field<&NPC::baseMagicEffectAmount>),
        stored("addmagiceffectamount", field<&NPC::baseMagicEffectAmount>),
        low32("equipmentmagiceffectnamecount",
              [](NPC& c, W) -> AttributeValue { return std::uint64_t{c.magicEffectBonusByName.size()}; }),
        low32("equipmentmagiceffecttypecount",
              [](NPC& c, W) -> AttributeValue { return std::uint64_t{c.magicEffectBonusByType.size()}; }),
        stored("equipmentmagiceffectnamepercent", [](NPC& c, W) -> AttributeValue {
            // The sum over all names in the table, not the bonus of one magic: entries of 10 and
            // 15 percent answer 25.
            return bonusTableSum<&MagicEffectBonusEntry::percent>(c.magicEffectBonusByName);
        }),
        stored("equipmentmagiceffectnameamount", [](NPC& c, W) -> AttributeValue {
            // The same table as the row above, but its other column; percent and amount are never
            // mixed in one sum.
            return bonusTableSum<&MagicEffectBonusEntry::amount>(c.magicEffectBonusByName);
        }),
        stored("equipmentmagiceffecttypepercent", [](NPC& c, W) -> AttributeValue {
            // The by-type table is separate from the by-name one. This row leaves the name bonuses
            // out, so a script that wants both has to add the two rows.
            return bonusTableSum<&MagicEffectBonusEntry::percent>(c.magicEffectBonusByType);
        }),
        stored("equipmentmagiceffecttypeamount", [](NPC& c, W) -> AttributeValue {
            // The clamp applies to each of the four sums by itself, so adding rows together in a
            // script can still go past 32 bits.
            return bonusTableSum<&MagicEffectBonusEntry::amount>(c.magicEffectBonusByType);
        }),
    };
    // The span takes its length from the array, so a new row needs no count to be changed.
    return rows;
}
