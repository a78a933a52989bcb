#pragma once

// The countdown timer window in the menu world: the real window (the menu
// world keeps a double of it otherwise) built from the sample pack, or
// from a temporary pack that a test writes, and the countdown set as the
// script commands and a loaded game set it.
#include "MenuWorld.h"
#include "RenderedPicture.h"

#include "menus/hud/timer/TimerMenu.h"
#include "save/gameini/TimerState.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/labels/Label.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace TimerMenuTest {

using TestSupport::MenuWorld;

inline MenuWorld::Options realTimerWindow()
{
    return {.adjust = [](MenuController::WindowFactories& factories) {
        factories.timerMenu = &TimerMenu::createDefault;
    }};
}

// Every test starts and ends with an empty picture cache: a picture drawn
// under an earlier test's engine holds textures of a renderer that is gone.
class TimerWindowTest : public testing::Test {
protected:
    void SetUp() override { BaseComponent::purgeImageCache(); }
    void TearDown() override { BaseComponent::purgeImageCache(); }
};

// The window's text; empty without a label.
inline std::string shownText(const TimerMenu& timer)
{
    return timer.timeLabel ? timer.timeLabel->text : std::string();
}

// The countdown as the script command that opens it leaves it.
inline void startCountdown(GameManager& game, std::int32_t seconds)
{
    TimerState& countdown = game.timerState();
    countdown.totalSecond = seconds;
    countdown.accumulatedMilliseconds = 0;
    countdown.isOn = true;
    countdown.isHidden = false;
}

// The calls a loaded game's [Timer] section makes, after it has put the
// countdown back.
inline void restoreCountdown(MenuWorld& world, bool on, bool hidden, std::int32_t seconds)
{
    TimerState& countdown = world.game().timerState();
    countdown = TimerState{};
    countdown.isOn = on;
    countdown.isHidden = hidden;
    countdown.totalSecond = seconds;
    if (on) {
        world.controller().openTimerWindow(seconds);
        if (hidden)
            world.controller().hideTimerWindow();
    } else {
        world.controller().closeTimerWindow();
    }
}

// The window alone drawn onto black.
inline TestSupport::Picture drawAlone(Engine& engine, const std::shared_ptr<TimerMenu>& timer)
{
    return TestSupport::renderAlone(engine, timer);
}

}  // namespace TimerMenuTest
