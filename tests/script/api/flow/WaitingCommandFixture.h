#pragma once

// Helpers for the tests of the waiting, parallel, timer and countdown
// commands: frames of the world outside any script (the countdown stands
// still while a script runs), a menu controller that notes the countdown
// window's calls, and the question whether a wait left its element behind.

#include "ScriptWorld.h"

#include "game/GameManager.h"
#include "menus/control/MenuController.h"
#include "script/api/waiting/ScriptSleep.h"
#include "ui/element/Element.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace WaitingCommandTest {

// Ends its loop at the first update in which `done` holds, or after
// `limit` updates.
class FrameLoop : public Element {
public:
    FrameLoop(std::function<bool()> done, int limit) : done_(std::move(done)), limit_(limit)
    {
        name = "FrameLoop";
        hitTestable = 0;
        drawable = 0;
    }
    void update() override
    {
        ++frames;
        if ((done_ && done_()) || frames >= limit_)
            exitLoop(0);
    }
    int frames = 0;

private:
    std::function<bool()> done_;
    int limit_;
};

// Runs frames of the whole world, with no script running, until `done`
// holds or `limit` frames have passed; returns the frames.
inline int runWorldFrames(GameManager& game, int limit, std::function<bool()> done = {})
{
    auto loop = std::make_shared<FrameLoop>(std::move(done), limit);
    game.addChild(loop);
    loop->run();
    game.removeChild(loop);
    return loop->frames;
}

// Notes each call of the countdown window, then does what the real
// controller does (nothing without the window).
class RecordingMenus : public MenuController {
public:
    void openTimerWindow(std::int32_t seconds) override
    {
        calls.push_back("open " + std::to_string(seconds));
        MenuController::openTimerWindow(seconds);
    }
    void hideTimerWindow() override
    {
        calls.push_back("hide");
        MenuController::hideTimerWindow();
    }
    void closeTimerWindow() override
    {
        calls.push_back("close");
        MenuController::closeTimerWindow();
    }
    std::vector<std::string> calls;
};

inline bool hasSleepChild(const GameManager& game)
{
    return std::any_of(game.children.begin(), game.children.end(), [](const std::shared_ptr<Element>& child) {
        return std::dynamic_pointer_cast<ScriptSleep>(child) != nullptr || child->name == ScriptSleep::kElementName;
    });
}

}  // namespace WaitingCommandTest
