#pragma once

#include "npc/core/NPC.h"
#include "player/core/NextAction.h"
#include "player/core/PlayerRecords.h"
#include "player/points/AttributePoints.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameProfile;
class Goods;
class INIReader;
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
    // equipment and the passive bonuses of magics.
    virtual void updateEffectiveAttributes();
    // Life, thew and mana each within 0 and its effective maximum (0 when
    // that maximum is not positive).
    virtual void clampVitals();
    // Drops the queued next action and the control target and stands.
    void stopAndClearNextAction();
    // The character the player controls by magic, or none once its effect,
    // life or place in the world ended (player/magic/).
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
    // The player's queued next action and pending interaction
    // (player/nextaction/).
    virtual bool hasQueuedNextAction() const;
    // Mode of the pending interaction (0 none, 1 talk) and its cancellable flag.
    virtual std::int32_t pendingInteractionMode() const;
    virtual bool isPendingInteractionCancellable() const;

    // ---- What a touch on an object asks of the player ----
    // The player's next action and run rules (player/nextaction/); tests
    // may override them.
    virtual bool requestNextAction(const std::shared_ptr<NextAction>& record);
    virtual bool isRunDisabled() const;
    virtual bool canAffordRun() const;

    // ---- What the effect hits and defeat rewards ask of the player ----
    // Experience with its level-ups (player/levels/).
    virtual void addExp(std::int32_t amount);
    // The damage of the player's blow after the critical roll `roll`
    // (0..100); sets `critical` when it was one (player/combat/).
    virtual std::int32_t applyCritical(std::int32_t damage, std::int32_t roll, bool& critical);

    // ---- What the walk and run states ask of the player ----
    // The player's queued next action, interaction and run rules
    // (player/nextaction/). The queued kind is -1 with nothing queued.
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
    // Checks and pays a cast's cost; a refusal changes nothing and shows its
    // notice when asked (player/magic/).
    virtual bool payMagicCost(const std::shared_ptr<Magic>& magic, std::int32_t level, bool showNotices, bool free);
    // The attack magic of the practised martial art at AttackLevel; none
    // without a usable practice slot (player/combat/).
    virtual std::shared_ptr<Magic> practiceAttackMagic();
    // Launches `character`'s prepared attack at its hit frame; false when
    // nothing was prepared (player/combat/).
    virtual bool launchPreparedAttack(NPC& character, TileCoord tile, const std::shared_ptr<GameElement>& target);
    // The tile of the attack or cast in progress.
    virtual TileCoord actionTargetTile() const { return attackLaunch.attackTile; }
    // The bottom-bar position of the selected magic; -1 none.
    virtual std::int32_t selectedBottomMagicPosition() const { return currentMagicIndex; }

    // The points the player may spend on skill tree nodes.
    std::int32_t SkillPoint = 0;
    // The effect of the player's SpecialKind-99 self magic while the
    // profile's rage system is on (a loaded effect takes it again).
    std::weak_ptr<Effect> rageEffect;

    // ---- What effects end on the player ----
    // Ends the control of a character taken over through `effect` (none:
    // whatever control runs); another, still live control effect stays.
    virtual void endControllingNpc(const std::shared_ptr<Effect>& effect);
    // The effect whose level adds its critical bonuses while it lives.
    std::weak_ptr<Effect> criticalBonusEffect;

    // ---- What the control magic starts on the player ----
    // Takes over `character` through `effect`, ending a previous control
    // (player/magic/).
    virtual void beginControllingNpc(const std::shared_ptr<NPC>& character, const std::shared_ptr<Effect>& effect);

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

    // What the frame hands to the control of a character (player/magic/).
    virtual void updateControlledNpc();
    virtual void commandControlledNpc(const std::shared_ptr<NextAction>& action);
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

    // ---- The player save file (src/player/save/) ----
    // "player" + index + ".ini" of the current save root, of the pack's
    // "ini\save\" template, or of any path; false with `message` set (and
    // the player untouched) when the file is refused.
    virtual bool loadSave(std::int32_t characterIndex, std::string* message = nullptr);
    virtual bool loadSaveTemplate(std::int32_t characterIndex, std::string* message = nullptr);
    bool loadSaveFile(const std::string& filePath, const std::string& displayName, std::int32_t characterIndex,
                      std::string* message = nullptr);
    // Writes the save file and, when due, the attribute points.
    virtual bool save(std::int32_t characterIndex);
    // Why the last save refused to write, as the player reads it; empty
    // after a save that succeeded or failed for no reason of its own.
    const std::string& saveRefusal() const { return saveRefusal_; }

    // ---- Magic use and the controlled character (src/player/magic/) ----
    // The cast of the selected bottom-bar magic.
    void castMagic(TileCoord tile, const std::weak_ptr<GameElement>& target, bool scripted) override;
    // Starts a cast of `slot` by `character`; the script command that makes
    // the player use a magic calls it too.
    virtual void castMagicFromSlot(NPC& character, MagicSlot& slot, TileCoord tile,
                                   const std::weak_ptr<GameElement>& target, std::int32_t slotIndex, bool scripted);
    // A copy of the equipment's replacement definition, or `magic` itself.
    std::shared_ptr<Magic> resolveMagicReplacement(const std::shared_ptr<Magic>& magic) override;
    bool isControllingNpc() const;
    std::shared_ptr<NPC> controlledNpcOrSelf();
    void commandWalkTo(TileCoord tile);
    void commandInteractWithNpc(const std::shared_ptr<NPC>& character, const std::shared_ptr<NPC>& other,
                                bool rightButton);
    void commandInteractWithObject(const std::shared_ptr<NPC>& character, const std::shared_ptr<Object>& object,
                                   bool rightButton);
    // True from the start of a control to its end.
    bool controllingNpc = false;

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

    // ---- Levels and attributes (player/levels/) ----
    // Empties the table and the opening record, then reads "ini\level\" +
    // `fileName`; with records for the current level the opening growth is
    // decided for `playerIndex` (none: the world's played character).
    void loadLevelTable(std::string_view fileName, std::optional<std::int32_t> playerIndex = std::nullopt);
    // One level section; a missing section or key reads as 0 / empty.
    static PlayerLevelRecord readLevelRecord(const INIReader& document, std::string_view section);
    void applyOpeningGrowth(std::string_view fileName, std::int32_t playerIndex);
    // The active pack's profile (level-up effects and message, opening
    // growth); tests hand in their own.
    virtual const GameProfile& gameProfile() const;
    // The level's record copied into the base values, then everything
    // refilled; without a table only the level changes.
    void setLevel(std::int32_t level) override;
    // One level up: each value grows by what the next record adds.
    void applyLevelRecord();
    // Adds the experience still missing for the next level; whether it rose.
    bool levelUpOnce();
    // The pack's level-up effect on the player and its message.
    virtual void levelUpEffect();
    // Grant counts of goods magics, by magic file.
    using GoodsMagicCounts = std::map<std::string, std::int32_t>;
    // One goods' bonuses `count` times into the effective block and flags;
    // its granted magic is counted in `counts`.
    void addGoodsBonuses(const Goods& goods, const std::string& goodsFile, std::int32_t count,
                         GoodsMagicCounts& counts);
    void syncGoodsMagics(const GoodsMagicCounts& counts);
    void resetGoodsMagicGrants();
    // The script additions to the base values.
    void addLifeMax(std::int32_t amount);
    void addThewMax(std::int32_t amount);
    void addManaMax(std::int32_t amount);
    void addAttack(std::int32_t amount, std::int32_t kind);
    void addDefend(std::int32_t amount, std::int32_t kind);
    void addEvade(std::int32_t amount);
    // Spends attribute points: Life, Thew, Mana, Attack, Evade, Defend,
    // CritChance, CritDamage. False with the reason in `message`, nothing
    // changed.
    bool allocateAttributePoints(const std::array<std::int32_t, 8>& amounts, std::string& message);
    // A story or a locked input keeps the point window from spending: a
    // dispatched script runs, or the scripts switched the input off.
    virtual bool isPointAllocationBlocked() const;

protected:
    std::string saveRefusal_;

private:
    // The frame's steps (PlayerUpdate.cpp); false ends the frame.
    void updateShield(std::uint64_t elapsedMs);
    bool updateNextAction();
    void releasePlayerResources();
};
