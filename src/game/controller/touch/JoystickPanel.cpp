/*
 * Loads the joystick window and keeps a typed pointer to its Joystick, which answers the
 * direction, walk and run queries. Without that child they return an empty list or false, so
 * callers need no null check of their own.
 */
#include "game/controller/touch/JoystickPanel.h"

#include "ui/components/input/Joystick.h"

JoystickPanel::JoystickPanel()
{
    name = "JoystickPanel";
    hitTestable = 0;
    setPriority(kPriority);
    clickReport = true;
    JoystickPanel::init();
}

JoystickPanel::~JoystickPanel()
{
    joystick.reset();
}

void JoystickPanel::init()
{
    // Freeing first lets init run again without keeping a pointer to the joystick of an earlier
    // menu.
    JoystickPanel::freeResource();
    loadMenu(kMenuPath);
    joystick = std::dynamic_pointer_cast<Joystick>(getComponent("joystick"));
    // The joystick reports its press only when asked to; the game cancels
    // the player's queued action on that press.
    if (joystick)
        joystick->clickReport = true;
    applyChildLayout(-1);
}

void JoystickPanel::freeResource()
{
    joystick.reset();
    ConfigDrivenPanel::freeResource();
}

void JoystickPanel::onEventsDone() {}

void JoystickPanel::update() {}

void JoystickPanel::onChildClick(std::shared_ptr<Element> sender)
{
    if (!sender)
        return;
    // Set before the report goes up, because the parent receives this panel as sender, not the
    // joystick.
    flags = sender->takeFlags();
    if (parent && parent->clickReport)
        parent->onChildClick(sharedFromThis());
}

std::vector<int> JoystickPanel::directionCandidates() const
{
    return joystick ? joystick->directionCandidates() : std::vector<int>{};
}

bool JoystickPanel::isRunning() const
{
    return joystick && joystick->isRunning();
}

bool JoystickPanel::isWalking() const
{
    return joystick && joystick->isWalking();
}
