#pragma once

#include "npc/core/NPC.h"
#include "player/core/NextAction.h"

#include <algorithm>
#include <cstdint>
#include <memory>

// The character the user controls: an NPC of Kind 2 that the game manager
// owns, never listed by the NPC manager. What stands here is the part the
// world needs so far; the player's own fields and operations join it.
class Player : public NPC {
public:
    static constexpr std::uint8_t kPriority = 80;

    Player();
    ~Player() override;

    // The player forgets its references to a character that leaves its
    // place (its queued next action, for itself).
    void releaseReferencesTo(const NPC& character);
    // Recomputes the effective maxima and combat values from base values,
    // equipment and the passive bonuses of magics (joins with the player's
    // attributes; nothing until then).
    virtual void updateEffectiveAttributes();
    // Clamps life, thew and mana to their effective maxima.
    virtual void clampVitals();
    // Drops the queued next action and the control target and stands.
    void stopAndClearNextAction();
    // The character the player controls by magic, or none. The control joins
    // the player later; until then no character is controlled.
    virtual std::shared_ptr<NPC> controlledNpc() const;
    // Ends the control when `character` is the controlled one; the NPC
    // manager calls it as the character leaves the world.
    virtual void releaseNpcIfControlled(const std::shared_ptr<NPC>& character);

    // Draws the player's current frame again at half alpha over the whole
    // world, so it shows through what stands in front; nothing while hidden.
    virtual void drawSeeThrough(TileCoord viewTile, PointI viewPixel, std::int32_t colourMode, PointF viewOffset);
    // Restarts the recovery timers from the element time `now` (an overlay
    // special action ended); joins with the player's recovery.
    virtual void resetRecoveryTimers(std::uint64_t now);

    // ---- What the stand, sit and special states ask of the player ----
    // They join with the player's recovery, queued next action, pending
    // interaction and cheats; neutral until then.
    virtual void updateRecovery() {}
    virtual bool isInvincibleByCheat() const { return false; }
    virtual bool hasQueuedNextAction() const { return false; }
    // Mode of the pending interaction (0 none, 1 talk) and its cancellable flag.
    virtual std::int32_t pendingInteractionMode() const { return 0; }
    virtual bool isPendingInteractionCancellable() const { return false; }

    // ---- What a touch on an object asks of the player ----
    // They join with the player's next action and run rules; neutral until
    // then (tests override them).
    virtual bool requestNextAction(const std::shared_ptr<NextAction>&) { return false; }
    virtual bool isRunDisabled() const { return false; }
    virtual bool canAffordRun() const { return true; }

    // ---- What the effect hits and defeat rewards ask of the player ----
    // Neutral until the player's experience and rage join: nothing is added
    // and no blow turns critical.
    virtual void addExp(std::int32_t amount) { (void)amount; }
    // The damage of the player's blow after the critical roll `roll`
    // (0..100); sets `critical` when it was one.
    virtual std::int32_t applyCritical(std::int32_t damage, std::int32_t roll, bool& critical)
    {
        (void)roll;
        critical = false;
        return damage;
    }

    // ---- What the walk and run states ask of the player ----
    // They join with the player's queued next action, interaction and run
    // rules; neutral until then. The queued kind is -1 with nothing queued.
    virtual std::int32_t queuedNextActionKind() const { return -1; }
    // Also what a knock-back or forced move does: it overrides the queue.
    virtual void dropNextAction() {}
    virtual bool tryInteractWithTarget() { return false; }
    // Hands a queued walk or run over to the movement; whether it took over.
    virtual bool handOverQueuedMove(bool /*atPathEnd*/, bool /*callerRuns*/) { return false; }
    // An automatically chosen run out of thew walks on; whether it does.
    virtual bool fallBackToWalk() { return false; }
    virtual bool runCostsNoThew() const { return false; }

    // ---- What the attack and magic states ask of the player ----
    // They join with the player's magic use and combat; neutral until then:
    // every cost is paid, there is no practice attack magic, a prepared
    // launch fails, nothing is selected on the bottom bar.
    virtual bool payMagicCost(const std::shared_ptr<Magic>&, std::int32_t /*level*/, bool /*showNotices*/,
                              bool /*free*/)
    {
        return true;
    }
    virtual std::shared_ptr<Magic> practiceAttackMagic() { return nullptr; }
    virtual bool launchPreparedAttack(NPC& /*character*/, TileCoord /*tile*/,
                                      const std::shared_ptr<GameElement>& /*target*/)
    {
        return false;
    }
    // The tile of the attack or cast in progress.
    virtual TileCoord actionTargetTile() const { return attackLaunch.attackTile; }
    // The bottom-bar position of the selected magic; -1 none.
    virtual std::int32_t selectedBottomMagicPosition() const { return -1; }

    // The points the player may spend on skill tree nodes.
    std::int32_t SkillPoint = 0;
    // The effect of the player's SpecialKind-99 self magic while the
    // profile's rage system is on (a loaded effect takes it again).
    std::weak_ptr<Effect> rageEffect;

    // ---- What effects end on the player ----
    // Ends the control of a character taken over through `effect` (none:
    // whatever control runs); joins with the control of characters, nothing
    // is controlled until then.
    virtual void endControllingNpc(const std::shared_ptr<Effect>& effect);
    // The effect whose level adds its critical bonuses while it lives.
    std::weak_ptr<Effect> criticalBonusEffect;

    // ---- What the control magic starts on the player ----
    // Takes over `character` through `effect`, ending a previous control;
    // joins with the control of characters, neutral until then.
    virtual void beginControllingNpc(const std::shared_ptr<NPC>& character, const std::shared_ptr<Effect>& effect)
    {
        (void)character;
        (void)effect;
    }

    // ---- Rage, as effects change it; the player's rage rules join it ----
    // Adds `delta` and keeps the result within 0..RageMax.
    virtual void addRage(std::int32_t delta)
    {
        const std::int64_t sum = std::int64_t{Rage} + delta;
        Rage = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, std::max(RageMax, 0)));
    }
    std::int32_t Rage = 0;
    std::int32_t RageMax = 100;
};
