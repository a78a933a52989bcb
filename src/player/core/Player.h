#pragma once

#include "npc/core/NPC.h"
#include "player/core/NextAction.h"
#include "player/core/PlayerRecords.h"
#include "player/points/AttributePoints.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Map;
class Object;

// The character the user controls: an NPC of Kind 2 that the game manager
// owns, never listed by the NPC manager. Its clamps, refills and combat
// values read the effective attribute block, not the base fields.
//
// The implementation is split by concern:
//   Player.cpp            construction, the overridden character slots, seams
//   PlayerVitals.cpp      effective block, clamps, refills, money and rage
//   PlayerUpdate.cpp      the frame in its fixed order of steps
//   PlayerRecovery.cpp    thew, regeneration and mana-equipment recovery
//   PlayerTraps.cpp       the trap check and the touch scripts under the player
//   PlayerDraw.cpp        the body, shadow and see-through drawing
//   PlayerRelease.cpp     freeResource and the destructor
class Player : public NPC {
public:
    static constexpr std::uint8_t kPriority = 80;

    Player();
    ~Player() override;

    // The player forgets its references to a character that leaves its
    // place (its queued next action, for itself).
    void releaseReferencesTo(const NPC& character);
    // Recomputes the effective maxima and combat values from base values,
    // equipment and the passive bonuses of magics (so far: the base values).
    virtual void updateEffectiveAttributes();
    // Life, thew and mana each within 0 and its effective maximum (0 when
    // that maximum is not positive).
    virtual void clampVitals();
    // Inventory load seam: forgets the magics that goods granted and the
    // taken-over flag (the levels code owns the full rule).
    virtual void resetGoodsMagicGrants()
    {
        goodsMagicGrants.clear();
        goodsMagicGrantsTaken = false;
    }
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
    // Restarts the thew, mana and regeneration timers at `now` (0: the
    // element time); the actions call it when walking starts, a run stops
    // or an overlay special action ends.
    virtual void resetRecoveryTimers(std::uint64_t now);

    // ---- What the stand, sit and special states ask of the player ----
    // Thew, life and mana recovery; the stand, walk and offset-walk states
    // call it, so it runs only while the player stands or walks.
    virtual void updateRecovery();
    // The game manager's invincibility cheat is on.
    virtual bool isInvincibleByCheat() const;
    // They join with the player's queued next action and pending
    // interaction; neutral until then.
    virtual bool hasQueuedNextAction() const;
    // Mode of the pending interaction (0 none, 1 talk) and its cancellable flag.
    virtual std::int32_t pendingInteractionMode() const;
    virtual bool isPendingInteractionCancellable() const;

    // ---- What a touch on an object asks of the player ----
    // They join with the player's next action and run rules; neutral until
    // then (tests override them).
    virtual bool requestNextAction(const std::shared_ptr<NextAction>& record);
    virtual bool isRunDisabled() const;
    virtual bool canAffordRun() const;

    // ---- What the effect hits and defeat rewards ask of the player ----
    // Neutral until the player's experience joins: nothing is added.
    virtual void addExp(std::int32_t amount) { (void)amount; }
    // The damage of the player's blow after the critical roll `roll`
    // (0..100); sets `critical` when it was one (player/combat/).
    virtual std::int32_t applyCritical(std::int32_t damage, std::int32_t roll, bool& critical);

    // ---- What the walk and run states ask of the player ----
    // They join with the player's queued next action, interaction and run
    // rules; neutral until then. The queued kind is -1 with nothing queued.
    virtual std::int32_t queuedNextActionKind() const;
    // Also what a knock-back or forced move does: it overrides the queue.
    virtual void dropNextAction();
    virtual bool tryInteractWithTarget();
    // Hands a queued walk or run over to the movement; whether it took over.
    virtual bool handOverQueuedMove(bool atPathEnd, bool callerRuns);
    // An automatically chosen run out of thew walks on; whether it does.
    virtual bool fallBackToWalk();
    virtual bool runCostsNoThew() const;

    // ---- What the attack and magic states ask of the player ----
    // The cost joins with the player's magic use; neutral until then: every
    // cost is paid, nothing is selected on the bottom bar.
    virtual bool payMagicCost(const std::shared_ptr<Magic>&, std::int32_t /*level*/, bool /*showNotices*/,
                              bool /*free*/)
    {
        return true;
    }
    // The attack magic of the practised martial art at AttackLevel; none
    // without a usable practice slot (player/combat/).
    virtual std::shared_ptr<Magic> practiceAttackMagic();
    // Launches `character`'s prepared attack at its hit frame; false when
    // nothing was prepared (player/combat/).
    virtual bool launchPreparedAttack(NPC& character, TileCoord tile, const std::shared_ptr<GameElement>& target);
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

    // ---- Rage, as effects change it ----
    // With the profile's rage system on, adds `delta` and keeps the result
    // within 0..RageMax; nothing otherwise.
    virtual void addRage(std::int32_t delta);
    std::int32_t Rage = 0;
    std::int32_t RageMax = 100;

    // ---- Player combat (player/combat/): attack, criticals, life, hits, hurt, death ----
    void attackTile(TileCoord target, const std::shared_ptr<GameElement>& targetElement, bool scripted) override;
    // A weapon hit with the practice magic's attack magic, else the
    // character's attack on the target.
    virtual bool performPracticeAttack(TileCoord target, const std::shared_ptr<GameElement>& targetElement,
                                       std::int32_t option);
    virtual float criticalChancePercent();
    virtual std::int32_t criticalDamagePercent();
    // Adds `delta` with saturation; a loss (scaled for allies with `scale`)
    // is ignored while invincible; a player left below 1 life dies.
    void applyLifeChange(std::int32_t delta, bool scale);
    void changeLife(std::int32_t delta) override;
    void addLife(std::int32_t delta) override;
    void addThew(std::int32_t delta) override;
    void addMana(std::int32_t delta) override;
    void takeDamage(std::int32_t amount, bool ignoreDefend) override;
    void onEffectHitFollowUp(const std::shared_ptr<Effect>& effect, std::int32_t roll) override;
    void hurt(TileCoord source) override;
    // False where a Hurt would keep the player off a trap about to run.
    virtual bool canEnterHurt();
    void die() override;

    // ---- The player core: fields, slots and operations ----

    // The overridden character slots, in slot order.
    using NPC::draw;
    void freeResource() override;
    void update() override;
    std::int32_t evade() override;
    std::int32_t defend() override;
    std::int32_t defend2() override;
    std::int32_t defend3() override;
    std::int32_t attack() override;
    std::int32_t attack2() override;
    std::int32_t attack3() override;
    std::int32_t lifeMax() override;
    std::int32_t manaMax() override;
    std::int32_t thewMax() override;
    // Restarts the recovery timers when neither walking nor idle, then
    // asks for Stand.
    void stand() override;
    // The player has no death script of its own: it always dies.
    void onDeath() override;
    // Unlike a character, the player is drawn in a transport or carried.
    void draw(TileCoord viewTile, PointI viewPixel, std::int32_t colourMode, PointF viewOffset) override;
    void tickTargetTimer(std::uint64_t elapsedMs) override;

    // The player's own operations.
    // Life, thew or mana to its effective maximum; a dead or hidden player
    // is revived instead.
    virtual void refillLife();
    virtual void refillThew();
    virtual void refillMana();
    // Adds in 64 bits and keeps the money within 0..INT32_MAX.
    virtual void addMoney(std::int32_t delta);
    // Only the body frame at half alpha, to show the player through what
    // covers it.
    virtual void drawTranslucent(TileCoord viewTile, PointI viewPixel, std::int32_t colourMode, PointF viewOffset);

    void setMoney(std::int32_t value);
    // A negative RageMax becomes 0 first.
    void setRage(std::int32_t value);
    // One rage for a blow of the player that did damage.
    void gainRageOnHit(std::int32_t damage);
    // Asks the menu controller's status window to show the new values.
    void refreshStatusDisplay();

    // The trap check at the player's tile. The editor places the player on
    // a trap without firing it; a script that places it asks for a check
    // that the game manager's next update runs.
    void ignoreTrapAtCurrentTile();
    void requestTrapCheck();
    bool hasPendingTrapCheck() const { return trapCheck.check; }
    void cancelPendingTrapCheck() { trapCheck.check = false; }
    void checkTrapAtTile();
    void runPendingTrapCheck();
    // Runs the touch scripts of the objects under the player, once for each
    // arrival on a tile.
    void runTouchScriptsAtTile();

    // What the frame hands to the next-action and control parts of the
    // player; neutral until they join (tests override them).
    virtual void updateControlledNpc() {}
    virtual void commandControlledNpc(const std::shared_ptr<NextAction>&) {}
    virtual bool approachInteractionTarget();
    virtual void performNextAction(const std::shared_ptr<NextAction>& record);


    // ---- The queued next action, the player's moves and interaction ----
    // (src/player/nextaction/)
    bool queueNextAction(const std::shared_ptr<NextAction>& record);
    void cancelNextAction(bool onlyCancellable, bool stopMoving);
    bool isJumpDisabled() const;
    // The character slots for the player's own moves; each forwards to the
    // request below that tells whether the move started.
    void walkTo(TileCoord target) override;
    void runTo(TileCoord target, bool scriptedRequest) override;
    void jumpTo(TileCoord target, bool scriptedRequest) override;
    void sit() override;
    virtual bool requestWalk(TileCoord target);
    virtual bool requestRun(TileCoord target, bool scriptedRequest);
    virtual bool requestJump(TileCoord target, bool scriptedRequest);
    virtual bool requestSit();
    virtual bool walkToQueued(TileCoord target);
    virtual bool runToQueued(TileCoord target);
    bool autoMoveToTile(TileCoord target, bool replan);
    // The path move behind every request (NPC::moveToTile places a character).
    bool pathMoveToTile(TileCoord target, bool run, bool replan, bool scriptedRequest, bool automatic);
    virtual void interactWithObject(const std::shared_ptr<Object>& object, bool rightButton);
    virtual void interactWithNpc(const std::shared_ptr<NPC>& character, bool rightButton);
    // Partners on the player's path moves (partners/PlayerPartnerMoves.cpp):
    // idle partners go where the player could not and stay there; the
    // player's next path makes them follow again.
    virtual void sendPartnersToTile(TileCoord target);
    void releaseStayingPartners();
    // The stop distance of the pending interaction's target.
    std::int32_t interactionStopDistance();
    void clearPendingInteraction();
    void performQueuedCast(const NextAction& record);
    bool replanMove(const Map& map, TileCoord target, std::int32_t stop, std::int32_t directionCount,
                    bool scriptedRequest, bool automatic);
    bool startPathMove(std::int32_t wanted, bool replan, bool scriptedRequest, bool automatic);
    bool giveUpInteraction();
    bool arriveAtCharacter(const std::shared_ptr<NPC>& character, std::int32_t mode, bool cancellable);
    bool arriveAtObject(const std::shared_ptr<Object>& object, bool cancellable);

    // Fields, in the player's order.
    PlayerAttributeBlock effective;
    std::int32_t miniGameResult = 0;
    AttributePoints attributePoints;
    std::vector<PlayerLevelRecord> levelRecords;  // level L at L - 1, read from LevelIni
    bool CanRun = true;
    bool CanJump = true;
    bool CanFight = true;
    bool CanUseMana = true;
    std::int32_t WalkIsRun = 0;
    std::int32_t currentMagicIndex = 0;
    TileCoord magicTargetTile;
    std::int32_t MagicValue = 40;  // the save's "Magic": loaded and saved, nothing reads it
    std::int32_t Money = 0;
    std::uint64_t thewTickTime = 0;
    float thewFraction = 0.0f;
    std::uint64_t manaTickTime = 0;
    std::uint64_t regenTickTime = 0;
    std::int32_t OpeningGrowthLevel = -1;
    std::optional<PlayerLevelRecord> openingLevelRecord;
    std::shared_ptr<NextAction> nextAction;
    PendingInteraction pendingInteraction;
    bool automaticMove = false;
    bool freeRunning = false;
    bool queueNoticeShown = false;
    std::uint64_t queueNoticeTime = 0;
    bool manaRecoveryEquipment = false;
    std::int32_t handEffectType = 0;
    std::int32_t lifeRestoreRate = 0;  // thousandths of the effective maximum a second
    std::int32_t thewRestoreRate = 0;
    std::int32_t manaRestoreRate = 0;
    std::map<std::string, std::string> magicReplacements;
    std::map<std::string, std::int32_t> goodsMagicGrants;
    bool goodsMagicGrantsTaken = false;
    std::weak_ptr<NPC> controlledCharacter;
    std::weak_ptr<Effect> controlEffect;
    std::shared_ptr<NextAction> controlledNextAction;
    TrapCheckRecord trapCheck;
    // Where the touch scripts last ran, so that they run once per arrival.
    TileCoord touchScriptTile;
    std::string touchScriptMap;
    bool touchScriptsRan = false;

private:
    // The frame's steps (PlayerUpdate.cpp); false ends the frame.
    void updateShield(std::uint64_t elapsedMs);
    bool updateNextAction();
    void releasePlayerResources();
};
