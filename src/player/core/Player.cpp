#include "player/core/Player.h"

#include "npc/core/NPCKinds.h"

Player::Player()
{
    name = "player";
    setPriority(kPriority);
    // Clicks pass through the player to the world under it.
    enabled = 0;
    inputEnabled = 0;
    hitTestable = 0;
    Kind = NPCKind::Player;
}

Player::~Player() = default;

void Player::releaseReferencesTo(const NPC&)
{
    // The queued next action and the controlled character join the player
    // later; until then it holds no reference to forget.
}

void Player::stopAndClearNextAction()
{
    // Without a queued next action there is nothing to drop.
}

std::shared_ptr<NPC> Player::controlledNpc() const
{
    return nullptr;
}

void Player::releaseNpcIfControlled(const std::shared_ptr<NPC>&) {}

void Player::endControllingNpc(const std::shared_ptr<Effect>&) {}

void Player::updateEffectiveAttributes() {}

void Player::clampVitals() {}

void Player::drawSeeThrough(TileCoord, PointI, std::int32_t, PointF) {}

void Player::resetRecoveryTimers(std::uint64_t) {}
