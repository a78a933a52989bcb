#include "menus/hud/timer/TimerMenu.h"

#include "platform/text/StringUtils.h"
#include "save/gameini/TimerState.h"
#include "ui/components/labels/Label.h"
#include "world/LiveWorld.h"

std::shared_ptr<TimerMenu> TimerMenu::createDefault()
{
    return std::make_shared<TimerMenu>();
}

TimerMenu::TimerMenu()
{
    visible = 0;
    // Pointer input passes through the window to whatever lies behind it.
    hitTestable = 0;
    enabled = 0;
    TimerMenu::init();
}

TimerMenu::~TimerMenu()
{
    timeLabel.reset();
}

void TimerMenu::init()
{
    TimerMenu::freeResource();
    loadMenu(kMenuPath);
    timeLabel = std::dynamic_pointer_cast<Label>(getComponent("timeLabel"));
    if (timeLabel)
        timeLabel->hitTestable = 0;
    applyChildLayout(-1);
}

void TimerMenu::freeResource()
{
    timeLabel.reset();
    ConfigDrivenPanel::freeResource();
}

void TimerMenu::update()
{
    LiveWorld* game = LiveWorld::current();
    if (!game) {
        visible = 0;
        return;
    }
    const TimerState& countdown = game->timerState();
    if (!countdown.isOn || countdown.isHidden) {
        visible = 0;
        return;
    }
    visible = 1;
    // The label lays its text out again only when it changed, once a second.
    setSeconds(countdown.totalSecond);
}

void TimerMenu::open(std::int32_t seconds)
{
    visible = 1;
    setSeconds(seconds);
}

void TimerMenu::close()
{
    visible = 0;
}

void TimerMenu::hide()
{
    name = kElementName;
    visible = 0;
}

void TimerMenu::setSeconds(std::int32_t seconds)
{
    if (timeLabel)
        timeLabel->setText(formatSeconds(seconds));
}

std::string TimerMenu::formatSeconds(std::int32_t seconds)
{
    // C's division: both parts truncated toward zero, the remainder taking
    // the sign of the seconds.
    return formatString("%02d分%02d秒", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
}
