#pragma once

#include "TouchControlNames.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The user's settings as the program holds them (see Config for loading and
// saving). The defaults here are those of a missing settings file. Integer
// settings are 32-bit signed because the file's numbers are read into them.

// How touch movement chooses between walking and running.
enum class TouchMoveMode : std::int32_t {
    Walk = 0,
    Run = 1,
    Automatic = 2,  // by the distance to the touched point
};

// Where one touch control sits. Insets and diameter are in 1/10000 of the
// smaller screen dimension; the horizontal inset runs from the anchored side
// to the control's centre, the vertical inset from the bottom to the centre.
struct TouchControlPlacement {
    static constexpr std::int32_t bottomLeft = 0;
    static constexpr std::int32_t bottomRight = 1;

    std::int32_t anchor = bottomLeft;
    std::int32_t insetX = 0;    // 0 to 100000
    std::int32_t insetY = 0;    // 0 to 100000
    std::int32_t diameter = 1;  // 1 to 10000; 1 to 100000 for the fast-interaction strip

    bool operator==(const TouchControlPlacement&) const = default;
};

inline constexpr std::int32_t skillSlotCount = 5;

struct TouchLayoutSettings {
    // Skill buttons shown, 3 to 5.
    std::int32_t skillCount = 5;
    // Which skill slot each skill button shows: a permutation of 0 to 4.
    std::array<std::int32_t, skillSlotCount> skillSlots = {0, 1, 2, 3, 4};
    // Medicine buttons shown, 0 to 3.
    std::int32_t medicineCount = 0;
    // Placement per touch control number; absent means the built-in place.
    std::array<std::optional<TouchControlPlacement>, touchControlCount> controls{};

    bool operator==(const TouchLayoutSettings&) const = default;
};

// The music and sound volumes are not here: they belong to the engine's
// sound state and Config reaches them through ConfigVolumeControl.
struct ConfigSettings {
    // Window and display, read by the engine at start and by the display settings.
    std::int32_t fullScreenMode = 0;          // 0 windowed, 1 borderless, 2 exclusive
    std::int32_t fullScreenSolutionMode = 0;  // 0 match window, 1 keep aspect, 2 fixed
    std::int32_t windowWidth = 1280;          // at least 640
    std::int32_t windowHeight = 720;          // at least 480
    std::int32_t displayIndex = 0;

    bool playerAlpha = true;        // see-through player behind map objects
    bool loadAsync = true;          // maps and saved games load on the loading worker
    bool externalResources = false; // resource selection may use folders outside the collection
    bool varneoUi = false;          // menus in the "varneo" theme
    bool automaticSave = false;     // periodic autosave
    TouchMoveMode touchMoveMode = TouchMoveMode::Automatic;
    std::int32_t worldZoomPercent = 100;  // 100, 125 or 150

    TouchLayoutSettings touchLayout;

    bool showVirtualButtons = false;
    bool showCombatStance = true;
    bool showEnemyButtonsInCombat = false;
    bool hideNpcQuickSelectDigits = false;
    bool ignoreRunDisabled = false;
    bool ignoreJumpDisabled = false;
    std::int32_t experienceMultiplier = 2;          // 1 to 3
    std::int32_t partyDamageReductionPercent = 20;  // 0 to 50 in steps of 10
    bool evadeAttachedNegativeEffects = true;
    std::string font = "default";

    // Movement and animation timing of the world, 0.0025 to 0.006; the file
    // holds it as a speed of 0 to 100.
    float speedFactor = 0.004f;
};
