#pragma once

#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>
#include <string>

class Label;

// The countdown timer window over the world: the seconds left as minutes and
// seconds (125 read "02分05秒"). The countdown belongs to the game manager;
// the window only shows it, and follows it every frame: shown while the
// countdown is on and not hidden, hidden otherwise, so it hides itself once
// the countdown ends. open, close and hide make a change that the scripts or
// a loaded game just made visible at once.
//
// Its layout is "ini\ui\timer\timer.menu.ini": the window's rectangle and
// picture, and a Label component "timeLabel" for the text. Without that
// label the window is shown and hidden as usual with no text. The window
// takes no pointer input; clicks and touches go to what lies behind it.
class TimerMenu : public ConfigDrivenPanel {
public:
    static constexpr const char* kMenuPath = "ini\\ui\\timer\\timer.menu.ini";
    static constexpr const char* kElementName = "TimerMenu";

    static std::shared_ptr<TimerMenu> createDefault();

    TimerMenu();
    ~TimerMenu() override;

    // Builds the window from its layout; also after a logical-size change,
    // the next update putting the current text back.
    void init() override;
    void freeResource() override;
    // Follows the game manager's countdown; hidden without a game world.
    void update() override;

    void open(std::int32_t seconds);
    void close();
    // Hides the window while the countdown goes on.
    void hide();
    // Shows the seconds as minutes and seconds; nothing without a label.
    void setSeconds(std::int32_t seconds);

    // "%02d分%02d秒" of seconds / 60 and seconds % 60, both truncated
    // toward zero: -5 reads "00分-5秒", long countdowns print every digit.
    static std::string formatSeconds(std::int32_t seconds);

    std::shared_ptr<Label> timeLabel;
};
