#pragma once

#include "ui/element/Element.h"
#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>
#include <set>

class GameElement;
class GameManager;
class JoystickPanel;
class NPC;
class Object;
class SkillsPanel;
struct ControllerAction;
struct GoodsSlot;
struct NextAction;

// The element that turns mouse, keyboard, gamepad and touch input into play
// while a world runs. The game manager creates exactly one as its child; the
// world elements (camera, map, characters, objects, effects, player) live in
// its subtree, so pausing its clock stands the whole world still.
//
// It is a pointer listener and its hit test accepts every point, whatever its
// rectangle: a press the interface in front of it does not take lands in the
// world. Every input path ends in a NextAction handed to the player.
//
// The implementation is split by concern:
//   GameController.cpp                   construction, the element slots, the shared operations
//   controller/GameControllerEvents.cpp  the input reset, pointer bookkeeping, clicks, taps and keys
//   controller/GameControllerFrame.cpp   held-mouse walking, the arrow keys, update, the child filter
//   controller/GameControllerGamepad.cpp the gamepad frame, its dispatch, movement, attack and interaction
//   controller/GameControllerSkills.cpp  support targets, skills, jumps, quick items, screen offsets
class GameController : public Element {
public:
    static constexpr std::uint8_t kPriority = 47;

    GameController();
    ~GameController() override;

    bool hitTest(int px, int py) override;

    // ---- Element slots ----
    void freeResource() override;
    void onEventsDone() override;
    void onPointerEvent(const AEvent& event) override;
    // False exactly for the pointers claimed until their release.
    bool acceptsPointer(std::int64_t pointerId) override;
    bool onEvent(AEvent& event) override;
    void update() override;
    // While a super-mode effect runs the objects stand still and the player
    // moves only when it is the effect's user.
    bool acceptsChild(const std::shared_ptr<Element>& child) override;

    // ---- Operations of the world ----

    // Drops the queued action and the pending interaction whatever their
    // marks, forgets the targets and the walk latch; a button still held
    // from the click that caused the call starts no held walking.
    virtual void cancelControllerTargeting(bool stopWhenDropped);
    // Drops what the user may drop again (marked cancellable); with
    // `forgetTargets` also the remembered and support targets.
    void cancelPendingInteraction(bool forgetTargets);
    // Hands the record to the player (through its touch move setting for a
    // touch request); true when the player took it.
    bool queuePlayerAction(const std::shared_ptr<NextAction>& record, bool touchRequest);
    // The player sits down or stands up; true when its state or queued
    // action changed.
    bool toggleSit();
    // Whether the world takes play input now.
    static bool isWorldInputAllowed();
    // Whether the bottom-bar magic position holds a support magic the
    // player may cast on a friend.
    bool isSupportMagicSlot(std::int32_t position);
    // The world, not a window, takes the gamepad now.
    bool hasWorldFocus();
    // Handles a new input reset serial once; true when it did.
    bool checkInputReset();
    // Forgets the support target and the cached aim.
    void clearSupportTarget();
    // The friendly target of support magics, after dropping stale state.
    std::shared_ptr<GameElement> currentSupportTarget();

    // ---- Gamepad play (controller/GameControllerGamepad.cpp) ----

    // Once per frame while a game runs: the focus, device and input checks,
    // then the gamepad's actions.
    void applyGamepadFrame();
    void dispatchGamepadActions();
    void runGamepadAction(std::int32_t slot, const ControllerAction& state);
    // A walk or run step toward the stick's direction.
    void applyGamepadMovement(bool run, float stickX, float stickY, float magnitude);
    void gamepadAttack(bool run);
    // Mode 0 talk or use, 1 the right-button script; true when queued.
    bool gamepadInteract(std::int32_t mode, bool run);
    void cycleRememberedTarget();
    // Forgets the remembered target once it expired, stopped being a
    // candidate or lies 14 or more steps away.
    void validateRememberedTarget();
    void toggleMapThumbnail();

    // ---- Skills, support targets and jumps (controller/GameControllerSkills.cpp) ----

    // The bottom-bar magic at `position`, aimed with a stick vector.
    void useSkill(std::int32_t position, float stickX, float stickY, float magnitude);
    void gamepadJump(float stickX, float stickY, float magnitude);
    void useQuickItem(std::int32_t position);
    // The inventory slot of the quick-use position when it holds a
    // consumable without script; null otherwise.
    const GoodsSlot* usableQuickItemSlot(std::int32_t position);
    // The friendly fighter the stick points at, within a neighbour direction.
    std::shared_ptr<NPC> supportTargetInDirection(float stickX, float stickY);
    // Player, first, second, ..., last friendly fighter, player again.
    void cycleSupportTarget();
    // The tile `distance` pixels from 16 pixels above the commanded
    // character's foot point, horizontally stretched by `scale`; angle 0
    // points down the screen and grows clockwise.
    TileCoord tileAtScreenOffset(double angle, double distance, double scale);

    // (Re)builds the touch joystick and skills panels for the current layout.
    virtual void createTouchPanels();
    // Pointers held down now are ignored until released: the world's
    // mapping under them changed (a new zoom, size or failed picture).
    virtual void claimActivePointers();
    // Lets go of every pointer, touch and movement held now, so that a walk
    // by a held button or finger stops before the input goes off.
    virtual void releaseTouchPointers();

    // Whether the on-screen touch controls of play are shown.
    bool areTouchControlsVisible() const { return touchControlsVisible; }

    // ---- State (read by the touch and gamepad code and by tests) ----

    bool mouseWalkLatch = false;
    // The touch panels; null until they are built.
    std::shared_ptr<JoystickPanel> joystickPanel;
    std::shared_ptr<SkillsPanel> skillsPanel;
    // The bottom-bar magic position chosen last by key or gamepad; -1 none.
    std::int32_t selectedMagicSlot = -1;

protected:
    bool touchControlsVisible;

public:
    std::uint32_t lastActiveGamepad = 0;
    std::uint64_t lastInputResetSerial = 0;
    bool gamepadFrameSeen = false;
    bool lastWorldInputAllowed = false;
    // The left button went down before the current control state began:
    // held walking waits for its release.
    bool ignoreHeldMouse = false;
    std::weak_ptr<GameElement> rememberedTarget;
    std::weak_ptr<GameElement> supportTarget;
    bool supportTargetChosen = false;
    std::weak_ptr<NPC> aimTarget;
    std::int32_t aimSlot = -1;
    std::int32_t aimX = 0;
    std::int32_t aimY = 0;
    // Pointers whose press began on the joystick or skills panel.
    std::set<std::int64_t> hudPointers;
    // Pointers the world ignores until they are released.
    std::set<std::int64_t> claimedPointers;
    // Claimed pointers whose release the bookkeeping saw in this event
    // step: the listeners see a release before the raw dispatch does, and
    // the raw release must still be swallowed.
    std::set<std::int64_t> releasedClaims;

protected:
    // The touch state of the panels; nothing to reset until they exist.
    virtual void resetTouchState();

private:
    // Input entries (controller/GameControllerEvents.cpp).
    bool isOnTouchPanel(std::int64_t pointerId);
    bool handlePointerTable(const AEvent& event, const std::shared_ptr<NPC>& character,
                            const std::shared_ptr<Object>& object, bool dragging);
    bool handleKey(const AEvent& event);
    void useMagicKey(std::int32_t position);
    void useQuickItemKey(std::int32_t position);

    // Per-frame steps (controller/GameControllerFrame.cpp).
    void applyHeldMouse(bool buttonHeld, bool busy);
    void applyArrowKeys(bool up, bool down, bool left, bool right, bool run);
};
