#pragma once

#include <functional>
#include <string_view>

class Engine;

// The game's input hooks on the element tree, for as long as the object
// lives (Game::run keeps one on its stack): gamepad presses become UI
// actions for the element on top of the run stack, every polled event sets
// the input mode, the gamepad moves the player once per frame, the
// touch-control toggle is fed, a nested run starts with released actions,
// and, when asked for, the window's close button asks first and the
// controller hint bar shows at the top of the screen. Only one exists at a
// time; afterwards every hook is empty (the earlier ones are not restored).
// Main thread only.
class ScopedGameInputRegistration {
public:
    // Both true for a normal game; editor-run passes false for both, so that
    // a close request closes at once and no hint bar shows.
    ScopedGameInputRegistration(bool installCloseConfirmation, bool installControllerHints);
    ~ScopedGameInputRegistration();
    ScopedGameInputRegistration(const ScopedGameInputRegistration&) = delete;
    ScopedGameInputRegistration& operator=(const ScopedGameInputRegistration&) = delete;

    // Told each hook's name as it is installed (true) or emptied (false).
    static void setInstallTraceForTesting(std::function<void(std::string_view hook, bool installed)> trace);
    // Called at the end of the after-draw hook, after the hint bar drew;
    // lets a test act on frames and read them back while the game's hooks
    // hold the element tree's.
    static void setAfterDrawObserverForTesting(std::function<void(Engine*)> observer);
};
