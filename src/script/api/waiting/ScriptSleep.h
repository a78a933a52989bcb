#pragma once

#include "ui/element/Element.h"

#include <cstdint>

// The invisible element of Sleep: made for one wait, a child of the game
// manager only while it runs as the modal element. The world around it
// goes on being timed, updated and drawn; input reaches only this element,
// which takes none, so the game's clicks, touches and keys are swallowed.
//
// It counts element time, which advances by the frame delta (capped per
// frame) and stands still while the window is inactive, so a slow or
// paused game waits longer in wall-clock time.
class ScriptSleep : public Element {
public:
    static constexpr const char* kElementName = "ScriptSleep";

    explicit ScriptSleep(std::int64_t durationMs);
    ~ScriptSleep() override;

    // The first update restarts the count, so the frame that started the
    // wait is not part of it; a later one ends the loop once the duration
    // has passed.
    void update() override;

    std::int64_t duration() const { return duration_; }
    bool hasStarted() const { return started_; }

private:
    std::int64_t duration_;
    bool started_ = false;
};
