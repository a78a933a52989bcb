#pragma once

#include "ui/element/Element.h"

#include <cstdint>

// The element that turns mouse, keyboard, gamepad and touch input into play
// while a world runs. The game manager creates exactly one as its child; the
// world elements (camera, map, characters, objects, effects, player) live in
// its subtree, so pausing its clock stands the whole world still.
//
// It is a pointer listener and its hit test accepts every point, whatever its
// rectangle: a press the interface in front of it does not take lands in the
// world.
class GameController : public Element {
public:
    static constexpr std::uint8_t kPriority = 47;

    GameController();

    bool hitTest(int px, int py) override;

    // Leaves gamepad and touch targeting; `forgetTargets` also drops the
    // remembered target.
    virtual void cancelControllerTargeting(bool forgetTargets);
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

protected:
    bool touchControlsVisible;
};
