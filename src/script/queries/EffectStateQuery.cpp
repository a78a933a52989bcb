/*
 * Answers a script's question about the world's effects with one 32-bit integer. The filter
 * selects effects by file, and the normalised key selects a row, whose function computes the
 * number, from one of three tables. The tables are tried in a fixed order: counts over the whole
 * list, which also work on an empty one, then fields of the first projectile, then fields of the
 * first effect. The collected list shares ownership of its effects during the query, so the plain
 * pointers taken from it stay valid. Nothing is cached between queries.
 */
#include "script/queries/EffectStateQuery.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "npc/core/NPC.h"
#include "script/queries/StateQueries.h"
#include "script/queries/StateQueryFlow.h"
#include "world/LiveWorld.h"
#include "world/geometry/SaturatingConversions.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

namespace {

using QueriedEffects = std::vector<std::shared_ptr<Effect>>;

// The phases the tables ask about. The result word is the element's flags
// word; only its exhausted bit is tested.
bool isHiddenEffect(const Effect& e) { return e.Doing == 2; }
bool isExhaustedEffect(const Effect& e) { return (e.flags & Effect::kFinishedState) != 0; }
// Active is defined by exclusion: every Doing except 2 qualifies, so an effect with Doing 1 still
// counts until it is vanishing or exhausted.
bool isActiveEffect(const Effect& e) { return !isHiddenEffect(e) && !e.Vanishing && !isExhaustedEffect(e); }
// Narrower than active, since only Doing 0 and 4 pass. The throwingcount row tests Doing 4 without
// looking at Vanishing, so a vanishing throw appears there but not in projectilecount.
bool isProjectileEffect(const Effect& e) { return isActiveEffect(e) && (e.Doing == 0 || e.Doing == 4); }
// Looks only at the target and the exhausted bit, so a hidden or vanishing effect still passes
// while its target exists. The lock gives null once the character has been destroyed.
bool isParasiticEffect(const Effect& e) { return e.ParasiticTarget.lock() != nullptr && !isExhaustedEffect(e); }

std::int32_t effectFlag(bool on) { return on ? 1 : 0; }
// Keeps the low 32 bits instead of clamping: 4294967297 answers 1 and 2147483648 answers
// -2147483648. A millisecond counter therefore reads as negative after about 24.8 days.
std::int32_t effectLow32(std::uint64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }
// Single offsets and the offset length share this one conversion, so all pixel answers round
// alike.
std::int32_t roundedPixels(float value) { return SaturatingConversions::roundHalfAwayToInt32(value); }
std::int32_t effectOffsetLength(const Effect& e)
{
    // The length is taken from the unrounded offsets and rounded once at the end. Offsets of 1.4
    // and 1.4 give about 1.98 and answer 2; rounding each offset first would give 1.41 and answer
    // 1.
    return roundedPixels(std::sqrt(e.offsetX * e.offsetX + e.offsetY * e.offsetY));
}

template <typename Test>
std::int32_t countEffectsWhere(const QueriedEffects& effects, Test test)
{
    // The null check has to come before the test, which receives the dereferenced entry. Lists
    // from collectEffects hold no empty entries, but the public counters below also accept lists
    // that do.
    const auto count = std::count_if(effects.begin(), effects.end(),
                                     [&](const std::shared_ptr<Effect>& e) { return e && test(*e); });
    return static_cast<std::int32_t>(count);
}

// The character that launched the effect, when its user is one.
const NPC* effectUserCharacter(const Effect& e) { return dynamic_cast<const NPC*>(e.User.get()); }
std::int32_t effectUserIsPlayer(const Effect& e)
{
    // The cast gives null both for a missing user and for a user that is not an NPC, so one check
    // covers both and either case answers 0.
    const NPC* user = effectUserCharacter(e);
    return effectFlag(user && user->Kind == 2);
}

// Alive is stricter than existing: a summoned character that is still in memory but in its death
// action or hidden answers false.
bool summonedCharacterAlive(const Effect& e)
{
    // The lock keeps the character in existence across the two calls that follow; an expired
    // reference gives null and ends the test.
    const std::shared_ptr<NPC> summoned = e.summonedNpc.lock();
    return summoned && !summoned->isInDeathAction() && !summoned->isHidden();
}

using CountRow = AliasedStateRow<QueriedEffects, 3>;
using EffectRow = AliasedStateRow<Effect, 3>;

// Over the whole collection.
constexpr CountRow kCountRows[] = {
    {{"count", "totalcount"}, [](const QueriedEffects& l) { return static_cast<std::int32_t>(l.size()); }},
    {{"exists"}, [](const QueriedEffects& l) { return effectFlag(!l.empty()); }},
    {{"activecount", "livecount", "visibleactivecount"}, [](const QueriedEffects& l) { return countEffectsWhere(l, isActiveEffect); }},
    {{"projectilecount", "activeprojectilecount", "flyingcount"},
     [](const QueriedEffects& l) { return countEffectsWhere(l, isProjectileEffect); }},
    {{"solidobstaclecount", "activesolidobstaclecount", "solidcount"},
     [](const QueriedEffects& l) { return countSolidObstacleEffects(l); }},
    {{"hassolidobstacle", "anysolidobstacle", "issolidobstacleactive"},
     [](const QueriedEffects& l) { return effectFlag(countSolidObstacleEffects(l) > 0); }},
    {{"rangespeedupactivecount", "rangespeedupcount"}, [](const QueriedEffects& l) { return countRangeSpeedUpEffects(l); }},
    {{"hasrangespeedup", "rangespeedupactive"},
     [](const QueriedEffects& l) { return effectFlag(countRangeSpeedUpEffects(l) > 0); }},
    {{"parasiticactivecount", "activeparasiticcount"},
     [](const QueriedEffects& l) { return countActiveParasiticEffects(l); }},
    {{"hasactiveparasitic", "anyactiveparasitic"},
     [](const QueriedEffects& l) { return effectFlag(countActiveParasiticEffects(l) > 0); }},
    {{"candiscardoppositemagiccount", "canbediscardedbyoppositemagiccount"},
     [](const QueriedEffects& l) { return countEffectsWhere(l, [](const Effect& e) { return e.isDiscardable(); }); }},
    {{"canexchangeuserbyoppositemagiccount", "canexchangeusercount"},
     [](const QueriedEffects& l) { return countEffectsWhere(l, [](const Effect& e) { return e.isExchangeable(); }); }},
    // A vanishing throw still counts; an exhausted one does not.
    {{"throwingcount"},
     [](const QueriedEffects& l) { return countEffectsWhere(l, [](const Effect& e) { return e.Doing == 4 && !isExhaustedEffect(e); }); }},
    {{"explodingcount"},
     [](const QueriedEffects& l) { return countEffectsWhere(l, [](const Effect& e) { return e.Doing == 1 && !isExhaustedEffect(e); }); }},
    {{"hidingcount"}, [](const QueriedEffects& l) { return countEffectsWhere(l, isHiddenEffect); }},
    {{"lifeexhaustcount"}, [](const QueriedEffects& l) { return countEffectsWhere(l, isExhaustedEffect); }},
};

// Fields of the first projectile.
constexpr EffectRow kProjectileRows[] = {
    {{"activeprojectilemapx", "projectilemapx"}, [](const Effect& e) { return e.tileX; }},
    {{"activeprojectilemapy", "projectilemapy"}, [](const Effect& e) { return e.tileY; }},
    {{"activeprojectileoffsetx", "projectileoffsetx"}, [](const Effect& e) { return roundedPixels(e.offsetX); }},
    {{"activeprojectileoffsety", "projectileoffsety"}, [](const Effect& e) { return roundedPixels(e.offsetY); }},
    {{"activeprojectileoffsetlength", "projectileoffsetlength"}, [](const Effect& e) { return effectOffsetLength(e); }},
    {{"activeprojectiledirection", "projectiledirection"}, [](const Effect& e) { return e.direction; }},
    {{"activeprojectileflyingdirectionx", "projectileflyingdirectionx", "activeprojectileflyx"},
     [](const Effect& e) { return e.directionVectorX; }},
    {{"activeprojectileflyingdirectiony", "projectileflyingdirectiony", "activeprojectileflyy"},
     [](const Effect& e) { return e.directionVectorY; }},
    {{"activeprojectilespeed", "projectilespeed"}, [](const Effect& e) { return e.speed; }},
    {{"activeprojectilelauncherkind", "projectilelauncherkind"}, [](const Effect& e) { return e.Launcher; }},
    {{"activeprojectileuserisplayer", "projectileuserisplayer"}, [](const Effect& e) { return effectUserIsPlayer(e); }},
    {{"activeprojectilecanexchangeuser", "projectilecanexchangeuser"},
     [](const Effect& e) { return effectFlag(e.isExchangeable()); }},
    {{"activeprojectilecanbediscarded", "projectilecanbediscarded"},
     [](const Effect& e) { return effectFlag(e.isDiscardable()); }},
    {{"activeprojectilepassthroughhitcount", "activeprojectilepassthroughhits", "projectilepassthroughhitcount"},
     [](const Effect& e) { return countLiveReferences(e.PassThroughHitTarget); }},
};

// Fields of the first effect (the first active one, else the first).
constexpr EffectRow kFirstEffectRows[] = {
    {{"doing", "firstdoing"}, [](const Effect& e) { return e.Doing; }},
    {{"result", "firstresult"}, [](const Effect& e) { return static_cast<std::int32_t>(e.flags); }},
    {{"isprojectile", "firstisprojectile"}, [](const Effect& e) { return effectFlag(isProjectileEffect(e)); }},
    {{"ishiding", "firstishiding"}, [](const Effect& e) { return effectFlag(isHiddenEffect(e)); }},
    {{"islifeexhausted", "firstislifeexhausted"}, [](const Effect& e) { return effectFlag(isExhaustedEffect(e)); }},
    {{"vanishing", "isvanishing"}, [](const Effect& e) { return effectFlag(e.Vanishing); }},
    {{"passthroughhitcount", "firstpassthroughhitcount", "passthroughhits"},
     [](const Effect& e) { return countLiveReferences(e.PassThroughHitTarget); }},
    {{"mapx", "x", "firstmapx"}, [](const Effect& e) { return e.tileX; }},
    {{"mapy", "y", "firstmapy"}, [](const Effect& e) { return e.tileY; }},
    {{"offsetx", "firstoffsetx"}, [](const Effect& e) { return roundedPixels(e.offsetX); }},
    {{"offsety", "firstoffsety"}, [](const Effect& e) { return roundedPixels(e.offsetY); }},
    {{"offsetlength", "firstoffsetlength"}, [](const Effect& e) { return effectOffsetLength(e); }},
    {{"direction", "dir"}, [](const Effect& e) { return e.direction; }},
    {{"flyingdirectionx", "flyx"}, [](const Effect& e) { return e.directionVectorX; }},
    {{"flyingdirectiony", "flyy"}, [](const Effect& e) { return e.directionVectorY; }},
    {{"speed"}, [](const Effect& e) { return e.speed; }},
    {{"launcherkind", "launcher"}, [](const Effect& e) { return e.Launcher; }},
    {{"userisplayer", "ownerisplayer", "casterisplayer"}, [](const Effect& e) { return effectUserIsPlayer(e); }},
    {{"userkind", "ownerkind", "casterkind"},
     [](const Effect& e) {
         const NPC* user = effectUserCharacter(e);
         // Here -1 means that no character launched the effect, which keeps that case apart from a
         // character whose Kind is 0. The userisplayer row makes no such difference and answers 0
         // for both.
         return user ? user->Kind : -1;
     }},
    {{"carryuseractive", "iscarryinguser"}, [](const Effect& e) { return effectFlag(e.CarryUserActive); }},
    {{"attachednpccount", "attachedcount"}, [](const Effect& e) { return e.heldCharacterCount(); }},
    {{"movedattachednpccount", "attachednpcmovedcount"}, [](const Effect& e) { return e.movedAttachedCount(); }},
    {{"hasattachednpc", "hasattachednpcs"}, [](const Effect& e) { return effectFlag(e.holdsAnyCharacter()); }},
    {{"hasmovedattachednpc", "attachednpcmoved"}, [](const Effect& e) { return effectFlag(e.hasMovedAttached()); }},
    {{"hasstickytarget", "stickytargetattached", "isstickyattached"},
     [](const Effect& e) { return effectFlag(e.hasLiveStickyTarget()); }},
    {{"firstissolidobstacle", "issolidobstacle"}, [](const Effect& e) { return effectFlag(e.solidValue().inForce); }},
    {{"firstcanbediscardedbyoppositemagic", "canbediscardedbyoppositemagic", "candiscardoppositemagic"},
     [](const Effect& e) { return effectFlag(e.isDiscardable()); }},
    {{"firstcanexchangeuserbyoppositemagic", "canexchangeuserbyoppositemagic", "canexchangeuser"},
     [](const Effect& e) { return effectFlag(e.isExchangeable()); }},
    {{"firstisrangespeedupactive", "israngespeedupactive"},
     [](const Effect& e) { return effectFlag(e.rangeSpeedUpPercent().inForce); }},
    {{"firsthasparasitictarget", "hasparasitictarget", "isparasiticactive"},
     [](const Effect& e) { return effectFlag(isParasiticEffect(e)); }},
    {{"parasitictotaleffect", "firstparasitictotaleffect"}, [](const Effect& e) { return e.ParasiticTotalEffect; }},
    {{"parasiticelapsedmilliseconds", "firstparasiticelapsedmilliseconds"},
     [](const Effect& e) { return effectLow32(e.ParasiticElapsedMilliseconds); }},
    {{"summonednpcalive", "hassummonednpc"}, [](const Effect& e) { return effectFlag(summonedCharacterAlive(e)); }},
    {{"transportfinished"}, [](const Effect& e) { return effectFlag(e.transportFinished); }},
    {{"controlfinished"}, [](const Effect& e) { return effectFlag(e.controlFinished); }},
};

// The filter's wanted file; every effect passes an empty one, "*" or "all".
class EffectFilter {
public:
    // The initialisers run in the order the members are declared, not in the order written here.
    // path_ must stay declared first, because all_ is computed from it and baseName_ is a view
    // into it.
    explicit EffectFilter(std::string_view text)
        : path_(ScriptText::normaliseResourcePath(text)),
          all_(path_.empty() || path_ == "*" || path_ == "all"),
          baseName_(ScriptText::pathBaseName(path_))
    {
    }

    // The effect's own file, or failing that its magic's.
    bool passes(const Effect& effect) const
    {
        // all_ is tested first, so an open filter compares no paths. Otherwise a match on either
        // file is enough, and the magic's file is compared only when the effect's own does not
        // match.
        return all_ || ScriptText::resourcePathMatches(effect.FileName, path_, baseName_)
               || ScriptText::resourcePathMatches(effect.magic.fileName, path_, baseName_);
    }

private:
    // Owns the characters that baseName_ refers to, so it must not change after construction. A
    // copied filter would hold a view into the path of the original.
    std::string path_;
    bool all_;
    std::string_view baseName_;  // into path_
};

// The effects of the world that pass the filter, in the manager's order,
// each held until the query returns.
QueriedEffects collectEffects(const LiveWorld& game, std::string_view filter)
{
    QueriedEffects collected;
    const std::shared_ptr<EffectManager>& manager = game.effectManager();
    // Without a manager the list is empty, which queryEffects treats like a filter that matched
    // nothing.
    if (!manager)
        return collected;
    const EffectFilter wanted(filter);
    for (const std::shared_ptr<Effect>& effect : manager->effects()) {
        // Dropping empty entries here is what lets firstEffectOf and firstProjectileOf dereference
        // without a check, and lets the count row use the plain list size.
        if (effect && wanted.passes(*effect))
            collected.push_back(effect);
    }
    return collected;
}

// Returns a borrowed pointer that is valid only while the list holds the effect. The entries must
// not be empty.
const Effect* firstEffectOf(const QueriedEffects& effects)
{
    for (const std::shared_ptr<Effect>& e : effects) {
        if (isActiveEffect(*e))
            return e.get();
    }
    // With no active effect the front one answers, so keys such as vanishing or islifeexhausted
    // can still report on an effect that is ending. Null means that the list itself is empty.
    return effects.empty() ? nullptr : effects.front().get();
}

// Unlike firstEffectOf this has no fallback: without a projectile it gives null, even when other
// effects exist. The two can pick different effects: with active effects of Doing 1 and then Doing
// 0, speed reads the first and projectilespeed the second.
const Effect* firstProjectileOf(const QueriedEffects& effects)
{
    for (const std::shared_ptr<Effect>& e : effects) {
        if (isProjectileEffect(*e))
            return e.get();
    }
    return nullptr;
}

}  // namespace

std::int32_t countSolidObstacleEffects(const std::vector<std::shared_ptr<Effect>>& effects)
{
    return countEffectsWhere(effects, [](const Effect& e) { return e.solidValue().inForce; });
}

// Only the inForce part decides; the percentage itself plays no role in the count.
std::int32_t countRangeSpeedUpEffects(const std::vector<std::shared_ptr<Effect>>& effects)
{
    return countEffectsWhere(effects, [](const Effect& e) { return e.rangeSpeedUpPercent().inForce; });
}

std::int32_t countActiveParasiticEffects(const std::vector<std::shared_ptr<Effect>>& effects)
{
    // The predicate takes the shared pointer itself and rejects empty entries, so this count needs
    // no countEffectsWhere.
    const auto count = std::count_if(effects.begin(), effects.end(), hasActiveParasiticTarget);
    return static_cast<std::int32_t>(count);
}

std::int32_t countLiveReferences(const std::vector<std::weak_ptr<NPC>>& references)
{
    // Entries are counted, not distinct characters: one listed twice counts twice. Existing is
    // enough, so a character in its death action still counts as long as the object remains.
    const auto count = std::count_if(references.begin(), references.end(),
                                     [](const std::weak_ptr<NPC>& entry) { return entry.lock() != nullptr; });
    return static_cast<std::int32_t>(count);
}

bool hasActiveParasiticTarget(const std::shared_ptr<Effect>& effect)
{
    return effect && isParasiticEffect(*effect);
}

std::vector<std::string_view> effectStateKeys()
{
    std::vector<std::string_view> keys;
    // The order matches the lookup order in queryEffects. A new table has to be added in both
    // places, or its keys would be answered but not listed, or the reverse.
    appendAliasedKeys<CountRow>(kCountRows, keys);
    appendAliasedKeys<EffectRow>(kProjectileRows, keys);
    appendAliasedKeys<EffectRow>(kFirstEffectRows, keys);
    return keys;
}

// Returns whether the key was answered; on false, out is left untouched. True does not prove that
// the key exists, because an empty selection answers 0 for any key that fits and is not a count.
bool StateQueries::queryEffects(LiveWorld& world, const std::string& filter, const std::string& key, std::int32_t& out)
{
    const QueriedEffects effects = collectEffects(world, filter);
    const ScriptText::NormalisedKey normalised(key);
    if (!normalised.fits())
        return false;
    // Counts come before the check for an empty list because they have a real answer there: count
    // and exists both give 0 through their own rows.
    if (const CountRow* row = findAliasedRow<CountRow>(kCountRows, normalised.view())) {
        out = row->value(effects);
        return true;
    }
    // Without effects every other key answers 0.
    const Effect* first = firstEffectOf(effects);
    if (!first) {
        out = 0;
        return true;
    }
    if (const EffectRow* row = findAliasedRow<EffectRow>(kProjectileRows, normalised.view())) {
        // A known projectile key with no projectile in the list answers 0 and returns true, so it
        // never falls through to the first effect's rows.
        const Effect* projectile = firstProjectileOf(effects);
        out = projectile ? row->value(*projectile) : 0;
        return true;
    }
    if (const EffectRow* row = findAliasedRow<EffectRow>(kFirstEffectRows, normalised.view())) {
        out = row->value(*first);
        return true;
    }
    // Reached only when effects were found and none of the three tables has the key.
    return false;
}

void StateQueries::getEffectState(LiveWorld& world, const std::string& filter, const std::string& key,
                                  const std::string& variable)
{
    runStateQuery(world, variable, [&]() -> std::int32_t {
        std::int32_t value = 0;
        // An unanswered key becomes 0 here, so a script cannot tell it from a genuine 0. Callers
        // that need the difference have to use queryEffects.
        return queryEffects(world, filter, key, value) ? value : 0;
    });
}
