#include "script/queries/PlayerStateQuery.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "player/core/Player.h"
#include "script/api/ScriptVariables.h"
#include "script/queries/StateQueries.h"
#include "script/queries/StateQueryFlow.h"
#include "world/LiveWorld.h"
#include "world/camera/Camera.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/map/Map.h"

#include <memory>

// A named namespace: the library builds in unity batches, where file-local
// names of different files must not meet.
namespace PlayerStateRows {

// What one GetPlayerState call looks at: the world, its player, and the key
// as the script wrote it (the rows that hand over to the attribute table
// pass it on unchanged).
struct PlayerQuery {
    LiveWorld& game;
    const std::shared_ptr<Player>& player;
    std::string_view key;

    Player& self() const { return *player; }
};

std::int32_t flag(bool on) { return on ? 1 : 0; }

// The effective value under the weakening percent. A pack's percent can be
// any 32-bit value, so the product is formed in 64 bits and the quotient,
// truncated toward zero, clamped to the 32-bit range.
std::int32_t weakened(std::int32_t value, const std::shared_ptr<Magic>& weakening, std::int32_t Magic::*percent)
{
    if (!weakening)
        return value;
    const std::int64_t factor = 100 - static_cast<std::int64_t>((*weakening).*percent);
    return SaturatingConversions::clampToInt32(static_cast<std::int64_t>(value) * factor / 100);
}

// The controlled character's field, 0 while the player controls nobody.
template <typename Read>
std::int32_t ofControlled(const PlayerQuery& q, Read read)
{
    const std::shared_ptr<NPC> controlled = q.self().controlledNpc();
    return controlled ? read(*controlled) : 0;
}

// The slots of the list that hold a usable magic (level 1 to 10), over the
// indices of the current list.
template <bool (MagicManager::*holds)(std::int32_t) const>
std::int32_t usableSlotCount(const PlayerQuery& q)
{
    const MagicManager* magics = q.game.magicManager();
    if (!magics)
        return 0;
    std::int32_t count = 0;
    const std::int32_t slots = magics->slotCount();
    for (std::int32_t i = 0; i < slots; ++i)
        count += (magics->*holds)(i) ? 1 : 0;
    return count;
}

std::int32_t fromAttributeTable(const PlayerQuery& q)
{
    std::int32_t value = 0;
    return StateQueries::queryNpcAttribute(q.player, q.key, value) ? value : 0;
}

using Row = AliasedStateRow<PlayerQuery, 5>;

// In the order they are compared.
constexpr Row kRows[] = {
    {{"maploaded", "ismaploaded"},
     [](const PlayerQuery& q) { return flag(q.game.map() && q.game.map()->mapData()); }},
    // The occupancy index is sized by the last committed map.
    {{"mapdatatilerows"}, [](const PlayerQuery& q) { return q.game.map() ? q.game.map()->occupancy().height() : 0; }},
    {{"level"}, [](const PlayerQuery& q) { return q.self().Level; }},
    {{"attack"},
     [](const PlayerQuery& q) {
         return weakened(q.self().effective.Attack, q.self().weakMagic, &Magic::WeakAttackPercent);
     }},
    {{"defend"},
     [](const PlayerQuery& q) {
         return weakened(q.self().effective.Defend, q.self().weakMagic, &Magic::WeakDefendPercent);
     }},
    {{"evade"}, [](const PlayerQuery& q) { return q.self().effective.Evade; }},
    {{"life"}, [](const PlayerQuery& q) { return q.self().Life; }},
    {{"thew"}, [](const PlayerQuery& q) { return q.self().Thew; }},
    {{"mana"}, [](const PlayerQuery& q) { return q.self().Mana; }},
    {{"rage"}, [](const PlayerQuery& q) { return q.self().Rage; }},
    {{"ragemax"}, [](const PlayerQuery& q) { return q.self().RageMax; }},
    {{"critchance", "realcritchance"},
     [](const PlayerQuery& q) { return SaturatingConversions::roundHalfAwayToInt32(q.self().criticalChancePercent()); }},
    {{"critdamage", "realcritdamage"}, [](const PlayerQuery& q) { return q.self().criticalDamagePercent(); }},
    {{"isrundisabled"}, [](const PlayerQuery& q) { return flag(q.self().isRunDisabled()); }},
    {{"isjumpdisabled"}, [](const PlayerQuery& q) { return flag(q.self().isJumpDisabled()); }},
    {{"isfightdisabled"}, [](const PlayerQuery& q) { return flag(!q.self().CanFight); }},
    {{"canrun"}, [](const PlayerQuery& q) { return flag(!q.self().isRunDisabled()); }},
    {{"canjump"}, [](const PlayerQuery& q) { return flag(!q.self().isJumpDisabled()); }},
    {{"canfight"}, [](const PlayerQuery& q) { return flag(q.self().CanFight); }},
    {{"canusemana"}, [](const PlayerQuery& q) { return flag(q.self().CanUseMana); }},
    {{"isinvisiblebymagic"}, [](const PlayerQuery& q) { return flag(q.self().specialStateRemaining != 0); }},
    // The low 32 bits of the 64-bit remaining time, read as signed.
    {{"invisiblemilliseconds"},
     [](const PlayerQuery& q) {
         return static_cast<std::int32_t>(static_cast<std::uint32_t>(q.self().specialStateRemaining));
     }},
    {{"isvisiblewhenattack"}, [](const PlayerQuery& q) { return flag(q.self().specialStateEndsOnAction); }},
    {{"walkisrun"}, [](const PlayerQuery& q) { return q.self().WalkIsRun; }},
    {{"isfighting", "fightstate"}, [](const PlayerQuery& q) { return flag(q.self().fighting); }},
    // "controledmagicsprite" is a spelling packs use.
    {{"iscontrollingcharacter", "hascontrolledcharacter", "controledmagicsprite", "controlledmagicsprite",
      "hascontrolledmagicsprite"},
     [](const PlayerQuery& q) { return flag(q.self().isControllingNpc()); }},
    {{"camerafollownpc", "camerahasfollownpc", "hascamerafollownpc", "camerafollowtarget"},
     [](const PlayerQuery& q) {
         const std::shared_ptr<Camera>& camera = q.game.camera();
         return flag(camera && camera->followTarget.lock() != nullptr);
     }},
    {{"controlledtargetkind"}, [](const PlayerQuery& q) { return ofControlled(q, [](NPC& c) { return c.Kind; }); }},
    {{"controlledtargetrelation", "controlledtargetrawrelation"},
     [](const PlayerQuery& q) { return ofControlled(q, [](NPC& c) { return c.Relation; }); }},
    {{"controlledtargetruntimerelation", "controlledtargeteffectiverelation"},
     [](const PlayerQuery& q) { return ofControlled(q, [](NPC& c) { return StateQueries::runtimeRelation(c); }); }},
    {{"controlledtargetmapx", "controlledtargetx"},
     [](const PlayerQuery& q) { return ofControlled(q, [](NPC& c) { return c.tileX; }); }},
    {{"controlledtargetmapy", "controlledtargety"},
     [](const PlayerQuery& q) { return ofControlled(q, [](NPC& c) { return c.tileY; }); }},
    {{"controlledtargetlevel"}, [](const PlayerQuery& q) { return ofControlled(q, [](NPC& c) { return c.Level; }); }},
    {{"bodyfunctionwell", "isnormalstate"},
     [](const PlayerQuery& q) {
         const Player& p = q.self();
         return flag(!p.frozen && !p.poisoned && !p.petrified && !p.immobilized);
     }},
    // Answered by the attribute table; "sppedupbymagicsprite" is a spelling
    // packs use.
    {{"movedbymagicsprite", "boundbymagicsprite", "sppedupbymagicsprite", "speedupbymagicsprite"},
     &fromAttributeTable},
    {{"hasactivereplacemagiclist", "isinreplacemagiclist"},
     [](const PlayerQuery& q) { return flag(q.game.magicManager() && q.game.magicManager()->replacementActive); }},
    {{"lastscriptsoundhasposition", "lastscriptsoundpositioned"},
     [](const PlayerQuery& q) { return q.game.lastScriptSound().positioned; }},
    {{"lastscriptsoundsourcetype"}, [](const PlayerQuery& q) { return q.game.lastScriptSound().sourceType; }},
    {{"lastscriptsoundmapx"}, [](const PlayerQuery& q) { return q.game.lastScriptSound().tileX; }},
    {{"lastscriptsoundmapy"}, [](const PlayerQuery& q) { return q.game.lastScriptSound().tileY; }},
    {{"lastscriptsoundoffsetx1000"}, [](const PlayerQuery& q) { return q.game.lastScriptSound().offsetXThousandths; }},
    {{"lastscriptsoundoffsety1000"}, [](const PlayerQuery& q) { return q.game.lastScriptSound().offsetYThousandths; }},
    {{"visiblemagiclistcount", "currentmagiclistcount"}, &usableSlotCount<&MagicManager::hasMagicAt>},
    // The own list (stashed while a replacement is in use), counted over the
    // current list's indices.
    {{"primarymagiclistcount"}, &usableSlotCount<&MagicManager::hasPrimaryMagicAt>},
};

}  // namespace PlayerStateRows

std::vector<std::string_view> playerStateKeys()
{
    std::vector<std::string_view> keys;
    appendAliasedKeys<PlayerStateRows::Row>(PlayerStateRows::kRows, keys);
    return keys;
}

void StateQueries::getPlayerState(LiveWorld& world, const std::string& key, const std::string& variable)
{
    // Unlike the other queries, an empty variable name is stored like any
    // other.
    const std::shared_ptr<Player> player = world.player();
    if (!player) {
        ScriptVariables::setVar(world, variable, 0);
        return;
    }
    const ScriptText::NormalisedKey normalised(key);
    const PlayerStateRows::PlayerQuery query{world, player, key};
    using PlayerStateRows::Row;
    if (const Row* row = normalised.fits() ? findAliasedRow<Row>(PlayerStateRows::kRows, normalised.view()) : nullptr) {
        ScriptVariables::setVar(world, variable, row->value(query));
        return;
    }
    ScriptVariables::setVar(world, variable, PlayerStateRows::fromAttributeTable(query));
}

std::int32_t StateQueries::getPlayerStat(LiveWorld& world, const std::string& key)
{
    getPlayerState(world, key, kPlayerStatVariable);
    return ScriptVariables::getVar(world, kPlayerStatVariable);
}
