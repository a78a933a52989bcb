// Releasing the player: when the world unloads its resources, before a save
// is loaded and as the player is destroyed. Any number of times, and
// without a game manager.
#include "player/core/Player.h"

#include "magic/manager/MagicManager.h"
#include "world/LiveWorld.h"

Player::~Player()
{
    // The whole release while the character part still exists; its own
    // destructor then releases that part once more, which changes nothing.
    Player::freeResource();
}

void Player::freeResource()
{
    endControllingNpc(nullptr);
    NPC::freeResource();
    releasePlayerResources();
}

void Player::releasePlayerResources()
{
    if (const LiveWorld* world = LiveWorld::current(); world && world->magicManager())
        world->magicManager()->purgeUnusedMagicCache();
    SpecialDeathAction.clear();
    Rage = 0;
    RageMax = 100;
    nextAction.reset();
    pendingInteraction = PendingInteraction{};
    automaticMove = false;
    queueNoticeShown = false;
    queueNoticeTime = 0;
    targetRef.reset();
    criticalBonusEffect.reset();
    shieldEffect.reset();
    shieldCount = 0;
    magicReplacements.clear();
    goodsMagicGrants.clear();
    goodsMagicGrantsTaken = false;
    lifeRestoreRate = 0;
    thewRestoreRate = 0;
    manaRestoreRate = 0;
    trapCheck = TrapCheckRecord{};
    clearStatusEffects();
    clearTarget();
    fighting = false;
    fightingTimeLeft = 0;
    Invincible = 0;
    thewFraction = 0.0f;
    resetRecoveryTimers(0);
}
