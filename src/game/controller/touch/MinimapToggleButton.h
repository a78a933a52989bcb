#pragma once

#include "ui/components/buttons/RoundButton.h"

#include <string>

// The round touch button that shows and hides the map thumbnail. It keeps
// whether the thumbnail is shown (`state`), flips it on each tap before it
// reports the tap to its parent (the skills panel), and marks the shown state
// with a bar across its lower part. The game controller acts on the report
// and keeps `state` in step with the thumbnail window.
class MinimapToggleButton : public RoundButton {
public:
    static constexpr const char* kName = "MinimapToggleButton";
    static constexpr const char* kIniPath = "ini\\ui\\mobile\\skills\\minimap.ini";

    // Configured from its own INI file, which may not rename it nor stop its
    // reports: the panel finds it by name and the game by its report.
    MinimapToggleButton();
    ~MinimapToggleButton() override;

    void onClick() override;
    void draw() override;

    // Stores the state only; nothing is reported.
    void setState(bool on) { state = on; }

    bool state = false;  // the map thumbnail is shown
};
