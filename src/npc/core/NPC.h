#pragma once

#include "actors/actions/NPCActionController.h"
#include "engine/image/ImageHandle.h"
#include "engine/sound/SoundChannel.h"
#include "magic/manager/MagicSlot.h"
#include "npc/core/CombatKeyField.h"
#include "npc/core/HoverFlag.h"
#include "npc/records/AttributeRecords.h"
#include "npc/records/CombatRecords.h"
#include "npc/records/DisplayRecords.h"
#include "npc/records/MotionRecords.h"
#include "npc/records/NPCActionResource.h"
#include "npc/records/ScriptWait.h"
#include "world/element/GameElement.h"
#include "world/geometry/WorldCoords.h"
#include "world/occupancy/MapOccupancyIndex.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class Effect;
class Goods;
class INIReader;
class Magic;
class NPCManager;

// Where a character is put by placeOnTile: its tile and offset and the tile
// it steps into or out of.
struct TilePlacement {
    TileCoord tile;
    PointF offset;
    TileCoord reservedTile;
    bool hasReservedTile = false;
};

// The one character class of the world: every non-player character,
// partner, summoned or revived character, detached effect caster and,
// through Player, the player. It is a GameElement (tile, offset, direction,
// a scaled clock, a place in the element tree); the NPC manager owns the
// live characters, the game manager the player.
//
// Made only with make_shared: it hands out shared pointers to itself when it
// starts scripts and effects. Other world objects are referred to weakly and
// locked before each use; the strong references are the summon experience
// owner and the holds on a detached caster kept by the knock-back and
// forced-move records.
//
// The fields come in the thirty-two groups of the character's design, in
// their order, except for those every frame reads: they come first, in one
// block right after the element's own fields. Fields named like attribute
// keys ("Life", "Kind") keep those names, which sets them apart from the
// operations of the same words (`LifeMax` is the base value, lifeMax() the
// effective one). The element time of the action is GameElement's
// `actionStartTime`; its length is GameElement::actionDuration, reached under
// that name because actionDuration here is the length of a kind's animation.
//
// The virtual operations after the element ones are the seventy slots of the
// design, in slot order; Player appends its own after them. Slots whose
// behaviour belongs to a later part have default bodies that do nothing
// and report failure.
//
// The implementation is split by concern:
//   NPC.cpp                construction, release, element hooks
//   NPCFieldHelpers.cpp    the resets that release and presence call
//   NPCActionQueries.cpp   what the character is doing and may do
//   NPCDefaultSlots.cpp    the default bodies of the later slots
//   attributes/NPCAttributes.cpp  effective attributes, pool changes
//   attributes/NPCEquipment.cpp   equipment slots, bonus, magic-effect bonus
//   levels/NPCLevels.cpp          level table and levelling
//   presence/NPCPresence.cpp    isInWorld, presence, withdrawal
//   occupancy/NPCOccupancy.cpp  footprint, placement, movement stops
//   resources/NPCActionResources.cpp  npcres files, action records, sprites
//   resources/NPCAppearance.cpp       magic look, special action, body object
// Cache-line aligned, so that the fields every frame reads (the block first
// among the fields) fall on the same lines of every character.
class alignas(64) NPC : public GameElement {
public:
    NPC();
    ~NPC() override;

    // ---- The fields every frame reads ----
    // Declared first, so that they follow the element's own position and
    // clock in a few cache lines: the frame, the idle pass and the combat
    // scan touch these for every character, and the rest of the character
    // only now and then. The first four share a cache line with the tile;
    // of most candidates the combat scan reads only them and the presence
    // tests right after them, and the effects' collision search those
    // tests and the collision snapshot. Only the order is the block's own:
    // names, defaults and meanings are those of the groups further down.

    // Each change of these three is told to the combat target index.
    CombatKeyField Kind;  // NPCKind
    CombatKeyField Relation;  // NPCRelation
    CombatKeyField Group;
    std::int32_t actionKind = 0;  // mirror of the current action kind
    bool isPresent = true;    // the visibility variable allows it
    bool isWithdrawn = false;  // taken out of the world by a script
    bool fighting = false;
    bool IsAIDisabled = false;
    bool overlayActive = false;
    bool overlayInterrupted = false;
    bool scriptMoveActive = false;
    bool destinationWalkActive = false;
    // On the line of the collision snapshot, which reads it every frame.
    std::int32_t jumpPhase = 0;  // kept by the Jump action; 1 in the air
    std::uint64_t specialStateRemaining = 0;
    std::weak_ptr<Effect> holderEffect;
    CollisionSnapshot collisionSnapshot;
    std::int32_t VisionRadius = 18;
    std::int32_t Life = 1000;
    std::unique_ptr<NPCActionController> actionController;
    std::uint64_t fightingTimeLeft = 0;  // 10000 when a target is set
    bool poisoned = false;
    bool frozen = false;
    bool immobilized = false;
    bool petrified = false;
    bool defeatRewardGranted = false;
    bool hasLastSeen = false;
    bool partnerStays = false;
    bool regrouping = false;
    bool IsFronzenVisualEffect = true;
    bool actionResourcesReplaced = false;
    std::int32_t LifeMax = 1000;
    float lifeRatio = 1.0f;
    std::uint64_t disableMoveRemaining = 0;
    std::uint64_t disableSkillRemaining = 0;
    std::uint64_t blindRemaining = 0;
    std::uint64_t weakRemaining = 0;
    std::uint64_t buffRemaining = 0;
    std::uint64_t relationChangeRemaining = 0;
    std::uint64_t frozenRemaining = 0;
    bool specialStateEndsOnAction = false;
    std::uint64_t LeftMillisecondsToRevive = 0;
    std::uint64_t LifeMilliseconds = 0;
    std::uint64_t lifeRegenElapsed = 0;
    std::uint64_t outOfCombatTime = 0;
    std::uint64_t regroupBestTime = 0;
    std::uint64_t regroupRetryTime = 0;
    std::uint64_t aiTimerBase = 0;
    std::uint64_t lastSeenTime = 0;
    std::uint64_t HurtPlayerInterval = 0;
    float lifeRegenRate = 0.0f;  // fraction of the effective LifeMax per second
    std::int32_t regroupBestDistance = 2147483647;
    // What the idle pass reads of every character besides its kind, on
    // one line: only the wanderers and the shy ones read more.
    std::string followTargetName;
    std::int32_t AI_TYPE = 0;
    std::int32_t Action = 0;
    std::int32_t shieldCount = 0;
    std::int32_t DestinationMapPosX = 0;
    std::int32_t DestinationMapPosY = 0;
    std::int32_t HurtPlayerLife = 0;
    std::int32_t KeepAttackX = 0;
    std::int32_t KeepAttackY = 0;
    std::int32_t Idle = 0;
    std::int32_t idleCounter = 0;
    std::int32_t NoAutoAttackPlayer = 0;
    std::int32_t StopFindingTarget = 0;
    std::int32_t KeepRadiusWhenFriendDeath = 0;
    bool interruptedMoveActive = false;
    std::uint64_t nextIdleThinkTime = 0;    // next follow or idle think of the action states
    std::uint64_t lastCombatThinkTime = 0;  // the combat think runs at most every 80 ms
    std::array<double, 3> regenCarry{};
    SoundChannel actionSoundChannel;  // slot -1: none
    std::weak_ptr<Effect> shieldEffect;
    std::weak_ptr<GameElement> currentCombatTarget;  // the attack target
    std::weak_ptr<GameElement> lastCombatTarget;
    std::shared_ptr<Magic> weakMagic;  // own copies
    std::shared_ptr<Magic> buffMagic;
    std::vector<std::weak_ptr<Effect>> attachedEffects;
    std::vector<TileCoord> fixedPosPoints;
    std::string VisibleVariableName;
    std::string TimerScriptFile;
    EquipmentBonus equipmentBonus;
    AIActionPlan actionPlan;
    KnockBackRecord knockBack;
    ForcedMoveRecord forcedMove;

    // ---- Element operations ----

    bool hitTest(int px, int py) override;
    // Releases sounds, sprites, magic states, status effects, targets and
    // movement. Any number of times, in any half-filled state, also without
    // a game manager and from the destructor.
    void freeResource() override;
    void onEventsDone() override;
    void onPointerEnter(int px, int py) override;
    void onPointerLeave() override;
    void onPointerDown(int px, int py) override;
    void onPointerUp(int px, int py) override;
    void update() override;
    using GameElement::draw;

    // ---- The character's own slots, in slot order ----

    // Effective attributes (base plus equipment and magic states).
    virtual std::int32_t evade();
    virtual std::int32_t defend();
    virtual std::int32_t defend2();
    virtual std::int32_t defend3();
    virtual std::int32_t attack();
    virtual std::int32_t attack2();
    virtual std::int32_t attack3();
    virtual std::int32_t lifeMax();
    virtual std::int32_t manaMax();
    virtual std::int32_t thewMax();
    virtual void changeLife(std::int32_t delta);
    virtual void addLife(std::int32_t delta);
    virtual void addThew(std::int32_t delta);
    virtual void addMana(std::int32_t delta);
    virtual void takeDamage(std::int32_t amount, bool ignoreDefend);
    virtual void goToTile(TileCoord target);
    virtual void runToTile(TileCoord target);
    virtual void goToTileDirect(TileCoord target);
    virtual void stepTowardWalking(TileCoord target);
    virtual void stepTowardRunning(TileCoord target);
    virtual void stepTowardClearingPath(TileCoord target);
    // Blocks the calling script until the wait of `waitKind` ends; the
    // flags word of the nested loop (bit 2 quit, bit 4 refused).
    virtual std::uint32_t waitForScriptAction(std::int32_t waitKind);
    virtual std::uint32_t jumpToAndWait(TileCoord target);
    virtual void scriptRunTo(TileCoord target);
    virtual void scriptWalkTo(TileCoord target);
    virtual void walkToDestination(TileCoord target);
    virtual void walkInDirection(std::int32_t dir, std::int32_t count);
    virtual void attackWith(TileCoord target, const std::shared_ptr<GameElement>& targetElement);
    virtual bool playSpecialAction(const std::string& file);
    virtual std::uint32_t playSpecialActionAndWait(const std::string& file);
    virtual void setLevel(std::int32_t level);
    // The occupancy index without the reserved tile; the character's own
    // fields do not change, so the next refresh restores it.
    virtual void clearReservedTileInOccupancy();
    // Requests Stand (not scripted).
    virtual void stand();
    virtual void walkTo(TileCoord target);
    virtual void runTo(TileCoord target, bool scriptedRequest);
    virtual void jumpTo(TileCoord target, bool scriptedRequest);
    virtual void attackTile(TileCoord target, const std::shared_ptr<GameElement>& targetElement, bool requestFlag);
    virtual void castMagic(TileCoord target, const std::weak_ptr<GameElement>& targetElement, bool scriptedRequest);
    virtual void sit();
    virtual void hurt(TileCoord source);
    virtual void enterHurtAction();
    virtual void onDeath();
    virtual void dieWithScript();
    virtual void die();
    virtual void playSpecial();
    // The magic to launch in place of `magic`; a character keeps it.
    virtual std::shared_ptr<Magic> resolveMagicReplacement(const std::shared_ptr<Magic>& magic);
    // The path walks answer a move result: 0 moving, 1 arrived, 2 failed.
    virtual std::int32_t walkToWithin(TileCoord target, std::int32_t distance, bool useStepPath);
    virtual std::int32_t moveAlongPath(TileCoord target, std::int32_t stopDistance, bool run);
    virtual std::int32_t walkAlongPath(TileCoord target, std::int32_t stopDistance);
    virtual std::int32_t runAlongPath(TileCoord target, std::int32_t stopDistance);
    virtual bool walkToTileAvoiding(TileCoord target, std::int32_t steps, bool useStepPath);
    virtual std::int32_t stepToward(TileCoord target, std::int32_t stopDistance, bool run, bool fallback);
    virtual bool walkToElement(TileCoord target, const std::shared_ptr<GameElement>& element, std::int32_t distance);
    virtual bool approachElement(TileCoord target, const std::shared_ptr<GameElement>& element,
                                 std::int32_t distance);
    // The hit of every ordinary effect; `roll` below 0 is drawn here.
    virtual void onEffectHitFollowUp(const std::shared_ptr<Effect>& effect, std::int32_t roll);
    // The hit of a parasitic magic.
    virtual void hitByEffect(const std::shared_ptr<Effect>& effect);
    virtual bool attackTarget(TileCoord target, const std::shared_ptr<GameElement>& element, std::int32_t mode);
    virtual void useMagicAt(const std::shared_ptr<Magic>& magic, TileCoord target, std::int32_t level,
                            const std::shared_ptr<GameElement>& targetElement);
    virtual void playActionSound(std::int32_t kind);
    virtual void draw(TileCoord viewTile, PointI viewPixel, std::int32_t colourMode, PointF viewOffset);
    virtual bool loadFromIni(INIReader& ini, const std::string& section);
    virtual bool saveToIni(INIReader& ini, const std::string& section);
    virtual void loadActionSprites(NPCActionResource& record);
    virtual void loadAllActionSprites();
    virtual void readActionResource(NPCActionResource* record, INIReader* ini, const std::string& section);
    virtual void setSpecialActionFile(const std::string& file);
    virtual void setNpcIni(const std::string& file);
    virtual void setActionFile(const std::string& file, std::int32_t kind);
    // Releases the record's two images; the names stay.
    virtual void unloadActionSprites(NPCActionResource& record);
    // Counts the fighting time down, then runs the action controller.
    virtual void tickTargetTimer(std::uint64_t elapsedMs);

    // ---- Drawing and the critical-hit text (draw/NPCDraw.cpp, draw/NPCDrawParts.cpp) ----

    // The half transparent highlight of the hovered character, after the world.
    void drawHoverOverlay(TileCoord viewTile, PointI viewPixel, PointF viewOffset);
    // The body or shadow frame shown now, with its draw offset.
    ActionFrame currentBodyFrame(std::int32_t& offsetX, std::int32_t& offsetY);
    ActionFrame currentShadowFrame(std::int32_t& offsetX, std::int32_t& offsetY);
    // The floating "critical" text over a hostile fighter, 600 ms long.
    void showCriticalText(std::int32_t damage);
    void drawHitCountOrbits(PointI anchor, PointF pixelOffset);
    void drawFloatingText(PointI anchor, std::int32_t bodyOffsetY);
    // True while the character is kept off the screen (and off the pointer).
    bool isDrawSuppressed() const;
    // The signal icon above the head (draw/NPCSignalIcon.cpp).
    void drawSignalIcon(PointI anchor, std::int32_t bodyOffsetY);
    Image signalIconFrame();

    // ---- What a magic launch asks of its caster (magicuse/NPCMagicUse.cpp) ----

    // The character has counted enough hits of `magic` to cast the level's
    // ChangeMagic in its place.
    bool isMagicHitCountReached(const Magic& magic, std::int32_t level) const;
    // The hit count of `magic` starts again from 0 once its ChangeMagic was
    // cast; its orbiting sprites turn into their vanish animation.
    void dissolveHitCountOrbit(const Magic& magic);
    // The price a cast takes from its caster: kind 1 mana, 2 thew, never
    // below 0. (Kind 0, life, joins with the life rules.)
    void loseBySideEffect(std::int32_t kind, std::int32_t amount);
    // Throws the character across the map to `destination`; the end magic
    // is launched on landing (knockback/NPCForcedMove.cpp).
    void startForcedMove(TileCoord destination, const std::weak_ptr<NPC>& source,
                         const std::shared_ptr<Magic>& endMagic, std::int32_t level, std::int32_t launcher,
                         float speed, PointF touchDirection, std::int32_t endDirection, std::int32_t endHurt,
                         std::int32_t touchHurt, std::int32_t touchDistance, bool blocksOnCharacters,
                         const std::shared_ptr<MagicDispatchContext>& context);
    // An active partner of the player's side (Relation 0); partner/.
    bool isAlliedActivePartner() const;

    // ---- Magic list and prepared magic (magicuse/NPCMagicList.cpp, NPCMagicCast.cpp) ----

    // Appends one option of the cached magic `magicFile` (nothing when it
    // does not load); a level above 0 replaces earlier options of that magic.
    void addAttackOption(const std::string& magicFile, std::int32_t distance, std::int32_t optionPriority,
                         bool applyAdditionalEffect, std::int32_t level);
    void loadPartnerMagic();
    void resetPartnerCache();
    void setPendingMagic(const std::shared_ptr<Magic>& magic, TileCoord target, std::int32_t level,
                         const std::weak_ptr<GameElement>& targetElement, std::int32_t slotIndex);
    void clearPendingMagic();
    std::int32_t magicEffectValue(const std::shared_ptr<Magic>& magic, std::int32_t level,
                                  const std::shared_ptr<NPC>& self);
    // The usable slots of the partner's saved magic list.
    std::vector<MagicSlot> partnerMagics;

    // ---- Life, hurt and death (life/) ----

    // The player or a Kind 3 partner while the game's invincibility cheat is on.
    bool isPlayerSideInvincible() const;
    // A loss of the player's side, reduced by the party damage reduction.
    std::int32_t scaleDamageForAlly(std::int32_t value) const;
    void takeCollisionHurt(std::int32_t amount);
    // A live protection effect of that SpecialKind and at least that level.
    bool hasProtectionSpecialKind(std::int32_t specialKind, std::int32_t minLevel) const;
    // What one protection effect absorbs of damage component 0, 1 or 2.
    std::int32_t protectionValue(const Effect& effect, std::int32_t component);
    // The goods a dying merchant's BuyIniString hands to the player: none
    // when it does not decode or parse.
    std::vector<std::pair<std::string, std::int32_t>> deathGoods() const;
    // The magics a character casts by itself (reactions/): its counter
    // magics when `effect` hits it, the effect's follow-up when it defeats
    // `defeated`, and its own last magic as it dies.
    void castBeAttackedMagics(const std::shared_ptr<Effect>& effect);
    void castBeAttackedMagic(const std::shared_ptr<Magic>& magic, std::int32_t mode,
                             const std::shared_ptr<Effect>& effect);
    static void castKillEnemyMagic(const std::shared_ptr<NPC>& defeated, const std::shared_ptr<Effect>& effect);
    void castDeathMagic();
    // The side code of the character's own launches: 2 allies, 1 enemies,
    // 0 neutrals, 3 anything else.
    std::int32_t magicLauncher() const;

    // ---- State of the current action (NPCActionQueries.cpp) ----
    // The mirror `actionKind` tells the combat-stance kinds apart; the
    // controller's kind also knows a Bounce or forced move under it.

    bool isSitting() const;
    bool isIdleOrForcedMoving() const;
    bool isWalking() const;
    bool isRunning() const;
    bool isJumping() const;
    bool isAttacking() const;
    bool isCasting() const;
    bool isHurt() const;
    bool isInDeathAction() const;
    bool isHidden() const;
    bool isPlayingSpecial() const;
    // Whether a knock-back distance remains; the distance beside it.
    bool isBouncing(float* distance = nullptr) const;
    bool isMagicForcedMoving() const { return forcedMove.forcedMoveActive; }
    // Some attached effect is still alive.
    bool hasLiveAttachedEffect() const;
    // The rules that let an action start: locks, knock-back, forced move,
    // Hurt, and for most kinds a sprite with an animation.
    bool canPerformAction(std::int32_t kind) const;
    bool hasActionAnimation(const NPCActionResource& record) const;
    // Milliseconds of a kind's animation; attacks shortened by AttackSpeed;
    // 0 when the kind cannot be performed.
    std::uint32_t actionDuration(std::int32_t kind) const;
    float moveSpeedFactor() const;
    float effectiveWalkSpeed() const;
    float effectiveRunSpeed() const;
    // The live attack target (`currentCombatTarget`).
    bool hasAttackTarget() const { return !currentCombatTarget.expired(); }

    // ---- Action resources (resources/) ----

    // Clears every record but the special attack one, then fills them from
    // the npcres file; false for an empty name or no usable file.
    bool loadNpcResourceFile(const std::string& file);
    // Restarts the looping action's timing (Stand, Stand1, walks and runs in
    // either stance) from now, when the action can be performed.
    void restartActionTiming();
    // Puts on the look named by the magic's "NpcIni", keeping the own look
    // for restoreAppearance; an empty or unusable name restores it instead.
    void applyMagicNpcIni(const Magic& magic);
    // Leaves the body object "ini\obj\" + BodyIni where the character
    // stands, removed after `removalMs` when that is not 0.
    void addBodyObject(std::uint64_t removalMs);

    // ---- Resets (NPCFieldHelpers.cpp) ----

    void clearTarget();
    void clearFrozen();
    void clearImmobilized();
    void clearPoisoned();
    void clearPetrified();
    void clearStatusEffects();
    // Ends every timed magic state but the move and skill locks.
    void clearMagicStates();
    // With `rebuild` the magic list is rebuilt when a replacement was on.
    void clearFlyMagicReplacement(bool rebuild);
    void clearMagicListReplacement(bool rebuild);
    void restoreAppearance(bool standAfterwards);
    void clearActionResource(NPCActionResource& record);
    // Clears every record but the special attack one (13).
    void resetActionResources(NPCActionResourceSet& set);
    void endBounce();
    void endForcedMove();
    // Every effect lets go of the character; knock-back and forced move end.
    void detachAllEffects();
    void clearCarrierEffect() { carrierEffect.reset(); }
    void clearHolderEffect() { holderEffect.reset(); }
    // A transport effect holds the character and carries it across the map
    // (occupancy/NPCOccupancy.cpp).
    bool isInTransport() const;
    // A live carrying effect that hides its user holds the character; it is
    // then neither drawn nor hit by the pointer, and it cannot cast.
    bool isHiddenByCarrier() const;

    // ---- Effects holding the character (holds/NPCEffectHolds.cpp) ----

    // An effect takes hold of the character (a transport its caster): the
    // character stops, every other effect lets go unless this one already
    // holds it, and the effect becomes the holder.
    void attachEffect(const std::shared_ptr<Effect>& effect);
    // Lists the effect once; expired entries are pruned on the way.
    void addAttachedEffect(const std::shared_ptr<Effect>& effect);
    void releaseAttachedEffect(const std::shared_ptr<Effect>& effect);
    void setCarrierEffect(const std::shared_ptr<Effect>& effect);
    // Clear the reference when it is that effect, has expired, or the
    // argument is empty; another effect's release leaves it.
    void releaseCarrierEffect(const std::shared_ptr<Effect>& effect);
    void releaseHolderEffect(const std::shared_ptr<Effect>& effect);
    // Where the character stood when the frame of `serial` began, and
    // whether effects may hit it in that frame.
    void snapshotFrameStart(std::uint64_t serial);
    // True with the snapshot's tile and offset when it is valid and of
    // `serial`; otherwise false and the outputs untouched.
    bool frameStartPosition(std::uint64_t serial, TileCoord& tileOut, PointF& offsetOut) const;
    // The sub-tile offset plus a running forced move's display offset.
    PointF visualOffset() const;
    // The character that earns the experience for `element`: the character
    // itself, or the end of its summon owner chain; none for anything else
    // or an ownership cycle (experience/ExperienceOwner.cpp).
    static std::shared_ptr<NPC> resolveExperienceOwner(const std::shared_ptr<GameElement>& element);
    // ---- The characters this one summoned, per magic (summons/NPCSummonQueue.cpp) ----
    // The live ones of the magic's queue (dead and hidden ones are dropped).
    std::int32_t countSummons(const Magic& magic);
    // The oldest live summon of the magic leaves the queue and dies.
    void dismissOldestSummon(const Magic& magic);
    void registerSummon(const Magic& magic, const std::shared_ptr<NPC>& character);
    // The magic's queue with its dead and hidden entries dropped; none
    // without a key or a queue.
    std::deque<std::weak_ptr<NPC>>* prunedSummonQueue(const Magic& magic);
    // Ends every blocking script wait on the character.
    void cancelScriptWaits();
    // Reloads the partner record of an active partner (the NPC manager asks
    // after adding a character); partner/.
    void refreshPartnerRecord();
    void clearSignalIconCache();
    void clearEquipmentEffects();

    // ---- Status effects and timed magic states (status/) ----

    // The hidden state of a self magic; a duration of 0 starts nothing.
    void beginSpecialState(std::uint64_t duration, bool endsOnAction);
    // Ends a hidden state that ends with the next attack or cast.
    void endSpecialStateOnAction();
    // A buff keeps its own copy of the magic: its look, its magic list and
    // its attribute shares last for `duration` ms.
    void beginBuff(const Magic& magic, std::uint64_t duration);
    void beginBuffIfTimed(const Magic& magic, std::uint64_t duration);
    void applyMagicListReplacement(const Magic& magic);
    // The effect's magic names the magics used in place of the fly magics
    // for as long as the effect lives.
    void beginFlyMagicReplacement(const std::shared_ptr<Effect>& effect);
    // Turns an enemy into a friend (anyone else into an enemy) for
    // `duration` ms, or ends a change that is on. Never the player.
    void toggleChangeToFriend(std::uint64_t duration);
    // The move and skill locks, then updateMagicStates.
    void updateTimedStates(std::uint64_t elapsedMs);
    void updateMagicStates(std::uint64_t elapsedMs);

    // ---- The per-frame update (update/) ----

    // Plays an overlay special action on; true while one was playing.
    bool updateOverlaySpecialAction(std::uint64_t elapsedMs);
    void endOverlaySpecialAction();
    // The revive wait ran out: full life, standing, registered again.
    void revive();
    void regenerateLife(std::uint64_t elapsedMs);
    // The status clocks, a running bounce or forced move and life
    // regeneration, in the order every character's frame runs them.
    void advanceStatusesAndMoves(std::uint64_t elapsedMs);
    // Teleports an allied partner left far behind next to the player.
    bool catchUpWithPlayer();
    bool isActivePartner() const;
    bool isAIEnabled() const;
    bool canRunAI() const;
    // Steps of the update built with other parts of the character (the
    // poison kill reward with the partner records, partner/).
    void regenerateOutOfCombat(std::uint64_t elapsedMs);
    bool isFollowTargetPresent();
    void checkScriptWaitEnd();
    void updateBounce(std::uint64_t elapsedMs);
    void updateForcedMove(std::uint64_t elapsedMs);
    void grantPoisonKillExperience();

    // ---- Attribute modifiers (attributes/NPCAttributes.cpp) ----
    // Each step multiplies and divides by 100 toward zero, saturating; the
    // player's accessors use them too.

    // The weakening magic's "WeakAttackPercent" off, then the buff's
    // "AttackAddPercent" on.
    std::int32_t applyAttackModifiers(std::int32_t value) const;
    std::int32_t applyDefendModifiers(std::int32_t value) const;
    std::int32_t applyEvadeBuff(std::int32_t value) const;

    // ---- Equipment (attributes/NPCEquipment.cpp) ----

    // The goods file in slot 0..6 (EquipmentSlots.h); empty for any other.
    std::string equipmentInSlot(std::int32_t slot);
    // Stores the name and rebuilds the bonus keeping the pools' missing
    // amounts; false and nothing changed for a slot outside 0..6.
    bool setEquipment(std::int32_t slot, const std::string& goodsFile);
    // Rebuilds the bonus and every equipment effect from the slots. With
    // `adjustPools` the pools follow their maxima (adjustPoolsToMaximums);
    // without, they are only lowered to them. A character that may not
    // equip (CanEquip 0, not a partner with a record) gets nothing.
    void recomputeEquipmentBonus(bool adjustPools);
    // Each pool keeps what it was missing below its new maximum, within 0
    // and that maximum.
    void adjustPoolsToMaximums(std::int32_t oldLifeMax, std::int32_t oldThewMax, std::int32_t oldManaMax);
    // One goods' effects beside the totals, `count` times (nothing for a
    // count below 1).
    void addGoodsEffects(const Goods& goods, const std::string& goodsFile, std::int32_t count);
    void addMagicEffectBonus(const Goods& goods, std::int32_t count);
    // The fly magics and counter magic of one goods.
    void addEquipmentMagics(const Goods& goods, const std::string& goodsFile);
    // A value one of the character's magics produced, with the equipment's
    // magic-effect bonus: the percent raises (never lowers), then the
    // amount adds.
    std::int32_t applyMagicEffectBonus(const Magic& magic, std::int32_t value) const;
    // Empties the per-magic hit counts and orbits.
    void clearMagicHitTables();
    // Joins the equipment's magics into the magic list.
    void rebuildMagicList();
    // ---- Extras the player's attribute refresh rebuilds (attributes/NPCEquipmentExtras.cpp) ----
    // Clears what goods add beside the totals: move speed, magic-effect
    // bonus, regeneration, fly and counter magics, the hand effect type.
    void resetEquipmentExtras();
    // A known magic's passives at `level` (1..10): its fly magics and its
    // counter magic join the equipment's lists.
    void applyMagicPassives(const Magic& magic, std::int32_t level);

    // ---- Levels (levels/NPCLevels.cpp) ----

    // Replaces the table with "ini\level\" + fileName; empty when that
    // cannot be read.
    void loadLevelTable(std::string_view fileName);
    // Entry n's attributes without changing "Level"; a full pool stays
    // full, a hurt one is only lowered. Nothing for n outside the table.
    void applyLevelEntry(std::int32_t n);

    // ---- Presence (presence/NPCPresence.cpp) ----

    // A game manager exists and the character is its player or belongs to
    // its NPC manager.
    bool isInWorld() const;
    // Re-evaluates `isPresent` from the visibility variable.
    void refreshPresence();
    void setWithdrawn(bool withdrawn);

    // ---- Script waits and blocking script moves (script/) ----

    // Every wait ends, movement waits or not (the character leaves the world).
    void abortScriptWaits();
    // checkScriptWaitEnd while the character's own loop runs.
    void checkScriptWaitEndIfRunning();
    // The blocking walk (or run) behind scriptWalkTo and scriptRunTo.
    void scriptMoveTo(TileCoord target, bool run);
    // Ends the running script move one tile short of a target another
    // character holds; true when it did.
    bool finishScriptMoveBesideTarget();

    // ---- Occupancy and placement (occupancy/NPCOccupancy.cpp) ----

    NpcFootprint occupancyFootprint() const;
    void refreshOccupancy();
    // Ends the interrupted-move record, then refreshes the occupancy.
    void clearReservedTile();
    void removeFromOccupancy();
    // `snapshotFlag` 1 clears the collision snapshot: effects must not sweep
    // from the old position.
    void placeOnTile(const TilePlacement& placement, std::int32_t snapshotFlag);
    // Tells the NPC manager (the owner, else the world's) that the tile
    // changed; every code path that moves a character between tiles calls it.
    void tellManagerOfMove();
    void setOffset(PointF newOffset, bool keepSnapshot);
    void moveToTile(TileCoord target, bool teleport, bool keepSnapshot);
    void teleportToTile(TileCoord target, std::int32_t mode);
    void stopMovement();
    void stopMovementKeepOffset();
    TileCoord currentOrJumpTargetTile() const;
    void checkMovementBlocked();

    // ---- Action requests and path movement (movement/) ----
    // Path types: 0 step path, 1 greedy, 2 A* (100), 3 A* (500), 4 straight
    // line, 5 decided from the character.

    std::int32_t pathFinderMode() const;
    // planPath of that type follows the straight line: the one search that
    // needs no direction, so the only one a character without move sprites
    // can plan with.
    bool plansStraightLine(std::int32_t type) const;
    bool usesPathFinder() const { return pathFinderMode() != 0; }
    // Empty without a game manager or map, or when nothing is found.
    std::deque<TileCoord> planPath(TileCoord from, TileCoord to, std::int32_t type, bool unlimited);
    std::deque<TileCoord> planPathFromHere(TileCoord to, std::int32_t type, bool unlimited);
    // The smallest direction count of the walk and run sprites (either
    // stance), -1 without any; the jump count likewise over the jumps.
    std::int32_t moveDirectionCount() const;
    std::int32_t jumpDirectionCount() const;
    bool canEnterTile(TileCoord tile) const;
    bool isDestinationHeld() const;
    std::int32_t directionTo(TileCoord tile) const;
    // Re-plans from the tile being entered, which stays first in `path`.
    void replanWhileMoving(TileCoord target);
    bool updateDestinationWalk();
    bool wander(bool straight, std::int32_t count, std::int32_t radius, bool keepTargets);
    bool buildWanderTargets(bool straight, std::int32_t count, std::int32_t radius);
    // A tile to back away to so that `distance` steps lie between the
    // character and `target`; none when no direction gains anything.
    std::optional<TileCoord> retreatTile(TileCoord target, std::int32_t distance);
    bool walkShortStepPath(TileCoord target);
    // The own tile and every tile of `path` within twice VisionRadius steps.
    bool isPathWithinChaseRange(TileCoord target) const;
    void applyStepOffset(std::uint64_t elapsedMs, std::uint64_t durationMs);
    std::int32_t rangeSpeedUpPercent() const;
    bool hasRangeSpeedUp() const { return rangeSpeedUpPercent() > 0; }
    // The first range effect that speeds the character up keeps it.
    void setRangeSpeedUpSource(const std::shared_ptr<Effect>& effect);
    bool isMovementLocked() const;
    void stopIfMoving();
    bool consumeIdleWait();
    bool isCombatTarget(const std::shared_ptr<GameElement>& element) const;
    // Whether a path search failed less than 80 ms ago; records a failure.
    bool isPathFailureGated();
    void notePathFailure();

    // Set with the first failure, so a failure at element time 0 gates too.
    bool hasPathFailure = false;

    // ---- AI vision, targets and pursuit (ai/) ----
    // The thinking side of a computer-controlled character; the action
    // states and the NPC manager's think passes drive it. isAIEnabled,
    // canRunAI, regenerateOutOfCombat and isFollowTargetPresent are
    // declared with the frame's steps above.

    // Script switch for IsAIDisabled; disabling forgets every target.
    void setAIDisabled(bool disabled);
    bool canSeeTile(TileCoord target);
    // Hostility as a fighter (Kind 1) sees it; false for every other kind.
    bool isHostileTo(const std::shared_ptr<GameElement>& other) const;
    // An expired or empty reference is dead; an element that is not a
    // character is alive.
    bool isTargetAlive(const std::weak_ptr<GameElement>& target) const;
    void setAttackTarget(const std::shared_ptr<GameElement>& target);
    // Fighting, holding an attack plan, or still bound to a live combat
    // target: a character in this state keeps off its configured destination.
    bool isInCombat() const;
    // One chosen option as an immediate attack plan against `target`.
    void setActionPlan(const std::shared_ptr<GameElement>& target, const AttackOption& option, TileCoord targetTile);
    // The remembered sighting of `target` may still be chased: seen less
    // than 8 s ago, not far from here, and still the one being fought.
    bool canChaseLastSeen(const std::shared_ptr<GameElement>& target);
    std::optional<TileCoord> lastSeenTargetTile(const std::shared_ptr<GameElement>& target);
    bool isWithinChaseRange(TileCoord a, TileCoord b) const;
    // Keeps or drops the pursuit; true while there is something to pursue.
    bool updatePursuit();
    bool keepAwayWhenLifeLow(const std::shared_ptr<GameElement>& enemy);
    bool keepAwayAfterFriendDeath();
    bool isLifeLow() const;
    // True: a partner too far from the player regroups now and does not fight.
    bool updatePartnerRegroup();
    bool hasFixedPath() const { return fixedPosPoints.size() >= 2; }
    // Walks toward the next patrol waypoint; true when the character now walks.
    bool patrolStep();
    void setDestination(TileCoord target);
    void clearDestination();
    bool hasDestination() const { return DestinationMapPosX != 0 || DestinationMapPosY != 0; }
    std::int32_t destinationPathType() const { return hasDestination() ? 3 : 5; }
    // The tiles the character is about to step onto.
    std::vector<TileCoord> pendingStepTiles() const;
    const std::string& displayName() const { return ShowName.empty() ? Name : ShowName; }

    // The times of the next idle think and the last combat think
    // (nextIdleThinkTime, lastCombatThinkTime) are in the block of the
    // fields every frame reads.

    // ---- Attack start and launch (attack/) ----
    // The start turns to the target and prepares the magic; the Attack
    // action's fire moment launches it. The prepared values live in
    // attackLaunch.

    // Bit 0 of `optionFlags`: the launched effects carry the hand weapon's effect.
    bool setPreparedAttackMagic(const std::shared_ptr<Magic>& magic, std::uint32_t optionFlags);
    void clearPendingAttack();
    std::shared_ptr<Magic> prepareAttack(TileCoord target, const std::shared_ptr<GameElement>& targetElement,
                                         std::int32_t mode);
    bool firePreparedAttack(TileCoord target, const std::shared_ptr<GameElement>& targetElement);
    bool launchAttackMagic(std::shared_ptr<Magic> magic, TileCoord target,
                           const std::shared_ptr<GameElement>& targetElement, bool additional, std::int32_t level);
    bool attackIfInReach(TileCoord target, const std::shared_ptr<GameElement>& targetElement);
    // The attack choice the start asks for (attack/NPCAttackChoice.cpp).
    virtual std::shared_ptr<Magic> chooseMagicForAttack(TileCoord target,
                                                        const std::shared_ptr<GameElement>& targetElement,
                                                        std::int32_t mode);
    virtual std::optional<AttackOption> chooseAttackMagic(TileCoord target);
    virtual bool canAttackTile(TileCoord target);
    virtual bool usesNativeAttackRule() const;
    std::shared_ptr<Magic> pickNativeAttackMagic() const;
    // Magics marked full-life-only need Life at its maximum; `notify` tells
    // the player why when it is the player's character.
    bool canAffordMagic(const std::shared_ptr<Magic>& magic, bool notify);
    bool isTargetValidFor(const std::shared_ptr<GameElement>& target, std::int32_t mode);
    // The life-low magic of the combat think, cast at the tile ahead.
    bool castLifeLowMagic();

    // ---- Attack reach and stand tiles (attack/NPCAttackReachRules.cpp, NPCStandTiles.cpp) ----
    // How far each option reaches, whether it hits a tile from another,
    // and where to stand for it.

    // Tiles a launch of the level flies before it ends; 0 for none.
    std::int32_t magicFlightReach(const Magic& magic, std::int32_t level) const;
    // At least 1.
    std::int32_t attackOptionReach(const AttackOption& option) const;
    std::int32_t attackReach() const;
    virtual std::int32_t effectiveAttackReach();
    bool canHitFrom(const AttackOption& option, TileCoord from, TileCoord target, std::int32_t level) const;
    // The target is so near that the character should step back first.
    bool isTooCloseFor(const AttackOption& option, TileCoord from, TileCoord target) const;
    std::optional<TileCoord> findLineAttackTile(const AttackOption& option, TileCoord from, TileCoord target,
                                                std::int32_t level);
    // The best-scored candidate the character can walk to; `option`,
    // `target` and `level` judge the fallback.
    std::optional<TileCoord> pickReachableStandTile(std::vector<ScoredTile> candidates, bool skipOwn, bool fallback,
                                                    const AttackOption& option, TileCoord target,
                                                    std::int32_t level);
    std::vector<AttackPlanCandidate> buildAttackPlans(TileCoord target);
    // The stand tile and the distance to stop at; none when no candidate
    // counts (the caller then uses the target tile and AttackRadius).
    virtual std::optional<std::pair<TileCoord, std::int32_t>> bestStandTile(TileCoord target);
    // The periodic self magic of the chase step.
    virtual bool castSupportMagic();
    // The plan made by engageTarget: the re-plan and the refresh of a young one.
    bool replanAttack(const std::shared_ptr<GameElement>& target, TileCoord targetTile);
    std::optional<bool> refreshAttackPlan(const std::shared_ptr<GameElement>& target, TileCoord targetTile);
    // The two halves of the choice without a plan (attack/NPCMagicChoice.cpp).
    std::shared_ptr<Magic> chooseListedAttackMagic(TileCoord target, const std::shared_ptr<GameElement>& targetElement,
                                                   std::int32_t mode);
    std::shared_ptr<Magic> chooseFlyMagicFallback(std::int32_t level);

    // ---- Standing character's chase and follow orders (actors/actions Stand) ----
    // Engaging a visible hostile target makes or refreshes the attack plan;
    // the combat step carries the plan out against the plan's target
    // (attack/NPCCombatPlan.cpp).
    virtual bool engageTarget(const std::shared_ptr<GameElement>& target);
    virtual bool combatStep();
    std::uint64_t lastMoveOrderTime = 0;  // the last follow or chase order of a standing character

    // ---- Effect hits, damage and defeat rewards (hits/, experience/) ----
    // The pieces of the two hit entries; public, as the player's own entry
    // reuses them.

    // True when the character evades the blow; `roll` is used by profile 0.
    bool rollEffectHit(const std::shared_ptr<Effect>& effect, std::int32_t defenderEvade, std::int32_t roll);
    std::int32_t computeEffectDamage(const std::shared_ptr<Effect>& effect, bool evaded, std::int32_t damageProfile);
    // A critical blow of the player when the rage system is on.
    std::int32_t applyCriticalHit(const std::shared_ptr<Effect>& effect, std::int32_t damage, bool& critical);
    // The caster regains life, mana or thew from `amount` dealt.
    void restoreCasterOnHit(const std::shared_ptr<Effect>& effect, std::int32_t amount);
    void applyManaDamage(const std::shared_ptr<Effect>& effect);
    // A negative roll is drawn 0..99; any other is kept.
    static std::int32_t resolvePercent(std::int32_t roll);
    bool decideHurtReaction(std::int32_t damage, bool stateApplied, bool evaded);
    void rememberAttacker(const std::shared_ptr<Effect>& effect);
    void trackUnseenAttacker(const std::shared_ptr<GameElement>& attacker, TileCoord sourceTile);
    // Run on the caster for each hit of its effects.
    void countMagicHit(const Magic& magic, std::int32_t level);
    // Whether a self magic of the option is worth casting now.
    bool isSpecialKindMagicUseful(const AttackOption& option) const;
    // Run on the defeated character: pays the side that defeated it, once.
    void grantDefeatExperience(const std::shared_ptr<Effect>& effect, const std::shared_ptr<NPC>& killer);
    // The partner records' index lookup and shared experience (partner/).
    // The hit side effects are declared in their own block.
    virtual std::int32_t partnerCharacterIndex() const;
    virtual void gainSharedExperience(std::int32_t amount);

    // ---- Knock-back and forced moves (knockback/) ----
    // The push of a blow and the move a magic imposes; updateBounce,
    // updateForcedMove, startForcedMove and endBounce/endForcedMove are
    // declared with the frame's steps, the magic use and the resets.

    // The pixel direction a blow pushes the character in; (0, 0) when
    // neither the flight, the effect's tile nor its user gives one.
    PointF knockBackVector(const Effect& effect) const;
    // Hurts the character the push ran into at `tile`, when it hurts.
    void hitBumpVictim(TileCoord tile);
    ForcedMoveSweep sweepForcedMove(TileCoord from, TileCoord to, bool blocksOnCharacters, PointF offset,
                                    PointF vector);
    // Lands the forced move: end magic, end hurt, touch throws, stand.
    void finishForcedMove();

    // ---- Hit side effects and knock-back starts (hitstates/) ----
    // What a landed blow does besides damage. Virtual so that the hit
    // sequences can be watched calling them in order.

    virtual void applyHitSideEffects(const std::shared_ptr<Effect>& effect);
    void applyMagicDisableTimers(const Effect& effect);
    // True when the level's SpecialKind started a status state.
    virtual bool applyHitStates(const std::shared_ptr<Effect>& effect, std::int32_t level, std::int32_t profile);
    bool applySpecialKindState(const std::shared_ptr<Effect>& effect, std::int32_t level);
    void applyAdditionalEffect(const std::shared_ptr<Effect>& effect, std::int32_t level);
    // A second chance for a status state between hostile sides, at the end
    // of every ordinary hit.
    virtual void applyContestedHitState(const std::shared_ptr<Effect>& effect, std::int32_t level,
                                        bool negativeEffects);
    // The poisoner is the experience owner of a character (none for a loop).
    virtual void recordPoisoner(const std::shared_ptr<GameElement>& element);
    virtual void startBounceFromHit(const std::shared_ptr<Effect>& effect);
    virtual void startBounceFlyFromHit(const std::shared_ptr<Effect>& effect);

    // ---- The jump's flight (actors/actions Jump) ----
    PointI jumpVector;  // pixels from the start tile to the accepted target; (0, 0) for a jump in place

    // ---- Fields, in their groups ----

    // 1 The position effects sweep from this frame: collisionSnapshot, in
    // the block above.

    // 2 Identity and talk attributes.
    std::string Name;
    std::string ShowName;
    std::string NPCIni;
    std::int32_t Sex = 0;
    bool isDetachedEffectCaster = false;
    std::int32_t KindValue = 0;
    std::int32_t KindValueMax = 0;
    std::string TalkContent;
    std::string BagGoods;
    std::int32_t Steal = 0;
    std::int32_t Eloquence = 0;
    std::int32_t Leechcraft = 0;
    std::int32_t AutoRunScript = 0;
    bool hasAutoRunScript = false;
    std::int32_t Arm = 0;
    bool hasArm = false;
    std::int32_t EvadeN = 0;
    bool hasEvadeN = false;
    std::int32_t Gengu = 0;
    bool hasGengu = false;
    std::int32_t Neixi = 0;
    bool hasNeixi = false;
    std::int32_t Physique = 0;
    bool hasPhysique = false;
    bool IsSignalShow = false;
    std::int32_t SignalIndex = 0;
    std::string SignalType;

    // 3 Action state: actionController and actionKind, in the block above.

    // 4 The special action played over the current one.
    NPCActionResource overlaySpecialResource;
    std::uint64_t overlayElapsed = 0;
    std::uint64_t overlayDuration = 0;
    std::int32_t overlaySavedDir = 0;
    std::uint64_t overlayActionSerial = 0;

    // 5 Fighting state: fighting and fightingTimeLeft, in the block above.

    // 6 The tiles still to enter; the front is the next one.
    std::deque<TileCoord> path;

    // 7 Movement timing.
    std::uint64_t stepStartTime = 0;
    std::uint64_t stepInterval = 0;  // one half step of a walk or run, ms
    std::uint64_t behaviourClock = 0;
    bool advancingStep = false;  // inside the walk or run's end-of-step processing
    std::int32_t interruptedMoveKind = 0;
    std::int32_t interruptedMoveDir = 0;
    std::uint64_t interruptedMoveTime = 0;
    std::int32_t interruptedStepState = 1;
    TileCoord interruptedReservedTile;
    bool interruptedHasReservedTile = false;
    std::uint64_t lastPathFailureTime = 0;

    // 8 Pools and attributes.
    std::int32_t Thew = 100;
    std::int32_t ThewMax = 100;
    std::int32_t Mana = 100;
    std::int32_t ManaMax = 100;
    Image floatingTextImage;  // the floating critical-hit text
    std::uint64_t floatingTextStart = 0;
    std::int32_t Attack = 0;
    std::int32_t Attack2 = 0;
    std::int32_t Attack3 = 0;
    std::int32_t Defend = 0;
    std::int32_t Defend2 = 0;
    std::int32_t Defend3 = 0;
    std::int32_t Evade = 0;
    std::int32_t Duck = 0;
    std::int32_t Belong = 0;
    std::int32_t Dodge_BeginFrame = 0;
    bool hasDodgeBeginFrame = false;
    std::int32_t Dodge_EndFrame = 0;
    bool hasDodgeEndFrame = false;
    std::int32_t Exp = 0;
    std::int32_t ExpBonus = 0;
    bool hasExpBonus = false;
    std::int32_t LevelUpExp = 0;
    std::int32_t CanLevelUp = 0;
    std::int32_t Level = 1;
    std::string LevelIni;
    LevelTable levelTable;

    // 9 Speeds and behaviour.
    std::int32_t AttackLevel = 1;
    std::int32_t MagicLevel = 0;
    std::int32_t WalkSpeed = 1;
    std::int32_t runSpeed = 3;
    std::int32_t StandSpeed = 20;
    std::int32_t AttackSpeed = 1;
    bool hasAttackSpeed = false;
    float jumpSpeed = 10.0f;
    std::int32_t JumpRadius = 0;
    std::int32_t CanEquip = 0;

    // 10 Equipment and speed.
    std::string HeadEquip;
    std::string NeckEquip;
    std::string BodyEquip;
    std::string BackEquip;
    std::string HandEquip;
    std::string WristEquip;
    std::string FootEquip;
    std::string BackgroundTextureEquip;
    std::int32_t baseMagicEffectPercent = 0;
    std::int32_t baseMagicEffectAmount = 0;
    std::unordered_map<std::string, MagicEffectBonusEntry> magicEffectBonusByName;
    std::unordered_map<std::string, MagicEffectBonusEntry> magicEffectBonusByType;
    std::int32_t equipmentMoveSpeedPercent = 0;
    std::int32_t AddMoveSpeedPercent = 0;
    std::weak_ptr<Effect> rangeSpeedUpSource;

    // 11 Life regeneration and weapon type.
    std::int32_t handWeaponEffectType = 0;

    // 12 Knock-back and forced move.
    ForcedMoveResults forcedMoveResults;

    // 13 Magic hit bookkeeping, keyed by the magic's file name.
    std::unordered_map<std::string, std::int32_t> magicHitCounts;
    std::unordered_map<std::string, HitCountOrbit> hitCountOrbits;
    std::unordered_map<std::string, HitCountOrbit> vanishingHitCountOrbits;

    // 14 Timed magic states, ms.
    std::int32_t relationToRestore = 0;

    // 15 Appearance backup while a magic gives the character another look.
    NPCActionResourceSet savedActionResources;
    std::string replacementNpcIni;

    // 16 Magic replacements, carriers, summons. The two replacements share
    // a cache line: every frame's timed states check both.
    alignas(64) std::vector<std::string> flyMagicReplacements;
    std::string magicListReplacement;
    std::weak_ptr<Effect> flyMagicReplacementEffect;
    std::weak_ptr<Effect> carrierEffect;
    std::weak_ptr<Effect> summoningEffect;
    std::shared_ptr<NPC> summonExperienceOwner;
    bool isSummoned = false;
    std::vector<std::string> equipmentFlyMagics;
    std::vector<std::string> equipmentFlyMagics2;
    std::vector<EquipmentCounterMagic> equipmentCounterMagics;
    std::unordered_map<std::string, std::deque<std::weak_ptr<NPC>>> summonsByMagic;

    // 17 Radii and presence.
    std::int32_t DialogRadius = 1;
    std::int32_t AttackRadius = 3;
    std::int32_t Lum = 0;
    HoverFlag isHovered;

    // 18 Scripts, drops and timers.
    std::string ScriptFile;
    std::string ScriptFileRight;
    std::int32_t VisibleVariableValue = 0;
    std::string BuyIniFile;
    std::string BuyIniString;
    std::string DropIni;
    std::int32_t NoDropWhenDie = 0;
    std::uint64_t hurtPlayerElapsed = 0;
    std::int32_t HurtPlayerRadius = 1;
    std::string DeathScript;
    std::uint64_t ReviveMilliseconds = 0;
    std::int32_t IsBodyIniAdded = 0;
    bool IsNodAddBody = false;
    std::int32_t CanInteractDirectly = 0;
    std::uint64_t TimerScriptInterval = 1000;
    std::uint64_t timerScriptElapsed = 0;

    // 19 Follow and regroup.
    std::uint64_t lastWalkFailureTime = 0;
    std::int32_t PathFinder = 0;

    // 20 Status effects.
    std::uint64_t immobilizedRemaining = 0;
    bool IsImmobilizedVisualEffect = true;
    std::uint64_t poisonRemaining = 0;
    std::uint64_t poisonTickAccumulator = 0;
    bool IsPoisionVisualEffect = true;
    std::weak_ptr<NPC> poisoner;
    std::string PoisonByCharacterName;

    // 21 AI switches and targets.
    std::uint64_t lastCombatTargetTime = 0;
    PointI lastHitDirection;
    bool hasLastHitDirection = false;
    std::uint64_t currentCombatTargetTime = 0;
    std::weak_ptr<GameElement> lastSeenTarget;
    TileCoord lastSeenTile;
    std::weak_ptr<GameElement> targetRef;  // the element the current action acts on
    std::uint64_t lastActionTime = 0;      // the last landed attack or finished cast

    // 22 Petrification and protection.
    std::uint64_t petrifiedRemaining = 0;
    bool IsPetrifiedVisualEffect = true;
    std::int32_t Invincible = 0;

    // 23 Shields and death.
    std::vector<std::weak_ptr<Effect>> protectionEffects;
    std::uint64_t shieldDuration = 0;
    std::uint64_t shieldStartTime = 0;
    // The character's running SpecialKind 3 and 6 self effects, in the
    // order they began (a loaded effect lists itself here again).
    std::vector<std::weak_ptr<Effect>> buffEffects;
    bool UseSpecialDeath = false;
    std::string SpecialDeathAction;

    // 24 Scripted destinations.
    TileCoord destinationWalkTile;
    std::weak_ptr<Element> followElement;
    std::string FixedPos;
    std::vector<TileCoord> wanderTargets;
    std::int64_t CurrentFixedPosIndex = 0;

    // 25 Magics of the character.
    std::shared_ptr<Magic> flyIniMagic;
    std::shared_ptr<Magic> flyIni2Magic;
    std::string MagicToUseWhenLifeLow;
    std::shared_ptr<Magic> lifeLowMagic;
    std::int32_t LifeLowPercent = 20;
    std::int32_t KeepRadiusWhenLifeLow = 0;
    std::string MagicToUseWhenBeAttacked;
    std::int32_t MagicDirectionWhenBeAttacked = 0;
    std::shared_ptr<Magic> beAttackedMagic;
    std::string MagicToUseWhenDeath;
    std::int32_t MagicDirectionWhenDeath = 0;
    std::shared_ptr<Magic> deathMagic;
    std::vector<AttackOption> attackOptions;  // the usable magic list, by priority
    AttackOption lastUsedAttackOption;
    bool hasLastUsedAttackOption = false;
    PreparedMagicRecord preparedMagic;

    // 26 AI plan.
    std::weak_ptr<NPC> fearedCharacter;  // cached by the keep-away after a friend's death
    AttackLaunchRecord attackLaunch;

    // 27 Resource names.
    std::string BodyIni;
    std::string FlyIni;
    std::string FlyIni2;
    std::string FlyInis;
    std::string MagicIni;

    // 28 The eighteen action resources.
    NPCActionResourceSet actionResources;

    // 29 Partner flag.
    bool partnerEquipmentValid = true;

    // 30 Script waits.
    TileCoord scriptMoveTarget;
    std::uint64_t scriptWaitDeadline = 0;  // game-manager time
    bool scriptWaitTimed = false;
    std::uint64_t scriptWaitGeneration = 0;
    ScriptWaitNode* scriptWaitTop = nullptr;  // the innermost running wait

    // 31 Sound: actionSoundChannel, in the block above.

    // 32 Partner cache and remaining bookkeeping.
    std::string partnerRecordName;
    std::int32_t partnerIndex = -1;
    bool partnerRecordExists = false;
    std::int32_t partnerMagicIndex = -1;
    bool partnerMagicActive = false;
    bool dying = false;              // guards the death sequence against re-entry
    std::int32_t stepState = 0;      // 1 first half of a step, 0 second half
    IMPImagePtr signalIcon;
    std::int32_t signalIconIndex = 0;
    bool signalIconLoaded = false;
    std::weak_ptr<NPCManager> ownerManager;  // the NPC manager that lists the character

    // ---- Attribute section (inifile/) ----

    // Time base of the character manager's periodic idle check; the read
    // spreads it over 20 s so loaded characters do not all check at once.
    // Brings the partner in line with its record (partner/); true only
    // when the record's values were applied.
    bool syncPartnerRecord(bool refresh);
    // A read without a document: only the transient state every read
    // clears; false, as nothing was read.
    bool loadFromIni(INIReader* ini, const std::string& section);

    // ---- Partner records (partner/) ----
    // A story character travelling as a partner keeps its growth in its
    // numbered character record while the game's partner feature is on.

    // partnerCharacterIndex is not negative and the record file was found.
    bool hasPartnerRecord() const;
    // isActivePartner for a caller that holds only an element; false for
    // anything that is not a character.
    static bool isActivePartnerElement(const GameElement* element);
    // A game manager exists, the partner feature is on, isActivePartner.
    bool isPartnerSystemPartner() const;
    // Whether menus and the partner manager may change its equipment.
    bool canEquipAsPartner() const;
    bool isEquippablePartner() const;
    // The scripts' change of Kind and Relation; a departing partner's record
    // is written first, and false (nothing changed) when that fails.
    bool setKindAndRelation(std::int32_t kind, std::int32_t relation, bool relationGiven);
    // Adds experience and levels up by the level table.
    void addExperienceAndLevel(std::int32_t amount);
    // Fills the pools of a present allied partner.
    void refillPartnerPools();

private:
    std::string* equipmentSlotField(std::int32_t slot);
    // One worn goods file into the totals and effects (Kind 1 only).
    void addWornGoods(const std::string& goodsFile);
    void copyLevelCombatValues(const LevelEntry& entry);
    // "Life" over the effective maximum, 0..1; 0 below a maximum of 1.
    void updateLifeRatio();

    // The release itself; the destructor calls it without the virtual
    // dispatch, and it needs no shared pointer to the character.
    void releaseResources();
};
