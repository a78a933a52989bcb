#pragma once

#include "ui/components/panels/ConfigDrivenPanel.h"

#include <memory>
#include <vector>

class Joystick;

// The left half of the touch controls: a window from its menu file that
// hosts the on-screen joystick and hands the joystick's press on to its
// parent (the game controller), which reads the walk and run states and the
// directions through the accessors below and steers the player. The panel
// itself takes no pointer; only the joystick does.
//
// Without a component "joystick" of the Joystick class the accessors give
// no direction and neither walking nor running.
class JoystickPanel : public ConfigDrivenPanel {
public:
    static constexpr std::uint8_t kPriority = 47;
    static constexpr const char* kMenuPath = "ini\\ui\\mobile\\joystick\\joystick.menu.ini";

    JoystickPanel();
    ~JoystickPanel() override;

    void init() override;
    void freeResource() override;
    // The joystick shows no player values: no binding refresh, no update.
    void onEventsDone() override;
    void update() override;
    // Takes the child's flags word as its own and reports itself to a parent
    // that asked for reports.
    void onChildClick(std::shared_ptr<Element> sender) override;

    std::vector<int> directionCandidates() const;
    bool isRunning() const;
    bool isWalking() const;

    std::shared_ptr<Joystick> joystick;
};
