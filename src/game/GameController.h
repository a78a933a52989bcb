#pragma once

#include "menus/hud/touch/TouchLayout.h"
#include "ui/element/Element.h"
#include "world/geometry/WorldCoords.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

class GameElement;
class GameManager;
class Goods;
class JoystickPanel;
class RoundButton;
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
//   controller/GameControllerTouch.cpp   the touch panels: building, layout, showing, pointer claims, joystick
//   controller/GameControllerTouchButtons.cpp  the skills panel's taps, presses and aimed releases
//   controller/GameControllerFastInteraction.cpp  the fast interaction list and its buttons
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
    // The reports of the joystick and skills panels' buttons.
    void onChildClick(std::shared_ptr<Element> sender) override;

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
    // The character targeted in gamepad or touch play: the one a dragged
    // skill button aims at, else the remembered target while it is a live
    // character other than the player within 13 steps of it. Null outside
    // gamepad and touch play and while the player controls another character.
    std::shared_ptr<NPC> controllerTarget() const;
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

    // The friendly fighter a skill button dragged by (aimX, aimY) points
    // at; none while the drag stays within half the button's width.
    std::shared_ptr<NPC> supportTargetForAim(std::int32_t position, std::int32_t dragX, std::int32_t dragY);

    // ---- Touch panels (controller/GameControllerTouch.cpp) ----

    // (Re)builds the touch joystick and skills panels for the current layout.
    virtual void createTouchPanels();
    // Places the panels' controls by the touch layout settings.
    void layoutTouchControls();
    // Draws each control at the result's rectangle without moving it; per
    // control whether it was drawn. For the touch layout editor.
    TouchControlFlags previewTouchLayout(const TouchLayoutResult& result);
    // What the layout starts from now: the screen, the controls as built
    // and the bars' interactive elements to keep clear of.
    TouchLayoutInput touchLayoutInputFor();
    // The touch layout editor opens and closes: the panels hide meanwhile
    // and the pointers held when it opened are claimed.
    void beginTouchLayoutEditing();
    void endTouchLayoutEditing();
    void setTouchControlsVisible(bool shown);
    // Pointers held down now are ignored until released: the world's
    // mapping under them changed (a new zoom, size or failed picture).
    virtual void claimActivePointers();
    // Lets go of every pointer, touch and movement held now, so that a walk
    // by a held button or finger stops before the input goes off.
    virtual void releaseTouchPointers();
    // Forgets the presses, aims and fast candidates of the touch panels.
    virtual void resetTouchState();
    // The quick item buttons show the quick goods and their cooldowns.
    void refreshQuickItemButtons();

    // ---- Fast interactions (controller/GameControllerFastInteraction.cpp) ----

    // Refills the game manager's fast interaction list with the four
    // nearest candidates and shows them on the buttons; hides the buttons
    // while a script runs.
    void refreshFastInteractionList();
    // Shows the list on the four buttons (an expired target hides its own).
    void showFastInteractionButtons();
    void setFastInteractionButton(std::int32_t index, bool shown, const std::string& caption, bool hostile);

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

    // The placement the touch layout starts from (the controls as the
    // panels built them), and how the fast buttons' captions were built.
    TouchLayoutInput touchLayoutInput;
    std::array<std::uint8_t, touchFastButtonCount> fastButtonFitFlags{};
    std::array<std::int32_t, touchFastButtonCount> fastButtonFontSizes{};
    // The fast buttons were resized: their captions are cut to fit.
    bool shortenFastLabels = false;
    bool layoutEditing = false;
    bool jumpButtonAvailable = true;
    bool minimapButtonAvailable = true;

    // A quick item button's press: the pointer and the goods then in its slot.
    struct MedicinePress {
        std::int64_t pointerId = kNoPointer;
        std::weak_ptr<Goods> goods;
    };
    std::array<MedicinePress, 3> medicinePresses;
    // The candidate a fast interaction button showed when it was pressed.
    struct FastInteractionPress {
        std::weak_ptr<GameElement> target;
        std::int32_t interactionKind = 0;
        bool rightOnly = false;
        bool byFinger = false;
        bool valid = false;
    };
    std::array<FastInteractionPress, touchFastButtonCount> fastInteractionPresses;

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

    // Touch panels (controller/GameControllerTouch.cpp).
    // The round control of that number (touchControlName order); null for
    // the fast group and for controls the panels lack.
    std::shared_ptr<RoundButton> touchControl(std::int32_t id) const;
    void applyTouchJoystick();
    void onQuickItemButton(std::int32_t position, bool press);

    // Skills panel buttons (controller/GameControllerTouchButtons.cpp).
    void onSkillsPanelReport(std::uint32_t reported);
    void runTouchTap(std::int32_t button);
    void runAimedRelease(std::int32_t button);

    // Fast interaction buttons (controller/GameControllerFastInteraction.cpp).
    void pressFastInteraction(std::int32_t index);
    void clickFastInteraction(std::int32_t index);
};
