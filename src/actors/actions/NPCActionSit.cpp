/*
 * Plays the sit-down animation once, then holds its end pose and, for a player, trades thew for
 * mana in fixed ticks. One time stamp, actionStartTime, serves both phases: enter() sets it, and
 * update() moves it on by the animation's length and then by one tick at a time. The seated_ flag
 * marks which phase runs and decides the reported kind and the frame drawn.
 */
#include "actors/actions/NPCActionSit.h"

#include "actors/actions/NPCActionKind.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"

#include <cmath>

namespace {

// A seated player converts thew into mana once per this many ms.
constexpr std::uint64_t kSeatedTickMs = 40;
// Must not exceed kLowestThewToPay, or a tick could charge more thew than the player has.
constexpr std::int32_t kThewPerTick = 5;
constexpr std::int32_t kMinManaPerTick = 5;
// Below this much thew the player is too tired to go on.
constexpr std::int32_t kLowestThewToPay = 5;

void showTiredNotice()
{
    if (LiveWorld* world = LiveWorld::current())
        world->showMessage("体力不足!");
}

}  // namespace

void NPCActionSit::enter()
{
    npc->clearReservedTileInOccupancy();
    npc->path.clear();
    npc->offsetX = 0.0f;
    npc->offsetY = 0.0f;
    npc->actionStartTime = npc->time();
    // The mirror holds the other kind of the pair: 13 while sitting down.
    npc->actionKind = NPCActionKind::Seated;
    // The qualified name is the stored duration; the unqualified one is the function that looks a
    // duration up by kind.
    npc->GameElement::actionDuration = npc->actionDuration(NPCActionKind::Sit);
    seated_ = false;
    playSound();
}

void NPCActionSit::update(std::uint64_t)
{
    const std::uint64_t now = npc->time();
    Player* player = dynamic_cast<Player*>(npc);
    bool tickAllowed = true;
    if (!seated_) {
        // Still sitting down while the time equals the animation's length.
        if (now < npc->actionStartTime || now - npc->actionStartTime <= npc->GameElement::actionDuration)
            return;
        // Adding the length instead of taking the current time keeps the overshoot: start 1000,
        // length 600 and a frame at 1610 give a stamp of 1600, so the next tick is due after 1640.
        npc->actionStartTime += npc->GameElement::actionDuration;
        npc->actionKind = NPCActionKind::Sit;
        seated_ = true;
        if (!player)
            return;
        // The first tick comes at once; it is this frame's only one.
        if (!seatedTick(*player))
            return;
        tickAllowed = false;
    }
    if (!player)
        return;
    // The first comparison keeps the unsigned subtraction from wrapping. A long frame still pays
    // one tick; the stamp moves only 40 ms, so later frames catch up.
    if (tickAllowed && now >= npc->actionStartTime && now - npc->actionStartTime > kSeatedTickMs) {
        npc->actionStartTime += kSeatedTickMs;
        seatedTick(*player);
        return;
    }
    if (player->hasQueuedNextAction())
        npc->stand();
}

bool NPCActionSit::seatedTick(Player& player)
{
    const std::int32_t maxMana = player.manaMax();
    // Mana above the maximum counts as full, so the player cannot sit on forever.
    if (player.Mana >= maxMana) {
        player.stand();
        return false;
    }
    const bool cheat = player.isInvincibleByCheat();
    // Checked before paying, so exactly 5 thew still buys a last tick. The cheat skips both the
    // check and the cost.
    if (!cheat && player.Thew < kLowestThewToPay) {
        showTiredNotice();
        player.stand();
        return false;
    }
    if (!cheat)
        player.addThew(-kThewPerTick);
    player.addMana(manaGainPerTick(maxMana));
    // Tested again after the gain, so the player rises in the tick that fills the mana.
    if (player.Mana >= maxMana || player.hasQueuedNextAction()) {
        player.stand();
        return false;
    }
    return true;
}

std::int32_t NPCActionSit::manaGainPerTick(std::int32_t maxMana)
{
    // A maximum of 2000 gives 8; 1000 gives 4, which the floor raises to 5.
    const double share = std::round(static_cast<double>(maxMana) * 0.004);
    return share > kMinManaPerTick ? static_cast<std::int32_t>(share) : kMinManaPerTick;
}

void NPCActionSit::exit(std::int32_t, bool) {}

std::int32_t NPCActionSit::kind() const
{
    return seated_ ? NPCActionKind::Seated : NPCActionKind::Sit;
}

bool NPCActionSit::canSwitchTo(std::int32_t requested) const
{
    return !NPCActionKind::isSitKind(requested);
}

ActionFrame NPCActionSit::frameOf(const IMPImagePtr& image, std::int32_t& offsetX, std::int32_t& offsetY) const
{
    // Once seated, the stamp counts ticks, so elapsed time can no longer pick the frame.
    if (seated_)
        return ActionFrame::edge(image, npc->direction, offsetX, offsetY, false);
    const std::uint64_t elapsed = elapsedInAction();
    return ActionFrame::atTime(image, npc->direction, elapsed, offsetX, offsetY, true);
}

ActionFrame NPCActionSit::draw(std::int32_t& offsetX, std::int32_t& offsetY)
{
    return frameOf(npc->actionResources[ActionResourceIndex::Sit].image, offsetX, offsetY);
}

ActionFrame NPCActionSit::drawShadow(std::int32_t& offsetX, std::int32_t& offsetY)
{
    return frameOf(npc->actionResources[ActionResourceIndex::Sit].shadow, offsetX, offsetY);
}

std::uint32_t NPCActionSit::animationLength()
{
    return IMP::getAnimationLength(npc->actionResources[ActionResourceIndex::Sit].image);
}

void NPCActionSit::playSound()
{
    npc->playActionSound(NPCActionKind::Sit);
}
