#include "game/controller/touch/MinimapToggleButton.h"

#include "engine/Engine.h"
#include "ui/components/core/ComponentIni.h"

MinimapToggleButton::MinimapToggleButton()
{
    name = kName;
    clickReport = true;
    loadIni(kIniPath);
    name = kName;
    clickReport = true;
}

MinimapToggleButton::~MinimapToggleButton() = default;

void MinimapToggleButton::onClick()
{
    // The parent reads the new state when the report arrives.
    state = !state;
    RoundButton::onClick();
}

void MinimapToggleButton::draw()
{
    RoundButton::draw();
    if (!state)
        return;
    // A bar across the lower part of the button; thin on small buttons.
    const std::int64_t quarter = w / 4;
    const std::int64_t thickness = w > 53 ? w / 18 : 2;
    const std::int64_t left = std::int64_t{x} + quarter;
    const std::int64_t top = std::int64_t{y} + h - quarter;
    const std::int64_t width = std::int64_t{w} - 2 * quarter;
    engine->fillRect(ComponentIni::clampToInt32(left), ComponentIni::clampToInt32(top),
                     ComponentIni::clampToInt32(width), ComponentIni::clampToInt32(thickness), 255, 220, 92, 230);
}
