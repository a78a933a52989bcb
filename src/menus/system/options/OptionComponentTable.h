#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The components the settings panel can create or place itself: the option
// buttons of the main page and the parts of the cheat panel. The names
// decide which menu sections the panel remembers the placement of; the cheat
// panel makes its parts from the rows marked for it, with their text, font
// and colour. A row whose text comes from the game state shows it in place
// of the default text.
struct OptionComponentDefault {
    enum class Type : std::uint8_t { FlatTextButton, ImageContainer, Label };

    std::string_view name;
    Type type;
    std::string_view text;
    std::int32_t fontSize;
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    bool inCheatPanel;
    bool stateText;
};

inline constexpr std::array<OptionComponentDefault, 16> kOptionComponentDefaults{{
    {"touchControlsButton", OptionComponentDefault::Type::FlatTextButton, "显示虚拟按键：关", 16, 255, 231, 176, false,
     true},
    {"cheatSettingsButton", OptionComponentDefault::Type::FlatTextButton, "作弊设置", 16, 255, 231, 176, false, false},
    {"experienceMultiplierButton", OptionComponentDefault::Type::FlatTextButton, "经验×1", 16, 255, 231, 176, false,
     true},
    {"themeButton", OptionComponentDefault::Type::FlatTextButton, "界面：原版 · 重进游戏生效", 16, 255, 231, 176, false,
     true},
    {"automaticSaveButton", OptionComponentDefault::Type::FlatTextButton, "自动存档：开", 18, 255, 231, 176, false, true},
    {"cheatPanelBackground", OptionComponentDefault::Type::ImageContainer, "", 0, 255, 255, 255, true, false},
    {"cheatPanelTitle", OptionComponentDefault::Type::Label, "作弊设置（仅本次运行）", 18, 255, 231, 176, true, false},
    {"cheatResultLabel", OptionComponentDefault::Type::Label, "作弊模式当前未开启", 16, 255, 255, 255, true, true},
    {"cheatModeButton", OptionComponentDefault::Type::FlatTextButton, "作弊模式：关", 16, 255, 231, 176, true, true},
    {"invincibilityButton", OptionComponentDefault::Type::FlatTextButton, "无敌模式：关", 16, 255, 231, 176, true, true},
    {"runWithoutThewCostButton", OptionComponentDefault::Type::FlatTextButton, "跑步不消耗体力：关", 16, 255, 231, 176,
     true, true},
    {"restoreResourcesButton", OptionComponentDefault::Type::FlatTextButton, "补满生命、内力、体力", 16, 255, 231, 176,
     true, false},
    {"increaseMagicLevelButton", OptionComponentDefault::Type::FlatTextButton, "当前修炼武功提升一级", 16, 255, 231,
     176, true, false},
    {"increasePlayerLevelButton", OptionComponentDefault::Type::FlatTextButton, "主角提升一级", 16, 255, 231, 176, true,
     false},
    {"addMoneyButton", OptionComponentDefault::Type::FlatTextButton, "增加100000两银子", 16, 255, 231, 176, true,
     false},
    {"cheatPanelBackButton", OptionComponentDefault::Type::FlatTextButton, "返回选项", 16, 255, 231, 176, true, false},
}};

// Whether the name is one of the table's.
inline bool isOptionComponentName(std::string_view name)
{
    for (const OptionComponentDefault& row : kOptionComponentDefaults)
        if (row.name == name)
            return true;
    return false;
}
