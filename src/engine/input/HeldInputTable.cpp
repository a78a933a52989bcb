/*
 * Folds key, button and finger events into a picture of what is down now, and answers queries from
 * it. Codes out of range are dropped on the way in and read as not held on the way out, so the bit
 * operations stay within bounds. A finger is kept under its id with its last position until it is
 * lifted, cancelled or cleared.
 */
#include "engine/input/HeldInputTable.h"

void HeldInputTable::onKey(const SDL_KeyboardEvent& key)
{
    const int scancode = static_cast<int>(key.scancode);
    if (scancode < 0 || scancode >= kKeyCount)
        return;
    // A repeated key-down sets the same bit again; another event type counts as a release.
    keys_.set(static_cast<std::size_t>(scancode), key.type == SDL_EVENT_KEY_DOWN);
}

void HeldInputTable::onMouseButton(const SDL_MouseButtonEvent& button)
{
    if (button.button < 1 || button.button > kMouseButtonCount)
        return;
    // Buttons count from 1: button 3 uses 1u << 2, mask 4, and button 32 uses the top bit.
    const std::uint32_t bit = 1u << (button.button - 1);
    if (button.type == SDL_EVENT_MOUSE_BUTTON_DOWN)
        mouseButtons_ |= bit;
    else
        mouseButtons_ &= ~bit;
}

void HeldInputTable::onFinger(const SDL_TouchFingerEvent& finger, int logicalX, int logicalY)
{
    if (finger.type == SDL_EVENT_FINGER_UP || finger.type == SDL_EVENT_FINGER_CANCELED) {
        fingers_.erase(finger.fingerID);
        return;
    }
    // A motion of a finger never seen going down (it went down before a
    // reset) does not make it held again.
    if (finger.type == SDL_EVENT_FINGER_MOTION && !fingers_.contains(finger.fingerID))
        return;
    fingers_[finger.fingerID] = FingerPlace{logicalX, logicalY};
}

void HeldInputTable::clear()
{
    keys_.reset();
    mouseButtons_ = 0;
    fingers_.clear();
}

bool HeldInputTable::isKeyHeld(int scancode) const
{
    if (scancode < 0 || scancode >= kKeyCount)
        return false;
    return keys_.test(static_cast<std::size_t>(scancode));
}

bool HeldInputTable::isMouseButtonHeld(int button) const
{
    if (button < 1 || button > kMouseButtonCount)
        return false;
    return (mouseButtons_ & (1u << (button - 1))) != 0;
}

std::vector<AEvent> HeldInputTable::fingers() const
{
    std::vector<AEvent> held;
    held.reserve(fingers_.size());
    for (const auto& [id, place] : fingers_) {
        AEvent finger;
        finger.type = AEventType::FingerMotion;
        finger.id = id;
        finger.x = place.x;
        finger.y = place.y;
        finger.repeat = 1;
        held.push_back(finger);
    }
    return held;
}
