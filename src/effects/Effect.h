#pragma once

#include "effects/AttachedCharacter.h"
#include "effects/MagicTiming.h"
#include "engine/sound/SoundChannel.h"
#include "magic/definition/Magic.h"
#include "world/element/GameElement.h"
#include "world/geometry/WorldCoords.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class INIReader;
class IniSectionView;
struct EffectFrameChoice;
class NPC;
class DetachedCasterCollector;
class DetachedCasterList;
struct MagicDispatchContext;

// One point of the path a meteor effect falls along.
struct MeteorPoint {
    TileCoord tile;
    PointF offset;
};

// What the state queries of an effect answer when a value is in force only
// in some phases: whether it is in force now, and the magic's value.
struct EffectValueInForce {
    bool inForce = false;
    std::int32_t value = 0;

    bool operator==(const EffectValueInForce&) const = default;
};

// One live magic effect on the map: a projectile, a standing explosion, a
// shield that follows its caster, a summoning or a screen-wide strike.
// Launchers make it (makeEffect), give it its magic (setMagic), a position
// and values, start it or let it wait, and hand it to the effect manager,
// which owns it, updates it each frame and removes it once finished. The
// map's world draw draws it.
//
// The effect keeps a private copy of its magic, so that a level's overrides
// change only this effect. It holds its user and its launch chain strongly
// and every other character weakly: an effect never keeps a character alive
// but its caster.
//
// GameElement's fields carry the position (`tileX`, `offsetX`, ...), the
// sprite direction (`direction`), the flight vector (`directionVectorX`:
// horizontal pixels, `directionVectorY`: vertical pixels times 2) and the
// flight speed in pixels per logic frame (`speed`). Fields named like save
// keys ("Doing", "Level") keep those names.
//
// The implementation is split by concern:
//   Effect.cpp          construction, freeing, setMagic, start, the launch-state reset
//   EffectTiming.cpp    life and vanish durations, the frame-based life counter
//   EffectQueries.cpp   the state queries other subsystems ask
//   draw/               the frame choice, the draw and the effect's sound
class Effect : public GameElement {
public:
    // The movement kind of a transport, which carries its user across the map.
    static constexpr std::int32_t kTransportMoveKind = 20;
    // The state word (the element's flags word), always written whole:
    // the manager removes a finished effect after its update; a vanishing
    // one plays its vanish animation.
    static constexpr std::uint32_t kFinishedState = 0x40000;
    static constexpr std::uint32_t kVanishingState = 0x80000;
    // A frame serial not set yet.
    static constexpr std::uint64_t kNoFrameSerial = ~std::uint64_t{0};

    Effect();
    ~Effect() override;

    // ---- Element operations ----

    // Lets go of everything held in the world, then of the magic's sprites
    // and linked magics.
    void freeResource() override;
    // One frame of the effect's life; the flight and its phases join with
    // the effect update.
    void update() override;

    // ---- The effect's own operations, in slot order ----

    // Runs the effect's own modal loop until the update ends it; the loop's
    // flags word.
    virtual std::uint32_t waitUntilFinished();
    // The effect's section of the effect save file without detached
    // casters (save/): loading answers whether the magic loaded; the caller
    // also drops an effect whose Level is outside 1..10.
    virtual bool loadFromIni(INIReader& ini, const std::string& section);
    virtual bool saveToIni(INIReader& ini, const std::string& section);
    // Plays the effect's sound of `kind`; joins with the drawing and sound.
    virtual void playSound(std::int32_t kind);

    // The movement kind of the current level (0..10 selects the record).
    virtual std::int32_t moveKind() const;
    // The light this effect gives the map's light pass in its current phase
    // (the low byte of the level's FlyingLum or VanishLum); 0 while it gives
    // none.
    virtual std::uint8_t lightLum() const;
    // Draws the effect at its screen position; the map's world draw calls it
    // for the effects standing on each tile row (the element tree's draw
    // pass draws nothing for an effect).
    virtual void draw(TileCoord viewTile, PointI viewPixel, std::int32_t colourMode, PointF viewOffset);

    // ---- Set-up (Effect.cpp) ----

    // Copies the magic (or resets the copy when there is none), keeps the
    // launch chain (a new root chain of the magic when none is given) and
    // puts the effect into its launch state for `Level`.
    void setMagic(const std::shared_ptr<Magic>& newMagic, const std::shared_ptr<MagicDispatchContext>& context);
    // Starts the flight now. A launcher that wants a delay sets Doing 2 and
    // a WaitTime instead. (Not Element::start, which begins the effect's
    // modal loop in waitUntilFinished and must not restart the flight.)
    void startFlight();
    // The state the magic gives the effect at launch: timing, level
    // overrides, speed, hit values, counters, holds and movement phases.
    void resetRuntimeState();
    // Lets go of everything the effect holds in the world; safe to repeat.
    // Only the effect's normal end (`endOfLife`) kills the character it
    // summoned; a teardown only forgets it.
    void releaseAll(bool endOfLife = false);
    void releaseCarriedUser();
    // Takes the caster along on this effect (a magic with CarryUser);
    // nothing for no caster or a magic without it.
    void beginCarryingUser(const std::shared_ptr<NPC>& user);
    void releaseHeldCharacters();
    // Drops every hold the effect has on the character (carried, pinned,
    // parasitized, transport) and tells the character so.
    void detachNpc(const std::shared_ptr<NPC>& character);
    // The flight's end point along the direction; joins with the movement.
    void setDestinationAlongDirection();
    // The meteor path from the sky to the effect; joins with the movement.
    void buildMeteorPath();
    // Ends the flight at `tile` (at `offset` when `hasOffset`) and starts
    // the vanish phase.
    virtual void beginVanish(TileCoord tile, bool hasOffset = false, PointF offset = {});
    // The character this effect summoned has died (it already dropped its
    // reference to the effect): the effect vanishes where it fell.
    virtual void onSummonedNpcDied(const std::shared_ptr<NPC>& character);
    // ---- The summoning (carry/EffectSummonNpc.cpp) ----
    // Makes the character of the effect's magic next to `tile` for the
    // effect's user; false when nobody came (nothing is then linked).
    static bool summonNpc(const std::shared_ptr<Effect>& effect, TileCoord tile);

    // ---- The frame update and movement (update/, movement/) ----

    // The overshoot of this frame past the start delay, ms; -1 while the
    // delay still runs.
    double waitRemainder(std::uint64_t delta);
    // Steers toward the point; true when the heading changed or the effect
    // arrived within `stopRadius` (then it stands still).
    bool aimAtPoint(TileCoord tile, PointF offset, float stopRadius);
    bool aimAt(const std::shared_ptr<GameElement>& element);
    void setTarget(const std::shared_ptr<GameElement>& element);
    void moveAlongDirection(double moved, float speed);
    void movePathStep(std::uint64_t delta, float speed);
    // The point of the flight line nearest to the centre of `tile`, as an
    // offset from that centre.
    PointF flightLineOffsetAt(TileCoord tile) const;
    std::array<PointF, 3> obstacleProbeOffsets() const;
    TileCoord nearestFlyableTile(TileCoord tile) const;
    bool hitsObstacleThisFrame() const;
    // The tiles the body crossed from (from, fromOffset) to (to, toOffset),
    // in the order it reached them.
    std::vector<TileCoord> computePassedTiles(TileCoord from, TileCoord to, PointF fromOffset, PointF toOffset) const;
    // The same tiles written over passedTiles, whose storage is reused: the
    // list is refilled by every effect every frame.
    void recordPassedTiles(TileCoord from, TileCoord to, PointF fromOffset, PointF toOffset);
    bool stepMeteorPath(std::uint64_t delta);
    void imitateUserMovement();
    bool followMouse();
    void applyRandomMoveDegree();
    PointI circleMoveDirection(PointI base);
    void moveBackToUser();
    // Takes a hit on `character` as a leap to the next target; false when
    // the effect has no leap left.
    bool leapToNextTarget(const std::shared_ptr<NPC>& character);
    void finishPathMovement();
    // Doing 2 and the finished state word.
    void finish();

    // The steps of the update that act on the world: summon, parasite,
    // follow-ups, carrying, attached characters, range pulses, transport
    // and control ends, leaps. Virtual so that tests record them.
    virtual void followSummonedNpc();
    virtual void applyParasiticMagic(std::uint64_t delta);
    // The follow-up magics of a flight (followup/EffectFollowUps.cpp).
    virtual void applyMagicWhenNewPos();
    virtual void applyFlyMagic(std::uint64_t delta);
    virtual void applyExplodeMagic(TileCoord tile);
    virtual void releaseFollowedNpc(bool kill);
    virtual void placeCarriedUser();
    virtual void sweepAroundCarried();
    virtual void moveAttachedCharacters();
    virtual void applyRangeEffect(std::uint64_t delta);
    virtual void finishTransportEffect();
    virtual void endNpcControl();
    virtual std::shared_ptr<NPC> findNextLeapTarget(TileCoord tile);
    // The square of still copies at the destination (vanish/EffectArrivalSquare.cpp).
    virtual void launchArrivalSquare();
    // Credits the magic's slot through the game's magic manager.
    virtual void gainEffectExperience();

    // ---- Hits and holds on characters (hits/, attached/) ----

    // Holds the character from now on; with `preserveOffset` where it
    // stands relative to the effect.
    void attachCharacter(const std::shared_ptr<NPC>& character, bool preserveOffset, bool destroyOnObstacle);
    // A sticky effect takes its first victim along; true when it did.
    bool stickToCharacter(const std::shared_ptr<NPC>& character);
    // A carrying effect (CarryUser 4) takes a victim into its group.
    bool sweepUpCharacter(const std::shared_ptr<NPC>& character);
    // Some hold of the effect still refers to the character.
    bool stillHoldsCharacter(const std::shared_ptr<NPC>& character) const;
    // The character's side of letting go, unless another hold remains.
    void releaseAttachedCharacter(const std::shared_ptr<NPC>& character);
    void endTransport();
    void releaseControlledNpc();
    // ---- Contact reactions and repeated hits (contact/, parasitic/) ----

    // A ball bounces off the character hit on `tile`; true when it did.
    virtual bool bounceOffCharacter(const std::shared_ptr<NPC>& character, TileCoord tile);
    // The two bounce mechanics: mirrored at the line through a contact
    // point, or turned back by the sides of an obstacle tile.
    void reflectFromPoint(TileCoord contactTile, PointF contactPixel);
    void reflectAtObstacle(TileCoord obstacle);
    // A harmless copy that shows the vanish (and explodes) on `tile` while
    // the effect flies on; the pass-through one only when its magic asks.
    void spawnVanishCopy(TileCoord tile, bool hasOffset, PointF offset);
    void spawnPassThroughCopy(TileCoord tile, PointF offset);
    // A parasitic level fastens on the character: the hit is handled.
    virtual bool beginParasitic(const std::shared_ptr<NPC>& character, TileCoord tile);
    // The parasite lets go; the manager removes the effect next.
    void endParasitism();
    // The two per-character steps of a range pulse.
    void applyRangeSupport(const std::shared_ptr<NPC>& character);
    void applyRangeHarm(const std::shared_ptr<NPC>& character);

    // ---- Drawing and sound (draw/) ----

    // The frame to show now: the magic's sprite for the effect's state, its
    // frame by the time since the phase began, and a projectile's rotation.
    // No frame texture when nothing is shown.
    void currentFrame(EffectFrameChoice& choice);
    // The frame of `sprite` at `timeMs` for the flight direction, rotated
    // where the sprite has fewer directions than the flight needs.
    void spriteFrame(const IMPImagePtr& sprite, std::uint64_t timeMs, EffectFrameChoice& choice);
    // Keeps a playing sound where the effect is relative to the camera and
    // forgets it once it has finished; the end of every update calls it.
    virtual void updateSoundPosition();

    // ---- Aiming geometry (movement/EffectGeometry.cpp) ----

    // The pixel position of a point relative to tile (0, 0).
    static PointF worldPixel(TileCoord tile, PointF offset);
    // The sprite direction of a direction vector among the flying sprite's
    // directions (16 without a sprite).
    int directionIndexOf(std::int32_t dx, std::int32_t dy) const;
    void updateDirectionIndex();
    // Starts circling the user as effect `index` of the magic's round move.
    void beginRoundMove(std::int32_t index);
    // Advances the round move by `steps` frames and places the effect on
    // its circle.
    void roundMoveStep(std::int32_t steps);

    // ---- Timing (EffectTiming.cpp) ----

    // LifeTime, WaitTime, the wait timing mode and the life counter of the
    // current level.
    void applyLevelTiming();
    // The flight time of the current level, ms.
    std::uint64_t computeLifeTime() const;
    // The vanish time of the current level and phase, ms.
    std::uint64_t vanishDuration() const;
    // The animation length of the flying sprite (the vanish sprite for
    // MoveKind 17), ms.
    std::uint32_t flightSpriteDuration() const;
    // The animation length of the SuperModeImage, ms.
    std::uint32_t superModeDuration() const;

    // ---- Queries (EffectQueries.cpp) ----

    bool isFinished() const { return (flags & kFinishedState) != 0; }
    // The element clock has run LifeTime past the begin instant.
    bool isLifeTimeOver();
    EffectValueInForce rangeSpeedUpPercent() const;
    EffectValueInForce solidValue() const;
    bool isActiveBall() const;
    // Another effect's DiscardOppositeMagic may end this one.
    bool isDiscardable() const;
    // Another effect's ExchangeUser may swap with this one's user.
    bool isExchangeable() const;
    // True for no character, or for the live sticky target or a live
    // attached character.
    bool holdsCharacter(const std::shared_ptr<NPC>& character) const;
    bool hasLeapsLeft() const { return LeapTimesRemaining > 0; }
    bool wasLeapHit(const std::shared_ptr<NPC>& character) const;
    bool wasPassThroughHit(const std::shared_ptr<NPC>& character) const;
    bool passesThrough() const { return magic.PassThrough > 0; }
    bool ignoresWalls() const;
    bool isParasiticLevel() const;
    bool takeMeteorArrivalPending() { return std::exchange(MeteorArrivalPending, false); }
    bool isSuperMode() const { return moveKind() == 23; }

    // ---- Held characters, as scripts ask about them (EffectHeldCharacters.cpp) ----
    // Live: not expired, not dying, not hidden. Read-only.

    // Live attached characters, plus the live sticky target unless attached.
    std::int32_t heldCharacterCount() const;
    bool holdsAnyCharacter() const;
    // Live attached characters carried more than half a tile.
    std::int32_t movedAttachedCount() const;
    bool hasMovedAttached() const;
    bool hasLiveStickyTarget() const;

    // ---- The effect's section of the effect save file (save/) ----

    // Writes every key of the section; the user, when it has no place in
    // the world, becomes a detached caster of `collector` (without one it
    // is written as no character). Nothing without a document.
    void writeSaveSection(INIReader* ini, const std::string& section, DetachedCasterCollector* collector);
    // Fills a freshly constructed effect from the section: resets it, loads
    // its magic, re-derives the launch state from it and applies the saved
    // state over that. Kind-4 users resolve from `casters`. Only reset
    // without a document.
    void readSaveSection(const INIReader* ini, const std::string& section, const DetachedCasterList* casters);
    // The same with the section already found in `ini` (and laid out flat
    // by a reader that looked into it first).
    void readSaveSection(const INIReader& ini, const std::string& section, const IniSectionView& keys,
                         const DetachedCasterList* casters);
    // After the manager has listed a loaded effect: the characters take
    // their side of its holds again (transport holder, attached lists,
    // hiding carrier) and the user its buff, shield or rage effect.
    void restoreAfterLoad();

    // ---- Contacts of the collision pass (collision/EffectContacts.cpp, collision/EffectSettle.cpp) ----
    // The reactions are virtual so that tests can record them instead.

    // The effect hits no character at all (transports, super mode, meteors,
    // a caster-carrier, or stuck to a live character).
    bool skipsCharacterHits() const;
    // The two casters' sides fight each other.
    bool isOpposedTo(const Effect& other) const;
    // Both opposed effects end; without `force` only on one tile.
    bool discardOpposite(const std::shared_ptr<Effect>& other, bool force);
    // `other` flies on under this effect's caster with the summed velocity
    // and this effect ends.
    bool exchangeUser(const std::shared_ptr<Effect>& other, bool force);
    // A pending meteor arrival begins the vanish where the effect stands.
    void settleMeteorArrival();
    // A pending end of the life frames ends or vanishes the flight.
    void settleFlightExpiration();
    // A ball bounces off the obstacle from the free tile; true when it did.
    virtual bool bounceOffObstacle(TileCoord obstacle, TileCoord freeTile);
    // Remembers a character the effect flew through; true when recorded.
    virtual bool passThroughCharacter(const std::shared_ptr<NPC>& character, TileCoord tile, PointF offset);

    // The record of the current level as used without clamping: Level 0
    // is the [Init] record; a level outside the records (a damaged save)
    // reads the nearest one.
    const MagicLevelData& currentLevelData() const;
    // The record of the current level clamped to 1..10.
    const MagicLevelData& clampedLevelData() const;

    // ---- Fields ----
    // A frame reads a few values of every live effect (its update, the
    // collision pass, the draw, the manager's walks), a thousand effects
    // at a time. Those come first, right after the element's own fields,
    // and the magic copy follows them with its own frame values at its
    // head (see Magic); what only hits, launches, holds and saves read
    // comes after the magic, out of the way.

    // -- Read every frame --
    // First what a frame reads of an effect waiting for its start: besides
    // the element's own lines, the manager's walks and the effect's update
    // read these three lines of it, and nothing of its magic. The manager's
    // walks at the start of the frame and after the updates read only the
    // first of them, up to listPositionHint.
    std::int32_t Doing = 1;  // 0 flying, 1 standing or vanishing, 2 waiting or ended, 3 modal strike, 4 on a path
    bool frameStartValid = false;
    bool MeteorMoveActive = false;
    bool MagicWhenNewPositionInitialized = false;
    bool Vanishing = false;
    bool timingRanOut = false;
    bool MoveBackActive = false;
    bool MeteorArrivalPending = false;
    bool FlightExpirationPending = false;
    std::vector<TileCoord> passedTiles;  // tiles crossed by this frame's movement
    // Where the manager last saw the effect in its list; a hint for reading
    // ahead, checked before use.
    std::size_t listPositionHint = 0;
    std::int32_t Level = 0;
    std::int32_t MagicWaitTimingMode = 0;
    std::uint64_t BeginTime = 0;  // element time at which the current phase began
    std::uint64_t WaitTime = 0;   // delay before the flight
    TileCoord frameStartTile;
    PointF frameStartOffset;
    std::weak_ptr<NPC> ParasiticTarget;
    bool CarryUserActive = false;
    bool RoundMoveActive = false;
    bool CircleMoveBaseDirectionInitialized = false;
    bool LeapFlying = false;
    bool userPositionKnown = false;  // the user's last position, for MoveImitateUser
    bool transportFinished = false;
    bool controlFinished = false;
    std::weak_ptr<NPC> StickyTarget;
    std::vector<AttachedCharacter> AttachedNPC;
    SoundChannel soundChannel;
    // What an effect in flight, standing or holding a strike reads besides.
    std::uint64_t LifeTime = 0;  // length of the current phase, ms
    double MagicWaitFramesRemaining = -1.0;  // -1: the countdown has not begun
    std::uint64_t spawnFrameSerial = kNoFrameSerial;
    std::uint64_t flightStartFrameSerial = kNoFrameSerial;
    std::shared_ptr<GameElement> User;  // the caster (an NPC or the player)
    MagicTiming lifeTiming;
    std::weak_ptr<NPC> CarriedUser;
    std::vector<std::weak_ptr<NPC>> LeapHitTarget;
    float collisionSize = 0.5f;  // diameter in tile units
    std::int32_t Launcher = 2;  // the caster's side, for the hostility tests

    Magic magic;  // the effect's own copy of its magic

    // -- Read by hits, follow-ups, holds and saves --
    std::int32_t MagicWhenNewPositionLastTileX = 0;
    std::int32_t MagicWhenNewPositionLastTileY = 0;
    // The element the effect homes on or was aimed at; a homing effect
    // (movement kind 16) bound to the player is drawn with the player.
    std::weak_ptr<GameElement> Target;
    std::string FileName;
    std::int32_t AdditionalEffect = 0;
    std::int32_t Damage = 0;
    std::int32_t Damage2 = 0;
    std::int32_t Damage3 = 0;
    std::int32_t DamageMana = 0;
    std::int32_t Evade = 0;
    bool evadeResult = false;  // a hit roll fixed in advance by the range harm
    bool evadeDecided = false;
    std::int32_t SrcX = 0;
    std::int32_t SrcY = 0;
    float SrcOffsetX = 0.0f;
    float SrcOffsetY = 0.0f;
    std::int32_t DestX = 0;
    std::int32_t DestY = 0;
    float DestOffsetX = 0.0f;
    float DestOffsetY = 0.0f;
    std::uint64_t RangeElapsedMilliseconds = 0;
    std::uint64_t FlyMagicElapsedMilliseconds = 0;
    std::int32_t LeapTimesRemaining = 0;
    std::vector<std::weak_ptr<NPC>> PassThroughHitTarget;
    bool ExplodeMagicTriggered = false;
    TileCoord lastUserTile;
    PointF lastUserOffset;
    std::uint64_t ParasiticElapsedMilliseconds = 0;
    std::int32_t ParasiticTotalEffect = 0;
    std::int32_t CircleMoveBaseDirectionX = 0;
    std::int32_t CircleMoveBaseDirectionY = 0;
    float RoundMoveDegree = 0.0f;
    std::weak_ptr<NPC> summonedNpc;
    bool VibrationTriggered = false;
    std::shared_ptr<MagicDispatchContext> dispatchContext;  // the launch chain
    std::deque<MeteorPoint> MeteorPath;
    // The user's self shield as saved, for the restoration after loading.
    bool SelfShieldBound = false;
    std::int32_t SelfShieldLife = 0;
    std::uint64_t SelfShieldRemainingMilliseconds = 0;

private:
    // Appends the tiles computePassedTiles lists to `result`.
    void fillPassedTiles(TileCoord from, TileCoord to, PointF fromOffset, PointF toOffset,
                         std::vector<TileCoord>& result) const;
};

// (x, y) scaled to length 1; (0, 0) when it is about 0 long.
PointF normalizeDirection(std::int32_t x, std::int32_t y);

// The initial life counter of a level of `magic`.
MagicTiming makeMagicTiming(const Magic& magic, int level);

// The character may be chosen as a target at all: the player, or a
// fighting character (Kind 1 or 3).
bool isTargetableCharacter(const std::shared_ptr<GameElement>& character);
