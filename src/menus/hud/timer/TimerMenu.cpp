#include "menus/hud/timer/TimerMenu.h"

std::shared_ptr<TimerMenu> TimerMenu::createDefault()
{
    return nullptr;
}

TimerMenu::TimerMenu()
{
    name = "TimerMenu";
}

TimerMenu::~TimerMenu() = default;
