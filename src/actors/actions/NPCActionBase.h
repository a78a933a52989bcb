#pragma once

#include "actors/actions/ActionFrame.h"
#include "engine/sprites/IMPImage.h"
#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <optional>
#include <vector>

class NPC;
class Player;

// One action state of a character: standing, walking, attacking, dying and
// so on. The character's NPCActionController creates it by kind, hands it
// the scripted flag, enters it once, updates it every frame while it is
// current and exits it once, with the kind that replaces it, before its
// successor is made. A state may switch the controller from inside its own
// update; the controller keeps it alive until that update returns.
//
// The character owns the controller and the controller owns its states, so
// `npc` outlives every state (a plain pointer).
class NPCActionBase {
public:
    explicit NPCActionBase(NPC* owner) : npc(owner) {}
    virtual ~NPCActionBase() = default;

    NPCActionBase(const NPCActionBase&) = delete;
    NPCActionBase& operator=(const NPCActionBase&) = delete;

    virtual void enter() = 0;
    virtual void update(std::uint64_t deltaMs) = 0;
    // `nextKind` will replace the state; `nextScripted` is that request's flag.
    virtual void exit(std::int32_t nextKind, bool nextScripted) = 0;
    virtual std::int32_t kind() const = 0;
    // Whether a request for `requested` may replace this state.
    virtual bool canSwitchTo(std::int32_t requested) const;
    // The body and shadow frame the character draws now, with their draw
    // offsets; the defaults have none and leave the offsets alone.
    virtual ActionFrame draw(std::int32_t& offsetX, std::int32_t& offsetY);
    virtual ActionFrame drawShadow(std::int32_t& offsetX, std::int32_t& offsetY);
    // Milliseconds of the state's animation.
    virtual std::uint32_t animationLength();
    virtual void playSound();
    // The tile the state is moving the character into, if any.
    virtual std::optional<TileCoord> destination() const;
    // The destination as a list: one tile or none, never a zero tile that
    // stands for "none".
    virtual std::vector<TileCoord> destinations() const;
    // Walk and run restart their step toward a new front of the path.
    virtual void continuePath();

    // ---- Helpers shared by the states ----

    // Milliseconds since the character's current action began; 0 when its
    // clock reads earlier.
    std::uint64_t elapsedInAction() const;

    // Whether to use the combat-stance kind `fight` in place of `plain`: in
    // the combat stance whenever that sprite exists; otherwise only when the
    // plain sprite is missing.
    bool useFightVariant(std::int32_t plain, std::int32_t fight) const;
    // The same choice for what is shown, except that the player's
    // "showcombatstance" setting may keep the plain sprite on screen.
    bool useFightVariantForDraw(std::int32_t plain, std::int32_t fight) const;
    // Stores the duration of the next movement step in the character's
    // `stepInterval` and returns it. `speed` is the effective walk or run
    // speed; the run rule of the pack's run speed in pixels per second
    // replaces it for running states.
    float stepFrameInterval(float speed);
    // Hands the player's queued next walk or run over at the end of a step;
    // whether it took over (the player decides which queued kinds it hands over).
    bool applyQueuedNextAction(Player* player, bool atPathEnd, bool callerRuns);

    // ---- Fields ----

    bool scripted = false;  // requested by a script; set by the controller on every switch
    NPC* npc;               // the owning character

    // When an attack or cast releases its blow: D ms of animation with F
    // frames per direction, released at the ratio a of b (both above 0, a
    // not above b; otherwise at the end).
    static std::uint64_t releaseTime(std::uint64_t durationMs, std::uint64_t framesPerDirection,
                                     std::int32_t ratioNumerator, std::int32_t ratioDenominator);
    // An image's frames per direction (directions below 1 count as 1; fewer
    // frames than directions form one group); 0 without an image.
    static std::uint64_t framesPerDirection(const IMPImagePtr& image);
};
