#pragma once

#include "platform/text/SharedText.h"

#include <cstdint>
#include <memory>
#include <string>

class Magic;

// The per-level records of a magic definition. Index 0 holds the [Init]
// values, indices 1..10 those of [Level1]..[Level10]; a definition always
// carries all eleven records of both kinds. Field names are the INI keys.
// Their names are shared texts: an effect that changes a record copies all
// eleven records of its magic, and most levels repeat the names of [Init].

// The linked magics of one level and the values that go with them. Levels
// 1..10 take the [Init] value for every key their section does not name.
struct MagicLevelLinks {
    // What a flying effect looks at every frame comes first: the magics
    // loaded from MagicWhenNewPos and FlyMagic (null when the name is empty
    // or its file did not load) and the fly magic's interval.
    std::shared_ptr<Magic> magicWhenNewPos;
    std::shared_ptr<Magic> flyMagic;
    std::int64_t FlyInterval = 0;

    SharedText AttackFile;
    SharedText FlyMagic;
    SharedText ParasiticMagic;
    SharedText RandMagicFile;
    SharedText SecondMagicFile;
    SharedText MagicWhenNewPos;
    SharedText MagicToUseWhenKillEnemy;
    SharedText BounceFlyEndMagic;
    SharedText ChangeMagic;
    SharedText JumpEndMagic;
    std::int32_t Parasitic = 0;
    std::int64_t ParasiticInterval = 1000;
    std::int32_t ParasiticMaxEffect = 0;
    std::int32_t RandMagicProbability = 0;
    std::int64_t SecondMagicDelay = 0;
    std::int32_t MagicDirectionWhenKillEnemy = 0;
    std::int32_t BounceFly = 0;
    std::int32_t BounceFlySpeed = 32;
    std::int32_t BounceFlyEndHurt = 0;
    std::int32_t BounceFlyTouchHurt = 0;
    std::int32_t MagicDirectionWhenBounceFlyEnd = 0;
    std::int32_t JumpToTarget = 0;
    std::int32_t JumpMoveSpeed = 32;
    std::int32_t HitCountToChangeMagic = 0;
    std::int32_t HitCountFlyRadius = 0;
    std::int32_t HitCountFlyAngleSpeed = 0;

    // The other magics loaded from the names above, in the same order; null
    // when the name is empty or its file did not load.
    std::shared_ptr<Magic> attackMagic;
    std::shared_ptr<Magic> parasiticMagic;
    std::shared_ptr<Magic> randMagic;
    std::shared_ptr<Magic> secondMagic;
    std::shared_ptr<Magic> magicToUseWhenKillEnemy;
    std::shared_ptr<Magic> bounceFlyEndMagic;
    std::shared_ptr<Magic> changeMagic;
    std::shared_ptr<Magic> jumpEndMagic;
};

// The values of one level. Most inherit from the level below; the twenty
// from KeepMilliseconds to SpecialKind9ReplaceFlyIni2 are the definition-wide
// values a level may override.
struct MagicLevelData {
    // A heal on the caster (MoveKind 13, SpecialKind 1, Effect not
    // negative) that the profile shares with the allied partners.
    bool sharesWithPartners() const;

    // First, the values a live effect reads every frame (its movement
    // and special kind, its speed, its light and blending, its life and
    // wait frames).
    std::int32_t MoveKind = 1;  // the launch pattern, stored as written
    std::int32_t SpecialKind = 0;
    std::int32_t Speed = 0;
    std::int32_t FlyingLum = 0;
    std::int32_t VanishLum = 0;
    std::int32_t AlphaBlend = 0;
    std::int32_t LifeFrame = 0;
    std::int32_t WaitFrame = 0;

    // Some level section of this magic names one of the twenty override
    // keys; the same value in all eleven records.
    bool hasLevelOverrides = false;
    std::int32_t KeepMilliseconds = 0;
    SharedText NpcFile;
    SharedText NpcIni;
    std::int32_t MaxCount = 0;
    std::int32_t MaxLevel = 0;
    std::int64_t DisableMoveMilliseconds = 0;
    std::int64_t DisableSkillMilliseconds = 0;
    std::int64_t BlindMilliseconds = 0;
    std::int64_t WeakMilliseconds = 0;
    std::int32_t WeakAttackPercent = 0;
    std::int32_t WeakDefendPercent = 0;
    std::int64_t MorphMilliseconds = 0;
    std::int64_t ChangeToFriendMilliseconds = 0;
    std::int32_t AttackAddPercent = 0;
    std::int32_t DefendAddPercent = 0;
    std::int32_t EvadeAddPercent = 0;
    std::int32_t SpeedAddPercent = 0;
    SharedText ReplaceMagic;
    SharedText SpecialKind9ReplaceFlyIni;
    SharedText SpecialKind9ReplaceFlyIni2;

    std::int32_t Effect = 0;
    std::int32_t EffectExt = 0;
    std::int32_t Effect2 = 0;
    std::int32_t Effect3 = 0;
    std::int32_t EffectMana = 0;
    std::int32_t LifeMax = 0;
    std::int32_t ThewMax = 0;
    std::int32_t ManaMax = 0;
    std::int32_t Attack = 0;
    std::int32_t Attack2 = 0;
    std::int32_t Attack3 = 0;
    std::int32_t Defend = 0;
    std::int32_t Defend2 = 0;
    std::int32_t Defend3 = 0;
    std::int32_t Evade = 0;
    std::int32_t JumpRadius = 0;
    std::int32_t AddThewRestorePercent = 0;
    std::int32_t AddManaRestorePercent = 0;
    std::int32_t AddLifeRestorePercent = 0;
    std::int32_t RangeAddLife = 0;
    std::int32_t RangeAddMana = 0;
    std::int32_t RangeAddThew = 0;
    std::int64_t RangeFreeze = 0;
    std::int64_t RangePoison = 0;
    std::int64_t RangePetrify = 0;
    std::int32_t RangeDamage = 0;
    std::int32_t LeapTimes = 0;
    std::int32_t LeapFrame = 0;
    std::int32_t EffectReducePercentage = 0;
    std::int32_t LifeCost = 0;
    std::int32_t ThewCost = 0;
    std::int32_t ManaCost = 0;
    std::int32_t RageCost = 0;
    // The rage keys count only where a section names them (the rage system
    // tells an absent cost from a cost of 0): given in this level's section
    // or in an earlier one.
    bool hasRageCost = false;
    std::int32_t CritChanceAddValue = 0;
    bool hasCritChanceAddValue = false;
    std::int32_t CritDamageAddPercent = 0;
    bool hasCritDamageAddPercent = false;
    std::int32_t LevelupExp = 0;
    std::int32_t Count = 0;
    std::int32_t RangeAddRage = 0;
    bool hasRangeAddRage = false;
    std::int32_t SpecialKindValue = 0;
    std::int64_t SpecialKindMilliSeconds = 0;  // never negative
    std::int32_t Region = 0;
    std::int32_t AttackRadius = 0;
};
