/*
 * Fills magic records from ini sections by walking constant tables whose rows pair a key name with
 * a member pointer, a value kind and a rule. On first use the key names of the four tables are
 * numbered, and each table gets a map from name number to row. A section made with the same
 * numbering then picks out the rows it names, and readKey applies them in table order. The level
 * readers first put the inherited value in a field and let the section overwrite it. Link and
 * override defaults are copied out of the Magic, so the whole-magic keys must be read before any
 * level.
 */
#include "MagicIniTables.h"

#include "MagicIniSection.h"

#include "magic/definition/Magic.h"
#include "platform/ini/IniSections.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// One row per key: the key, the field it fills, its value kind and the rule
// applied as it is read. The rows stand in the order of the file format.

namespace {

// Tells readKey and copyFromInit which member pointer of a row to use. The other field pointers of
// the row are null, so a kind that disagrees with the filled pointer would go through a null
// member pointer.
enum class Kind : std::uint8_t { Int, Long, Text };

// Not every rule works with every kind. Int rows obey all but NonEmptyText, Long rows obey only
// NonNegative, and Text rows obey only NonEmptyText; any other pairing compiles and has no effect.
enum class Rule : std::uint8_t {
    None,
    NonNegative,       // negative becomes 0
    Percent,           // clamped to 0..100
    PositiveOr32,      // 0 or negative becomes 32
    PositiveOr1,       // 0 or negative becomes 1
    NonNegativeOr5,    // negative becomes 5
    ZeroToThree,       // outside 0..3 becomes 0
    ZeroToTwo,         // outside 0..2 becomes 0
    WideNonNegative,   // clamped to 0..2147483647, judged on the 64-bit value
    WideCompensation,  // 0 and 2 stay, anything else is 1, judged on the 64-bit value
    NonEmptyText,      // a present but empty value keeps the default
};

// The text fields' type of a record: the per-level records share theirs.
template <class Record>
using TextField = SharedText;

// An aggregate that the helpers below fill by position, so adding or moving a member means
// changing each of them. One of the three field pointers is set, the one that kind stands for.
template <class Record>
struct Key {
    std::string_view key;
    Kind kind;
    Rule rule;
    std::int32_t Record::*intField;
    std::int64_t Record::*longField;
    TextField<Record> Record::*textField;
    bool Record::*presence;  // set when the key is present, whatever its value
    std::string_view winner;  // a misspelt form of the key that wins when present
};

// The record type is deduced from the member pointer, so a row naming a field of another record
// does not compile in the table.
template <class R>
constexpr Key<R> intKey(std::string_view key, std::int32_t R::*field, Rule rule = Rule::None)
{
    return {key, Kind::Int, rule, field, nullptr, nullptr, nullptr, {}};
}
// NonNegative is the only rule readKey applies to a 64-bit field, and it does so on the full value
// without narrowing.
template <class R>
constexpr Key<R> longKey(std::string_view key, std::int64_t R::*field, Rule rule = Rule::None)
{
    return {key, Kind::Long, rule, nullptr, field, nullptr, nullptr, {}};
}
// Without NonEmptyText, a key written with an empty value overwrites the field with empty text.
template <class R>
constexpr Key<R> textKey(std::string_view key, TextField<R> R::*field, Rule rule = Rule::None)
{
    return {key, Kind::Text, rule, nullptr, nullptr, field, nullptr, {}};
}
// The flag separates a key that is written from one that is absent when both leave the same number
// in the field. Reading never clears it, so a flag already true in the record passed in stays true
// even if the section omits the key.
template <class R>
constexpr Key<R> flaggedIntKey(std::string_view key, std::int32_t R::*field, bool R::*presence)
{
    return {key, Kind::Int, Rule::None, field, nullptr, nullptr, presence, {}};
}
template <class R>
constexpr Key<R> flaggedTextKey(std::string_view key, SharedText R::*field, bool R::*presence)
{
    return {key, Kind::Text, Rule::None, nullptr, nullptr, field, presence, {}};
}
// Both spellings feed one field. With CircleMoveColockwise=1 and CircleMoveClockwise=0 in a
// section the field becomes 1, because the key proper serves only as the fallback of the winner.
template <class R>
constexpr Key<R> aliasIntKey(std::string_view key, std::string_view winner, std::int32_t R::*field)
{
    return {key, Kind::Int, Rule::None, field, nullptr, nullptr, nullptr, winner};
}
template <class R>
constexpr Key<R> aliasLongKey(std::string_view key, std::string_view winner, std::int64_t R::*field)
{
    return {key, Kind::Long, Rule::None, nullptr, field, nullptr, nullptr, winner};
}

// A level key whose default is the [Init] value of the same name.
template <class Record>
struct InitKey {
    // The rule held here is applied to values read from the level section only; copyFromInit takes
    // the source value as it is.
    Key<Record> target;
    // Of the three sources, the one matching the target's kind is set. The fromInit overloads
    // guarantee the match, because field and source must have the same value type.
    std::int32_t Magic::*intSource;
    std::int64_t Magic::*longSource;
    SharedText Magic::*textSource;
};

// The overload is chosen by the type of the field, which sets the kind and the source pointer
// together. A 32-bit field cannot be paired with a 64-bit source.
template <class R>
constexpr InitKey<R> fromInit(std::string_view key, std::int32_t R::*field, std::int32_t Magic::*source,
                              Rule rule = Rule::None)
{
    return {intKey(key, field, rule), source, nullptr, nullptr};
}
template <class R>
constexpr InitKey<R> fromInit(std::string_view key, std::int64_t R::*field, std::int64_t Magic::*source,
                              Rule rule = Rule::None)
{
    return {longKey(key, field, rule), nullptr, source, nullptr};
}
template <class R>
constexpr InitKey<R> fromInit(std::string_view key, SharedText R::*field, SharedText Magic::*source,
                              Rule rule = Rule::None)
{
    return {textKey<R>(key, field, rule), nullptr, nullptr, source};
}

// A level-data key and what it inherits: the previous level's value, or
// level 0's.
struct LevelKey {
    Key<MagicLevelData> target;
    // Used only while kFromLevelZero is built. readKey never looks at it, so the flag takes effect
    // through the copy at the start of readLevelDataKeys.
    bool fromLevelZero;
};

using M = MagicValues;
using L = MagicLevelLinks;
using D = MagicLevelData;

// Where a key also stands in the link or override table, its integer rule is the same in both
// places, so the value a level inherits already obeys the level row's rule. Change such rules
// together. The fallbacks differ between similar keys: -3 is stored as 0 for MeteorMove, as 5 for
// MeteorMoveDir and as 1 for RoundMoveCount.
constexpr Key<MagicValues> kWholeMagicKeys[] = {
    textKey("Name", &M::Name),
    textKey("Type", &M::Type),
    flaggedTextKey("InjuryType", &M::InjuryType, &M::hasInjuryType),
    flaggedIntKey("SpriteType", &M::SpriteType, &M::hasSpriteType),
    flaggedIntKey("Attribute", &M::Attribute, &M::hasAttribute),
    flaggedTextKey("ScriptFile", &M::ScriptFile, &M::hasScriptFile),
    textKey("Intro", &M::Intro),
    textKey("Image", &M::Image),
    textKey("Icon", &M::Icon),
    textKey("FlyingImage", &M::FlyingImage),
    intKey("FlyingImageDirectionCompensation", &M::FlyingImageDirectionCompensation, Rule::WideCompensation),
    textKey("FlyingSound", &M::FlyingSound),
    textKey("VanishImage", &M::VanishImage),
    textKey("VanishSound", &M::VanishSound),
    textKey("LeapImage", &M::LeapImage),
    textKey("ActionFile", &M::ActionFile),
    textKey("ActionShadowFile", &M::ActionShadowFile),
    textKey("UseActionFile", &M::UseActionFile),
    // Linked magic names, relative to the magic folder.
    textKey("AttackFile", &M::AttackFile),
    textKey("FlyMagic", &M::FlyMagic),
    textKey("ExplodeMagicFile", &M::ExplodeMagicFile),
    textKey("ParasiticMagic", &M::ParasiticMagic),
    textKey("RandMagicFile", &M::RandMagicFile),
    textKey("SecondMagicFile", &M::SecondMagicFile),
    textKey("MagicWhenNewPos", &M::MagicWhenNewPos),
    textKey("MagicToUseWhenKillEnemy", &M::MagicToUseWhenKillEnemy),
    textKey("BounceFlyEndMagic", &M::BounceFlyEndMagic),
    textKey("ChangeMagic", &M::ChangeMagic),
    textKey("JumpEndMagic", &M::JumpEndMagic),
    // Names stored for other code; never loaded here.
    textKey("ReplaceMagic", &M::ReplaceMagic),
    textKey("SpecialKind9ReplaceFlyIni", &M::SpecialKind9ReplaceFlyIni),
    textKey("SpecialKind9ReplaceFlyIni2", &M::SpecialKind9ReplaceFlyIni2),
    textKey("FlyIni", &M::FlyIni),
    textKey("FlyIni2", &M::FlyIni2),
    textKey("MagicToUseWhenBeAttacked", &M::MagicToUseWhenBeAttacked),
    intKey("MagicDirectionWhenBeAttacked", &M::MagicDirectionWhenBeAttacked),
    textKey("HitCountFlyingImage", &M::HitCountFlyingImage),
    textKey("HitCountVanishImage", &M::HitCountVanishImage),
    longKey("FlyInterval", &M::FlyInterval),
    longKey("SecondMagicDelay", &M::SecondMagicDelay),
    textKey("SuperModeImage", &M::SuperModeImage),
    textKey("SuperModeSound", &M::SuperModeSound),
    textKey("RegionFile", &M::RegionFile),
    intKey("KeepMilliseconds", &M::KeepMilliseconds, Rule::WideNonNegative),
    intKey("MaxLevel", &M::MaxLevel),
    textKey("GoodsName", &M::GoodsName),
    textKey("NpcFile", &M::NpcFile),
    textKey("NpcIni", &M::NpcIni),
    intKey("MaxCount", &M::MaxCount, Rule::NonNegative),
    intKey("BodyRadius", &M::BodyRadius, Rule::NonNegative),
    intKey("DisableUse", &M::DisableUse),
    intKey("LifeFullToUse", &M::LifeFullToUse),
    intKey("VibratingScreen", &M::VibratingScreen, Rule::NonNegative),
    intKey("AdditionalEffect", &M::AdditionalEffect, Rule::ZeroToThree),
    intKey("Belong", &M::Belong),
    intKey("Bounce", &M::Bounce),
    intKey("BounceHurt", &M::BounceHurt),
    intKey("BounceFly", &M::BounceFly),
    intKey("BounceFlySpeed", &M::BounceFlySpeed, Rule::PositiveOr32),
    intKey("BounceFlyEndHurt", &M::BounceFlyEndHurt),
    intKey("BounceFlyTouchHurt", &M::BounceFlyTouchHurt),
    intKey("MagicDirectionWhenBounceFlyEnd", &M::MagicDirectionWhenBounceFlyEnd),
    intKey("CarryUser", &M::CarryUser),
    intKey("CarryUserSpriteIndex", &M::CarryUserSpriteIndex),
    intKey("HideUserWhenCarry", &M::HideUserWhenCarry),
    intKey("Ball", &M::Ball),
    intKey("Sticky", &M::Sticky),
    intKey("Solid", &M::Solid),
    intKey("DiscardOppositeMagic", &M::DiscardOppositeMagic),
    intKey("ExchangeUser", &M::ExchangeUser),
    aliasIntKey("NoSpecialKindEffectExt", "NoSpecialKindEffect", &M::NoSpecialKindEffect),
    intKey("RandMagicProbability", &M::RandMagicProbability, Rule::Percent),
    intKey("SideEffectType", &M::SideEffectType, Rule::ZeroToTwo),
    intKey("SideEffectPercent", &M::SideEffectPercent),
    intKey("SideEffectProbability", &M::SideEffectProbability, Rule::Percent),
    intKey("NoInterruption", &M::NoInterruption),
    longKey("DisableMoveMilliseconds", &M::DisableMoveMilliseconds, Rule::NonNegative),
    longKey("DisableSkillMilliseconds", &M::DisableSkillMilliseconds, Rule::NonNegative),
    longKey("ColdMilliSeconds", &M::ColdMilliSeconds, Rule::NonNegative),
    intKey("DieAfterUse", &M::DieAfterUse),
    intKey("RestoreType", &M::RestoreType, Rule::ZeroToTwo),
    intKey("RestorePercent", &M::RestorePercent),
    intKey("RestoreProbability", &M::RestoreProbability, Rule::Percent),
    intKey("AttackAddPercent", &M::AttackAddPercent),
    intKey("DefendAddPercent", &M::DefendAddPercent),
    intKey("EvadeAddPercent", &M::EvadeAddPercent),
    intKey("SpeedAddPercent", &M::SpeedAddPercent),
    longKey("MorphMilliseconds", &M::MorphMilliseconds, Rule::NonNegative),
    longKey("WeakMilliseconds", &M::WeakMilliseconds, Rule::NonNegative),
    intKey("WeakAttackPercent", &M::WeakAttackPercent, Rule::Percent),
    intKey("WeakDefendPercent", &M::WeakDefendPercent, Rule::Percent),
    longKey("BlindMilliseconds", &M::BlindMilliseconds, Rule::NonNegative),
    intKey("Parasitic", &M::Parasitic),
    longKey("ParasiticInterval", &M::ParasiticInterval, Rule::NonNegative),
    intKey("ParasiticMaxEffect", &M::ParasiticMaxEffect),
    intKey("MagicDirectionWhenKillEnemy", &M::MagicDirectionWhenKillEnemy),
    longKey("ChangeToFriendMilliseconds", &M::ChangeToFriendMilliseconds, Rule::NonNegative),
    intKey("AttackAll", &M::AttackAll),
    intKey("TraceEnemy", &M::TraceEnemy),
    intKey("TraceSpeed", &M::TraceSpeed),
    longKey("TraceEnemyDelayMilliseconds", &M::TraceEnemyDelayMilliseconds, Rule::NonNegative),
    intKey("FollowMouse", &M::FollowMouse),
    intKey("MoveImitateUser", &M::MoveImitateUser),
    intKey("MoveBack", &M::MoveBack),
    intKey("RandomMoveDegree", &M::RandomMoveDegree, Rule::NonNegative),
    intKey("MeteorMove", &M::MeteorMove, Rule::NonNegative),
    intKey("MeteorMoveDir", &M::MeteorMoveDir, Rule::NonNegativeOr5),
    aliasIntKey("CircleMoveClockwise", "CircleMoveColockwise", &M::CircleMoveClockwise),
    intKey("CircleMoveAnticlockwise", &M::CircleMoveAnticlockwise),
    aliasIntKey("RoundMoveClockwise", "RoundMoveColockwise", &M::RoundMoveClockwise),
    intKey("RoundMoveAnticlockwise", &M::RoundMoveAnticlockwise),
    intKey("RoundMoveCount", &M::RoundMoveCount, Rule::PositiveOr1),
    intKey("RoundMoveDegreeSpeed", &M::RoundMoveDegreeSpeed, Rule::PositiveOr1),
    intKey("RoundRadius", &M::RoundRadius, Rule::NonNegative),
    intKey("BeginAtMouse", &M::BeginAtMouse),
    intKey("BeginAtUser", &M::BeginAtUser),
    intKey("BeginAtUserAddDirectionOffset", &M::BeginAtUserAddDirectionOffset),
    intKey("BeginAtUserAddUserDirectionOffset", &M::BeginAtUserAddUserDirectionOffset),
    intKey("NoExplodeWhenLifeFrameEnd", &M::NoExplodeWhenLifeFrameEnd),
    intKey("ExplodeWhenLifeFrameEnd", &M::ExplodeWhenLifeFrameEnd),
    intKey("PassThrough", &M::PassThrough),
    intKey("PassThroughWithDestroyEffect", &M::PassThroughWithDestroyEffect),
    intKey("PassThroughWall", &M::PassThroughWall),
    intKey("ReviveBodyRadius", &M::ReviveBodyRadius),
    intKey("ReviveBodyMaxCount", &M::ReviveBodyMaxCount),
    longKey("ReviveBodyLifeMilliSeconds", &M::ReviveBodyLifeMilliSeconds),
    intKey("RangeEffect", &M::RangeEffect),
    intKey("RangeRadius", &M::RangeRadius),
    intKey("RangeSpeedUp", &M::RangeSpeedUp),
    aliasLongKey("RangeTimeInterval", "RangeTimeInerval", &M::RangeTimeInterval),
    intKey("JumpToTarget", &M::JumpToTarget),
    intKey("JumpMoveSpeed", &M::JumpMoveSpeed, Rule::PositiveOr32),
    intKey("HitCountToChangeMagic", &M::HitCountToChangeMagic),
    intKey("HitCountFlyRadius", &M::HitCountFlyRadius),
    intKey("HitCountFlyAngleSpeed", &M::HitCountFlyAngleSpeed),
};

// Every level takes the [Init] value of a key its section leaves out, not
// the previous level's.
constexpr InitKey<MagicLevelLinks> kLevelLinkKeys[] = {
    fromInit("AttackFile", &L::AttackFile, &M::AttackFile, Rule::NonEmptyText),
    fromInit("FlyMagic", &L::FlyMagic, &M::FlyMagic),
    fromInit("ParasiticMagic", &L::ParasiticMagic, &M::ParasiticMagic),
    fromInit("RandMagicFile", &L::RandMagicFile, &M::RandMagicFile),
    fromInit("SecondMagicFile", &L::SecondMagicFile, &M::SecondMagicFile),
    fromInit("MagicWhenNewPos", &L::MagicWhenNewPos, &M::MagicWhenNewPos),
    fromInit("MagicToUseWhenKillEnemy", &L::MagicToUseWhenKillEnemy, &M::MagicToUseWhenKillEnemy),
    fromInit("BounceFlyEndMagic", &L::BounceFlyEndMagic, &M::BounceFlyEndMagic),
    fromInit("ChangeMagic", &L::ChangeMagic, &M::ChangeMagic),
    fromInit("JumpEndMagic", &L::JumpEndMagic, &M::JumpEndMagic),
    fromInit("FlyInterval", &L::FlyInterval, &M::FlyInterval),
    fromInit("Parasitic", &L::Parasitic, &M::Parasitic),
    fromInit("ParasiticInterval", &L::ParasiticInterval, &M::ParasiticInterval, Rule::NonNegative),
    fromInit("ParasiticMaxEffect", &L::ParasiticMaxEffect, &M::ParasiticMaxEffect),
    fromInit("RandMagicProbability", &L::RandMagicProbability, &M::RandMagicProbability, Rule::Percent),
    fromInit("SecondMagicDelay", &L::SecondMagicDelay, &M::SecondMagicDelay),
    fromInit("MagicDirectionWhenKillEnemy", &L::MagicDirectionWhenKillEnemy, &M::MagicDirectionWhenKillEnemy),
    fromInit("BounceFly", &L::BounceFly, &M::BounceFly),
    fromInit("BounceFlySpeed", &L::BounceFlySpeed, &M::BounceFlySpeed, Rule::PositiveOr32),
    fromInit("BounceFlyEndHurt", &L::BounceFlyEndHurt, &M::BounceFlyEndHurt),
    fromInit("BounceFlyTouchHurt", &L::BounceFlyTouchHurt, &M::BounceFlyTouchHurt),
    fromInit("MagicDirectionWhenBounceFlyEnd", &L::MagicDirectionWhenBounceFlyEnd,
             &M::MagicDirectionWhenBounceFlyEnd),
    fromInit("JumpToTarget", &L::JumpToTarget, &M::JumpToTarget),
    fromInit("JumpMoveSpeed", &L::JumpMoveSpeed, &M::JumpMoveSpeed, Rule::PositiveOr32),
    fromInit("HitCountToChangeMagic", &L::HitCountToChangeMagic, &M::HitCountToChangeMagic),
    fromInit("HitCountFlyRadius", &L::HitCountFlyRadius, &M::HitCountFlyRadius),
    fromInit("HitCountFlyAngleSpeed", &L::HitCountFlyAngleSpeed, &M::HitCountFlyAngleSpeed),
};

// Rows inherit from the level below unless the second argument says otherwise.
constexpr LevelKey level(Key<MagicLevelData> key, bool fromLevelZero = false)
{
    return {key, fromLevelZero};
}

// Each level starts from the level below, except the two marked.
constexpr LevelKey kLevelDataKeys[] = {
    level(intKey("Effect", &D::Effect)),
    level(intKey("EffectExt", &D::EffectExt)),
    level(intKey("Effect2", &D::Effect2)),
    level(intKey("Effect3", &D::Effect3)),
    level(intKey("EffectMana", &D::EffectMana)),
    level(intKey("LifeMax", &D::LifeMax)),
    level(intKey("ThewMax", &D::ThewMax)),
    level(intKey("ManaMax", &D::ManaMax)),
    level(intKey("Attack", &D::Attack)),
    level(intKey("Attack2", &D::Attack2)),
    level(intKey("Attack3", &D::Attack3)),
    level(intKey("Defend", &D::Defend)),
    level(intKey("Defend2", &D::Defend2)),
    level(intKey("Defend3", &D::Defend3)),
    level(intKey("Evade", &D::Evade)),
    level(intKey("JumpRadius", &D::JumpRadius), true),
    level(intKey("AddThewRestorePercent", &D::AddThewRestorePercent)),
    level(intKey("AddManaRestorePercent", &D::AddManaRestorePercent)),
    level(intKey("AddLifeRestorePercent", &D::AddLifeRestorePercent)),
    level(intKey("RangeAddLife", &D::RangeAddLife)),
    level(intKey("RangeAddMana", &D::RangeAddMana)),
    level(intKey("RangeAddThew", &D::RangeAddThew)),
    level(flaggedIntKey("RangeAddRage", &D::RangeAddRage, &D::hasRangeAddRage)),
    level(longKey("RangeFreeze", &D::RangeFreeze)),
    level(longKey("RangePoison", &D::RangePoison)),
    level(longKey("RangePetrify", &D::RangePetrify)),
    level(intKey("RangeDamage", &D::RangeDamage)),
    level(intKey("LeapTimes", &D::LeapTimes)),
    level(intKey("LeapFrame", &D::LeapFrame)),
    level(intKey("EffectReducePercentage", &D::EffectReducePercentage)),
    level(intKey("LevelupExp", &D::LevelupExp), true),
    level(intKey("LifeCost", &D::LifeCost)),
    level(intKey("ManaCost", &D::ManaCost)),
    level(intKey("ThewCost", &D::ThewCost)),
    level(flaggedIntKey("RageCost", &D::RageCost, &D::hasRageCost)),
    level(flaggedIntKey("CritChanceAddValue", &D::CritChanceAddValue, &D::hasCritChanceAddValue)),
    level(flaggedIntKey("CritDamageAddPercent", &D::CritDamageAddPercent, &D::hasCritDamageAddPercent)),
    level(intKey("Count", &D::Count)),
    level(intKey("MoveKind", &D::MoveKind)),
    level(intKey("SpecialKind", &D::SpecialKind)),
    level(intKey("SpecialKindValue", &D::SpecialKindValue)),
    level(longKey("SpecialKindMilliSeconds", &D::SpecialKindMilliSeconds, Rule::NonNegative)),
    level(intKey("AlphaBlend", &D::AlphaBlend)),
    level(intKey("Region", &D::Region)),
    level(intKey("Speed", &D::Speed)),
    level(intKey("FlyingLum", &D::FlyingLum)),
    level(intKey("VanishLum", &D::VanishLum)),
    level(intKey("WaitFrame", &D::WaitFrame)),
    level(intKey("LifeFrame", &D::LifeFrame)),
    level(intKey("AttackRadius", &D::AttackRadius)),
};

// The level-data fields that start from level 0's value.
constexpr auto kFromLevelZero = [] {
    // Only intField is collected, so a marked row must be an Int row; a Long or Text row would put
    // a null member pointer here.
    std::array<std::int32_t MagicLevelData::*, 2> fields{};
    std::size_t count = 0;
    for (const LevelKey& key : kLevelDataKeys)
        if (key.fromLevelZero)
            fields[count++] = key.target.intField;
    // Evaluated at compile time, where reaching the throw is an error. Marking fewer than two rows
    // therefore stops the build, and so does marking more, which would index past the array; the
    // size must follow the number of marks.
    return count == fields.size() ? fields : throw "the level-zero keys changed";
}();

// Unlike the level-data keys, a key left out here goes back to the [Init] value. With MaxCount=5
// in [Init], 3 at one level and no entry at the next, that next level gets 5, not 3.
constexpr InitKey<MagicLevelData> kLevelOverrideKeys[] = {
    fromInit("KeepMilliseconds", &D::KeepMilliseconds, &M::KeepMilliseconds, Rule::WideNonNegative),
    fromInit("NpcFile", &D::NpcFile, &M::NpcFile),
    fromInit("NpcIni", &D::NpcIni, &M::NpcIni),
    fromInit("MaxCount", &D::MaxCount, &M::MaxCount, Rule::NonNegative),
    fromInit("MaxLevel", &D::MaxLevel, &M::MaxLevel),
    fromInit("DisableMoveMilliseconds", &D::DisableMoveMilliseconds, &M::DisableMoveMilliseconds, Rule::NonNegative),
    fromInit("DisableSkillMilliseconds", &D::DisableSkillMilliseconds, &M::DisableSkillMilliseconds,
             Rule::NonNegative),
    fromInit("BlindMilliseconds", &D::BlindMilliseconds, &M::BlindMilliseconds, Rule::NonNegative),
    fromInit("WeakMilliseconds", &D::WeakMilliseconds, &M::WeakMilliseconds, Rule::NonNegative),
    fromInit("WeakAttackPercent", &D::WeakAttackPercent, &M::WeakAttackPercent, Rule::Percent),
    fromInit("WeakDefendPercent", &D::WeakDefendPercent, &M::WeakDefendPercent, Rule::Percent),
    fromInit("MorphMilliseconds", &D::MorphMilliseconds, &M::MorphMilliseconds, Rule::NonNegative),
    fromInit("ChangeToFriendMilliseconds", &D::ChangeToFriendMilliseconds, &M::ChangeToFriendMilliseconds,
             Rule::NonNegative),
    fromInit("AttackAddPercent", &D::AttackAddPercent, &M::AttackAddPercent),
    fromInit("DefendAddPercent", &D::DefendAddPercent, &M::DefendAddPercent),
    fromInit("EvadeAddPercent", &D::EvadeAddPercent, &M::EvadeAddPercent),
    fromInit("SpeedAddPercent", &D::SpeedAddPercent, &M::SpeedAddPercent),
    fromInit("ReplaceMagic", &D::ReplaceMagic, &M::ReplaceMagic),
    fromInit("SpecialKind9ReplaceFlyIni", &D::SpecialKind9ReplaceFlyIni, &M::SpecialKind9ReplaceFlyIni),
    fromInit("SpecialKind9ReplaceFlyIni2", &D::SpecialKind9ReplaceFlyIni2, &M::SpecialKind9ReplaceFlyIni2),
};

// The numbers the key names of a row have among every name the tables
// ask for.
struct KeyNumbers {
    std::uint16_t key = MagicIniKeyNames::kUnknown;
    // Stays kUnknown for a row without a second spelling. readKey tests the winner's name first
    // and does not look this number up.
    std::uint16_t winner = MagicIniKeyNames::kUnknown;
};

template <class Record>
KeyNumbers numbersOf(const MagicIniKeyNames& names, const Key<Record>& key)
{
    return {names.id(key.key), key.winner.empty() ? MagicIniKeyNames::kUnknown : names.id(key.winner)};
}

// These overloads let addNames and numbersOf handle the three row types alike by reaching the
// plain key inside each.
template <class Record>
const Key<Record>& keyOf(const Key<Record>& key)
{
    return key;
}
template <class Record>
const Key<Record>& keyOf(const InitKey<Record>& key)
{
    return key.target;
}
const Key<MagicLevelData>& keyOf(const LevelKey& key)
{
    return key.target;
}

// Adds both spellings of a row, since a section may contain either. A name used by several tables,
// such as AttackFile, is added once for each of them.
template <class Row, std::size_t Count>
void addNames(std::vector<std::string_view>& names, const Row (&rows)[Count])
{
    for (const Row& row : rows) {
        names.push_back(keyOf(row).key);
        if (!keyOf(row).winner.empty())
            names.push_back(keyOf(row).winner);
    }
}

// The rows of one table by the numbers of their key names.
template <std::size_t Count>
struct TableNumbers {
    // Row indexes start at 0, so a negative value cannot be mistaken for a row.
    static constexpr std::int16_t kNoRow = -1;

    // Parallel to the source table: entry i holds the name numbers of row i, and the readers index
    // both with the same row.
    std::array<KeyNumbers, Count> rows;
    // The row a name number reads, kNoRow for a name the table does not ask.
    std::array<std::int16_t, MagicIniKeyNames::kMaxNames> rowOfName;
    // Some name reads two rows: then every row is visited.
    bool sharedName = false;
};

// Builds the reverse map from name number to row, so that a section's few names lead straight to
// their rows without a scan of the table.
template <class Row, std::size_t Count>
TableNumbers<Count> numbersOf(const MagicIniKeyNames& names, const Row (&rows)[Count])
{
    // Row indexes are stored as 16-bit signed numbers, whose largest value is 32767.
    static_assert(Count < 32768);
    TableNumbers<Count> numbers;
    // The array has no initial values of its own, so it must be filled before the loop tests
    // whether a name already has a row.
    numbers.rowOfName.fill(TableNumbers<Count>::kNoRow);
    for (std::size_t i = 0; i < Count; ++i) {
        numbers.rows[i] = numbersOf(names, keyOf(rows[i]));
        // The winner maps to the same row as the key, so a section holding only RangeTimeInerval
        // still reaches the RangeTimeInterval row.
        for (const std::uint16_t name : {numbers.rows[i].key, numbers.rows[i].winner})
            if (name != MagicIniKeyNames::kUnknown) {
                // Must be tested before the next line overwrites the entry. If rows 4 and 9 read
                // the same name, the map keeps only 9 and row 4 would be missed; the flag makes
                // NamedRows visit the whole table instead.
                numbers.sharedName = numbers.sharedName || numbers.rowOfName[name] != TableNumbers<Count>::kNoRow;
                numbers.rowOfName[name] = static_cast<std::int16_t>(i);
            }
    }
    return numbers;
}

// The rows of a table that a section names (by the key or its misspelt
// form), visited in row order: a row the section does not name changes
// nothing, and sections name a few keys of the hundreds asked.
template <std::size_t Count>
class NamedRows {
public:
    // Collects the rows as a bit set, so the order of the keys in the section does not matter and
    // a row reached through both of its spellings is visited once.
    NamedRows(const MagicIniSection& section, const TableNumbers<Count>& numbers)
    {
        // Visiting every row gives the same result, only slower, because readKey leaves the field
        // alone when the section lacks the key.
        if (!section.listsNamedKeys() || numbers.sharedName) {
            words_.fill(~std::uint64_t{0});
            return;
        }
        for (const std::uint16_t name : section.namedKeys()) {
            // The number is used as an index without a range check, so the section must have been
            // made with the names from magicIniKeyNames.
            const std::int16_t row = numbers.rowOfName[name];
            // Row 70, for example, lands in word 1 as bit 6.
            if (row != TableNumbers<Count>::kNoRow)
                words_[static_cast<std::size_t>(row) / 64] |= std::uint64_t{1} << (row % 64);
        }
    }

    // Calls visit with row indexes in ascending order, which is table order.
    template <class Visit>
    void forEach(Visit visit) const
    {
        // Each round handles the lowest set bit and then clears it with bits & (bits - 1). A word
        // of binary 10100 gives row 2, becomes 10000, gives row 4, and ends at 0.
        for (std::size_t word = 0; word < words_.size(); ++word)
            for (std::uint64_t bits = words_[word]; bits != 0; bits &= bits - 1) {
                const std::size_t row = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
                // Needed when all bits were set: a table of 20 rows has one word, and its bits 20
                // to 63 belong to no row.
                if (row < Count)
                    visit(row);
            }
    }

private:
    // One bit per row, rounded up to whole words: 64 rows take one word, 65 take two. It starts at
    // zero because the constructor only adds bits.
    std::array<std::uint64_t, (Count + 63) / 64> words_{};
};

// The views point at string literals in the tables and stay valid for the whole run. A new table
// must be added here as well as to KnownKeys, or its names are not among those numbered.
std::vector<std::string_view> everyKeyName()
{
    std::vector<std::string_view> names;
    addNames(names, kWholeMagicKeys);
    addNames(names, kLevelLinkKeys);
    addNames(names, kLevelDataKeys);
    addNames(names, kLevelOverrideKeys);
    return names;
}

// Every name the tables ask for, numbered once, and each row's numbers.
struct KnownKeys {
    KnownKeys()
        : names(everyKeyName()), whole(numbersOf(names, kWholeMagicKeys)), links(numbersOf(names, kLevelLinkKeys)),
          data(numbersOf(names, kLevelDataKeys)), overrides(numbersOf(names, kLevelOverrideKeys))
    {
    }

    // Must stay declared before the tables. Members are initialised in declaration order, and each
    // table's numbers are computed from names.
    MagicIniKeyNames names;
    TableNumbers<std::size(kWholeMagicKeys)> whole;
    TableNumbers<std::size(kLevelLinkKeys)> links;
    TableNumbers<std::size(kLevelDataKeys)> data;
    TableNumbers<std::size(kLevelOverrideKeys)> overrides;
};

const KnownKeys& knownKeys()
{
    // Built on the first call and kept until the program ends; the language makes that
    // construction happen once even when several threads call together.
    static const KnownKeys made;
    return made;
}

// Keeps the value modulo 2 to the 32nd: 4294967301 becomes 5 and 4294967295 becomes -1.
std::int32_t lowBits(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// Turns a 64-bit value into what an Int field stores. The order matters: the two wide rules are
// settled before the narrowing, the others after it.
std::int32_t intFor(Rule rule, std::int64_t wide)
{
    // 4294967296 gives 2147483647 here, whereas narrowing it first would give 0.
    if (rule == Rule::WideNonNegative)
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(wide, 0, std::numeric_limits<std::int32_t>::max()));
    // 4294967298 gives 1 although its low 32 bits are 2.
    if (rule == Rule::WideCompensation)
        return wide == 0 || wide == 2 ? static_cast<std::int32_t>(wide) : 1;
    // From here only the low 32 bits count, so 4294967346 under Percent gives 50, not 100.
    const std::int32_t value = lowBits(wide);
    switch (rule) {
    case Rule::NonNegative:
        return std::max(value, 0);
    case Rule::Percent:
        return std::clamp(value, 0, 100);
    case Rule::PositiveOr32:
        return value > 0 ? value : 32;
    case Rule::PositiveOr1:
        return value > 0 ? value : 1;
    case Rule::NonNegativeOr5:
        return value < 0 ? 5 : value;
    // A value out of range falls back to 0, not to the nearest bound: 4 becomes 0, while 150 under
    // Percent becomes 100.
    case Rule::ZeroToThree:
        return value >= 0 && value <= 3 ? value : 0;
    case Rule::ZeroToTwo:
        return value >= 0 && value <= 2 ? value : 0;
    // Covers None, and also NonEmptyText, which has no meaning for a number.
    default:
        return value;
    }
}

// Reads one key into the record; the field's current value is the default.
// A key that is absent leaves the field alone: every default already keeps
// its key's rule. True when the key itself (not its misspelt form) is there.
template <class Record>
bool readKey(const MagicIniSection& section, const Key<Record>& key, KeyNumbers numbers, Record& record)
{
    const IniText* written = section.find(numbers.key);
    const IniText* preferred = key.winner.empty() ? nullptr : section.find(numbers.winner);
    // Past this point at least one of the two pointers is set, which the text case relies on when
    // it dereferences one.
    if (!written && !preferred)
        return false;
    // The winner alone does not set the flag; the key itself must be in the section.
    if (key.presence && written)
        record.*(key.presence) = true;
    switch (key.kind) {
    case Kind::Text: {
        const std::string_view value = (preferred ? *preferred : *written).view();
        // With NonEmptyText an empty value leaves the inherited text in place. Of the tables here
        // only the level AttackFile row asks for this, so an empty FlyMagic in a level clears the
        // inherited name while an empty AttackFile does not.
        if (key.rule != Rule::NonEmptyText || !value.empty())
            record.*(key.textField) = SharedText(value);
        break;
    }
    case Kind::Long: {
        // The fallbacks nest: the winner first, then the key proper, then the value already in the
        // field.
        const std::int64_t value = iniIntegerOr(preferred, iniIntegerOr(written, record.*(key.longField)));
        record.*(key.longField) = key.rule == Rule::NonNegative ? std::max<std::int64_t>(value, 0) : value;
        break;
    }
    case Kind::Int: {
        // The same chain as for Long. The rule then runs on whatever comes out, so a fallback
        // taken from the field passes through it too.
        const std::int64_t value = iniIntegerOr(preferred, iniIntegerOr(written, record.*(key.intField)));
        record.*(key.intField) = intFor(key.rule, value);
        break;
    }
    }
    // A row reached only through its winner reports false. The one caller that uses the result
    // reads the override table, which has no such rows.
    return written != nullptr;
}

// Copies the inherited value without applying the rule, because the [Init] row has already applied
// it. Presence flags are not touched.
template <class Record>
void copyFromInit(const InitKey<Record>& key, const Magic& magic, Record& record)
{
    switch (key.target.kind) {
    case Kind::Int:
        record.*(key.target.intField) = magic.*(key.intSource);
        break;
    case Kind::Long:
        record.*(key.target.longField) = magic.*(key.longSource);
        break;
    case Kind::Text:
        record.*(key.target.textField) = magic.*(key.textSource);
        break;
    }
}

}  // namespace

// The reference stays valid until the program ends. Sections must use this very numbering: numbers
// from another set of names would lead to the wrong rows.
const MagicIniKeyNames& magicIniKeyNames()
{
    return knownKeys().names;
}

void readWholeMagicKeys(const MagicIniSection& init, Magic& magic)
{
    const KnownKeys& known = knownKeys();
    // The same row index picks the table row and its numbers, so the two must come from the same
    // table here and in the readers below.
    NamedRows(init, known.whole).forEach([&](std::size_t row) {
        // The record type is given explicitly because the rows are for MagicValues while the
        // object is a Magic, and deduction would find two different types.
        readKey<MagicValues>(init, kWholeMagicKeys[row], known.whole.rows[row], magic);
    });
}

// Call it after readWholeMagicKeys, or the links take the magic's values from before [Init] was
// read. A link field without a row in the table keeps its own default.
MagicLevelLinks levelLinksFromInit(const Magic& magic)
{
    MagicLevelLinks links;
    for (const InitKey<MagicLevelLinks>& key : kLevelLinkKeys)
        copyFromInit(key, magic, links);
    return links;
}

void readLevelLinkKeys(const MagicIniSection& section, MagicLevelLinks& links)
{
    // A level without a section keeps the links exactly as the caller passed them in.
    if (!section.exists())
        return;
    const KnownKeys& known = knownKeys();
    NamedRows(section, known.links).forEach([&](std::size_t row) {
        readKey(section, kLevelLinkKeys[row].target, known.links.rows[row], links);
    });
}

void readLevelDataKeys(const MagicIniSection& section, const MagicLevelData& levelZero, MagicLevelData& level)
{
    // Done before the section is read so that a value written there still wins. If LevelupExp is
    // 100 at level 0 and 200 at level 1, a level 2 without the key gets 100. When both arguments
    // are the same record, the copy changes nothing.
    for (std::int32_t MagicLevelData::*const field : kFromLevelZero)
        level.*field = levelZero.*field;
    const KnownKeys& known = knownKeys();
    NamedRows(section, known.data).forEach([&](std::size_t row) {
        readKey(section, kLevelDataKeys[row].target, known.data.rows[row], level);
    });
}

bool readLevelOverrideKeys(const MagicIniSection& section, const Magic& magic, MagicLevelData& level)
{
    // Overwrites whatever the record carried over from the previous level, for every row and
    // before any reading, so a key the section omits ends up with the [Init] value.
    for (const InitKey<MagicLevelData>& key : kLevelOverrideKeys)
        copyFromInit(key, magic, level);
    const KnownKeys& known = knownKeys();
    bool named = false;
    NamedRows(section, known.overrides).forEach([&](std::size_t row) {
        // readKey must stay on the left of the operator. With named first, the test would stop
        // short after the first key found, and the remaining keys would not be read.
        named = readKey(section, kLevelOverrideKeys[row].target, known.overrides.rows[row], level) || named;
    });
    // Reports that a key was written, not that a value changed: a level that repeats the [Init]
    // number still gives true.
    return named;
}
