// The per-level lookups of a definition that launches and effects share.
#include "magic/definition/Magic.h"

#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <utility>

namespace {

// Keeps the lookups below on records 1 to 10: level 0 reads record 1, level 12 reads record 10.
int clampLevel(int level)
{
    return std::clamp(level, 1, 10);
}

}  // namespace

bool MagicLevelData::sharesWithPartners() const
{
    const LiveWorld* world = LiveWorld::current();
    const Global* global = world ? world->global() : nullptr;
    // An Effect of 0 still shares, a negative one does not. Without a world or its global state
    // nothing is shared.
    return global && global->sharePartnerDrugEffects && MoveKind == 13 && SpecialKind == 1 && Effect >= 0;
}

bool Magic::beginsAtUser(const Magic& magic)
{
    return magic.BeginAtUser > 0 || magic.BeginAtUserAddDirectionOffset > 0;
}

// A level outside 1 to 10 is refused here, not clamped as in the other lookups, so level 0 is
// never a self magic.
bool Magic::isSelfSpecialKindLevel(const Magic& magic, int level)
{
    if (level < 1 || level > 10)
        return false;
    const MagicLevelData& data = magic.levels[static_cast<std::size_t>(level)];
    // A level shared with partners reaches beyond the user and does not count: with sharing on,
    // SpecialKind 1 with Effect 5 gives false, while SpecialKind 2 still gives true.
    return data.MoveKind == 13 && data.SpecialKind >= 1 && data.SpecialKind <= 9 && !data.sharesWithPartners();
}

// The reference points into `magic`, so it must not outlive that definition; the same goes for
// explodeMagicFileForLevel.
const MagicLevelLinks& Magic::levelRecord(const Magic& magic, int level)
{
    return magic.links[static_cast<std::size_t>(clampLevel(level))];
}

const std::string& Magic::explodeMagicFileForLevel(const Magic& magic, int level)
{
    return magic.explodeMagicFileByLevel[static_cast<std::size_t>(clampLevel(level))];
}

std::shared_ptr<Magic> Magic::explodeMagicForLevel(const Magic& magic, int level)
{
    return magic.explodeMagicByLevel[static_cast<std::size_t>(clampLevel(level))];
}

std::int32_t Magic::keepMillisecondsForLevel(const Magic& magic, int level)
{
    const MagicLevelData& data = magic.levels[static_cast<std::size_t>(clampLevel(level))];
    // The flag decides, not the value: a level with overrides and KeepMilliseconds 0 gives 0, not
    // the definition's time.
    return data.hasLevelOverrides ? data.KeepMilliseconds : magic.KeepMilliseconds;
}

std::int64_t Magic::specialKindMillisecondsForLevel(const Magic& magic, int level)
{
    const int l = clampLevel(level);
    const std::int64_t milliseconds = magic.levels[static_cast<std::size_t>(l)].SpecialKindMilliSeconds;
    // Zero means "not set" and gives one second more than the level: level 3 lasts 4000 ms, level
    // 10 lasts 11000 ms. The clamped level is used, so level 0 gives 2000 ms.
    return milliseconds != 0 ? milliseconds : std::int64_t{l + 1} * 1000;
}

// Writes over the definition's own fields, so it belongs on a copy made for one level; on a shared
// definition the values of that level would stay for every other user of it.
void Magic::applyLevelOverrides(Magic& magic, int level)
{
    const MagicLevelData& data = std::as_const(magic.levels)[static_cast<std::size_t>(clampLevel(level))];
    if (!data.hasLevelOverrides)
        return;
    // The copy is wholesale: zeros and empty names in the record replace the definition's values
    // too.
    magic.KeepMilliseconds = data.KeepMilliseconds;
    magic.NpcFile = data.NpcFile;
    magic.NpcIni = data.NpcIni;
    magic.MaxCount = data.MaxCount;
    magic.MaxLevel = data.MaxLevel;
    magic.DisableMoveMilliseconds = data.DisableMoveMilliseconds;
    magic.DisableSkillMilliseconds = data.DisableSkillMilliseconds;
    magic.BlindMilliseconds = data.BlindMilliseconds;
    magic.WeakMilliseconds = data.WeakMilliseconds;
    magic.WeakAttackPercent = data.WeakAttackPercent;
    magic.WeakDefendPercent = data.WeakDefendPercent;
    magic.MorphMilliseconds = data.MorphMilliseconds;
    magic.ChangeToFriendMilliseconds = data.ChangeToFriendMilliseconds;
    magic.AttackAddPercent = data.AttackAddPercent;
    magic.DefendAddPercent = data.DefendAddPercent;
    magic.EvadeAddPercent = data.EvadeAddPercent;
    magic.SpeedAddPercent = data.SpeedAddPercent;
    magic.ReplaceMagic = data.ReplaceMagic;
    magic.SpecialKind9ReplaceFlyIni = data.SpecialKind9ReplaceFlyIni;
    magic.SpecialKind9ReplaceFlyIni2 = data.SpecialKind9ReplaceFlyIni2;
}

// The level's MoveKind is asked first and can settle the answer both ways; the start and body
// options count only for the kinds left open. BeginAtMouse on a MoveKind 13 level therefore still
// gives false.
bool Magic::targetsTile(const Magic& magic, int level)
{
    const MagicLevelData& data = magic.levels[static_cast<std::size_t>(clampLevel(level))];
    switch (data.MoveKind) {
    case 13:
    case 15:
    case 23:
        return false;
    case 1:
    case 9:
    case 20:
    case 21:
    case 22:
        return true;
    case 11:
    case 999:
        // Other regions are not a "no": they go on to the general options below.
        if (data.Region == 1 || data.Region == 6)
            return true;
        break;
    default:
        break;
    }
    if (magic.BeginAtMouse > 0 || magic.MeteorMove > 0 || magic.BodyRadius > 0 || magic.ReviveBodyRadius > 0)
        return true;
    return magic.links[static_cast<std::size_t>(clampLevel(level))].JumpToTarget > 0;
}
