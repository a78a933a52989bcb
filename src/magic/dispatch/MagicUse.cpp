// Magic::use: which magic runs with which value, the options that reshape
// a launch, and the hand-over to the launcher of the level's MoveKind.
#include "MagicUse.h"

#include "effects/EffectManager.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "magic/launch/CasterRules.h"
#include "magic/launch/LaunchGeometry.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "player/partners/PartnerManager.h"
#include "world/LiveWorld.h"
#include "world/element/GameElement.h"
#include "world/geometry/MapGeometry.h"
#include "world/geometry/SaturatingConversions.h"

#include <algorithm>
#include <utility>

namespace {

// A launch reaches at most this many single steps from its origin.
constexpr std::int32_t kMaxLaunchSteps = 20;

// The level's EffectExt on top, then the caster's magic-effect bonus.
std::int32_t launchValue(const std::shared_ptr<Magic>& magic, const std::shared_ptr<GameElement>& bonusUser,
                         std::int32_t base, const MagicLevelData& data)
{
    // The sum is made in 64 bits and then clamped: a base of 2147483647 with an EffectExt of 10
    // stays at 2147483647 instead of overflowing.
    const std::int32_t sum = SaturatingConversions::clampToInt32(std::int64_t{base} + data.EffectExt);
    return Magic::applyEffectBonusForUser(bonusUser, magic.get(), sum);
}

// A character that has hit often enough with the magic casts the level's
// ChangeMagic instead, when the chain admits it.
void switchToChangeMagic(MagicUseRequest& request, std::int32_t& effectValue)
{
    const auto npc = std::dynamic_pointer_cast<NPC>(request.user);
    const MagicLevelLinks& links = request.levelLinks();
    const std::shared_ptr<Magic>& chosen = links.changeMagic;
    // A count of 0 or less turns the option off, and a magic never changes into itself. These
    // tests come before the chain is entered, because a context created for a change that does not
    // happen would still use up budget.
    if (!npc || links.HitCountToChangeMagic <= 0 || !chosen || !chosen->loaded ||
        !npc->isMagicHitCountReached(*request.magic, request.level) || chosen == request.magic)
        return;
    std::shared_ptr<MagicDispatchContext> child = enterRuntimeLinkedMagic(request.context, chosen, "ChangeMagic");
    if (!child)
        return;
    // The orbit belongs to the old magic, so it is dissolved before request.magic is replaced.
    npc->dissolveHitCountOrbit(*request.magic);
    request.magic = chosen;
    request.context = std::move(child);
    // The value is worked out again for the new magic, with the old value passed in. It goes back
    // to Magic::use through the reference, and only there are EffectExt and the bonus applied, so
    // both come from the new magic.
    effectValue = Magic::effectValueForUser(request.magic.get(), request.user, request.level, effectValue);
}

// The MoveKinds whose destination clampRange leaves alone, however far off it is.
bool keepsDestination(std::int32_t moveKind)
{
    return moveKind == 13 || moveKind == 15 || moveKind == 23;
}

// A destination too far away is brought in along the greedy walk.
void clampRange(MagicUseRequest& request)
{
    if (keepsDestination(request.levelData().MoveKind) ||
        tileStepDistance(request.origin, request.destination) <= kMaxLaunchSteps)
        return;
    // The direction is taken afresh from each tile reached. For a destination 30 steps away the
    // walk stops after 20 and the tile reached becomes the destination; one at 20 steps or fewer
    // never gets here. Testing for arrival also avoids asking for the direction from a tile to
    // itself.
    TileCoord at = request.origin;
    for (std::int32_t step = 0; step < kMaxLaunchSteps && at != request.destination; ++step)
        at = neighborTile(at, directionBetweenTiles(at, request.destination));
    request.destination = at;
}

void applyStartPosition(MagicUseRequest& request)
{
    const Magic& magic = *request.magic;
    BeginPositionFlags flags;
    flags.beginAtMouse = magic.BeginAtMouse > 0;
    flags.beginAtUser = magic.BeginAtUser > 0;
    flags.beginAtUserAddDirectionOffset = magic.BeginAtUserAddDirectionOffset > 0;
    flags.beginAtUserAddUserDirectionOffset = magic.BeginAtUserAddUserDirectionOffset > 0;
    // Two equal tiles have no direction between them, so both directions fall back to 0.
    const bool same = request.origin == request.destination;
    const int toOrigin = same ? 0 : directionBetweenTiles(request.destination, request.origin);
    const int toDestination = same ? 0 : directionBetweenTiles(request.origin, request.destination);
    const int userDir = request.user ? request.user->direction % 8 : 0;
    // Origin and destination are handed over to be adjusted in the request itself, so what follows
    // in Magic::use works with the shifted tiles.
    applyBeginPosition(flags, toOrigin, toDestination, userDir, request.origin, request.destination);
}

// A heal the player casts on itself is shared with the allied partners
// when the profile says so.
void shareWithPartners(const MagicUseRequest& request, std::int32_t value)
{
    const LiveWorld* world = LiveWorld::current();
    // Only a cast whose user is the world's player object goes on; any other caster's heal stays
    // with that caster.
    if (!world || !world->player() || request.user != world->player() || !world->partnerManager())
        return;
    for (const std::shared_ptr<NPC>& partner : world->partnerManager()->partners()) {
        if (partner && partner->isAlliedActivePartner() && !partner->isHiddenByCarrier())
            partner->changeLife(value);
    }
}

// MoveKind 13: the magic acts on its caster. The player may cast a self
// magic through a companion that can act for it.
EffectList launchOnUser(const MagicUseRequest& request)
{
    const MagicLevelData& data = request.levelData();
    std::shared_ptr<GameElement> caster = request.user;
    const auto userNpc = std::dynamic_pointer_cast<NPC>(request.user);
    const auto targetNpc = std::dynamic_pointer_cast<NPC>(request.target);
    // The target takes the caster's place only in the launcher arguments. request.user remains
    // whoever cast the magic, so partner sharing, the bonus and the tail still refer to that
    // character.
    if (Magic::isSelfSpecialKindLevel(*request.magic, request.level) && userNpc && userNpc->Kind == 2 &&
        targetNpc && canActAsCaster(targetNpc))
        caster = request.target;
    std::int32_t value = request.effectValue;
    // With no Effect of its own, such a level drops the incoming value and starts again from base
    // 0 for the chosen caster. If effectValueForUser gives 40 and EffectExt is 10, the bonus is
    // applied to 50.
    if (data.Effect == 0 && (data.SpecialKind == 1 || data.SpecialKind == 2)) {
        // The caster's own strength, with the bonus of whoever cast it.
        value = launchValue(request.magic, request.user,
                            Magic::effectValueForUser(request.magic.get(), caster, request.level, 0), data);
    }
    MagicLaunchArguments arguments = request.launchArguments();
    arguments.user = caster;
    arguments.effectValue = value;
    EffectList effects = runLaunchRow(MagicLaunchTable::instance().moveKindRow(13), std::move(arguments),
                                      data.SpecialKind, request.target, request.context);
    // Partners share only when the launcher made an effect and the value is positive, so a launch
    // that came to nothing changes no partner's life.
    if (value > 0 && !effects.empty() && data.sharesWithPartners())
        shareWithPartners(request, value);
    return Magic::finishUse(request, std::move(effects));
}

// MoveKind 19: the effects appear later, as the user moves.
EffectList launchTrail(const MagicUseRequest& request)
{
    const LiveWorld* world = LiveWorld::current();
    // The chain is passed along because finishUse cannot set it on effects that do not exist yet.
    // Without a world or effect manager no trail is queued, but the tail still runs.
    if (world && world->effectManager())
        world->effectManager()->addTrail(request.magic, request.user, request.level, request.effectValue,
                                         request.evade, request.launcher, request.context);
    return Magic::finishUse(request, {});
}

EffectList dispatchByMoveKind(const MagicUseRequest& request)
{
    MagicLaunchTable& table = MagicLaunchTable::instance();
    const MagicLevelData& data = request.levelData();
    const Magic& magic = *request.magic;
    // A round move wins over both the jump and the MoveKind, so this test has to stay first.
    if (magic.RoundMoveClockwise > 0 || magic.RoundMoveAnticlockwise > 0)
        return Magic::finishUse(request, runLaunchRow(&table.roundMoveRow(), request.launchArguments(),
                                                      data.SpecialKind, request.target, request.context));
    // The tail performs the jump.
    if (request.levelLinks().JumpToTarget > 0)
        return Magic::finishUse(request, {});
    // An unknown Region or MoveKind yields a null row and so an empty list; finishUse is still
    // called, and the linked magics and costs follow as usual.
    switch (data.MoveKind) {
    case 11:
    case 999:
        return Magic::finishUse(request, runLaunchRow(table.regionRow(data.Region), request.launchArguments(),
                                                      data.SpecialKind, request.target, request.context));
    case 13:
        return launchOnUser(request);
    case 19:
        return launchTrail(request);
    default:
        return Magic::finishUse(request, runLaunchRow(table.moveKindRow(data.MoveKind), request.launchArguments(),
                                                      data.SpecialKind, request.target, request.context));
    }
}

}  // namespace

const MagicLevelData& MagicUseRequest::levelData() const
{
    // The level indexes the table directly, without subtracting one: level 3 reads entry 3. The
    // clamp keeps the index within 1..10 even for a request whose level was not clamped before.
    return std::as_const(magic->levels)[static_cast<std::size_t>(std::clamp(level, 1, 10))];
}

const MagicLevelLinks& MagicUseRequest::levelLinks() const
{
    return Magic::levelRecord(*magic, level);
}

MagicLaunchArguments MagicUseRequest::launchArguments() const
{
    // The cast copies only the base part, leaving out target and context. As the result is a copy,
    // launchOnUser can change its user and value freely.
    return static_cast<const MagicLaunchArguments&>(*this);
}

// Both magic and context are in-out parameters: after a ChangeMagic the caller finds the magic
// that really ran and its chain in them. Without a magic nothing happens at all, not even the
// tail.
std::vector<std::shared_ptr<Effect>> Magic::use(std::shared_ptr<Magic>& magic,
                                                const std::shared_ptr<GameElement>& user, TileCoord origin,
                                                TileCoord destination, int level, std::int32_t effectValue,
                                                std::int32_t evade, std::int32_t launcher,
                                                const std::shared_ptr<GameElement>& target,
                                                std::shared_ptr<MagicDispatchContext>& context)
{
    if (!magic)
        return {};
    if (!context)
        context = makeMagicDispatchContext(magic);
    MagicUseRequest request;
    request.magic = magic;
    request.user = user;
    request.origin = origin;
    request.destination = destination;
    request.level = std::clamp(level, 1, 10);
    request.effectValue = effectValue;
    request.evade = evade;
    request.launcher = launcher;
    request.target = target;
    request.context = context;
    // This must precede launchValue, since it may replace the magic, the chain and the base value
    // that the next steps read.
    switchToChangeMagic(request, effectValue);
    magic = request.magic;
    context = request.context;
    request.effectValue = launchValue(request.magic, user, effectValue, request.levelData());
    // The flag lives in the context, so a further launch with the same context is silent. As the
    // switch has already happened, the sound is that of the magic actually cast.
    if (!request.context->flyingSoundPlayed) {
        request.context->flyingSoundPlayed = true;
        if (const auto& play = MagicLaunchTable::instance().flyingSound)
            play(request.magic.get(), user);
    }
    // The range is limited before the bodies options run, so they search around the clamped
    // destination.
    clampRange(request);
    // A returned list, even an empty one, ends the launch here; only nullopt lets it go on.
    if (std::optional<EffectList> fromBodies = castFromBodies(request))
        return std::move(*fromBodies);
    if (std::optional<EffectList> revived = reviveBodies(request))
        return std::move(*revived);
    applyStartPosition(request);
    // This comes after the start options and overrides the origin they chose, though a destination
    // they moved is kept.
    if (request.magic->MeteorMove > 0)
        request.origin = request.destination;
    return dispatchByMoveKind(request);
}
