#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// What a row of the more-settings pages holds right of its caption.
enum class MoreSettingsRowKind : std::int32_t {
    Slider = 0,  // a Scrollbar, with a FlatTextButton on its right
    Cycle = 1,   // a button stepping through values
    Toggle = 2,  // an on/off button
    Enter = 3,   // a button opening another screen
    Choice = 4,  // the three move-mode buttons, no main component
};

// One settings row. The caption label is the component named after the row
// with "Caption" appended.
struct MoreSettingsRow {
    std::string_view name;
    std::string_view caption;
    std::int32_t page;
    MoreSettingsRowKind kind;
    std::string_view secondary;  // empty for none
};

// The rows in their order on the pages; fixed, the menu only gives looks.
inline constexpr std::array<MoreSettingsRow, 20> kMoreSettingsRows{{
    {"music", "音乐音量", 0, MoreSettingsRowKind::Slider, "musicMuteButton"},
    {"sound", "音效音量", 0, MoreSettingsRowKind::Slider, "soundMuteButton"},
    {"alphaOption", "主角半透明", 0, MoreSettingsRowKind::Toggle, ""},
    {"themeButton", "界面主题", 0, MoreSettingsRowKind::Cycle, ""},
    {"worldZoomButton", "游戏视距", 0, MoreSettingsRowKind::Cycle, ""},
    {"pointMove", "手指点按移动", 1, MoreSettingsRowKind::Choice, ""},
    {"combatStanceButton", "主角战斗姿态", 1, MoreSettingsRowKind::Toggle, ""},
    {"touchControlsButton", "虚拟按键", 1, MoreSettingsRowKind::Toggle, ""},
    {"touchLayoutButton", "虚拟按键布局调整", 1, MoreSettingsRowKind::Enter, ""},
    {"combatEnemyTargetsButton", "战斗中显示敌人按钮", 1, MoreSettingsRowKind::Toggle, ""},
    {"hideNpcQuickSelectDigitsButton", "NPC 名称数字", 1, MoreSettingsRowKind::Toggle, ""},
    {"ignoreRunDisabledButton", "忽略剧情禁跑", 1, MoreSettingsRowKind::Toggle, ""},
    {"ignoreJumpDisabledButton", "忽略剧情禁跳", 1, MoreSettingsRowKind::Toggle, ""},
    {"speed", "游戏速度", 2, MoreSettingsRowKind::Slider, "speedResetButton"},
    {"experienceMultiplierButton", "经验倍率", 2, MoreSettingsRowKind::Cycle, ""},
    {"partyDamageReductionButton", "主角和伙伴减伤", 2, MoreSettingsRowKind::Cycle, ""},
    {"evadeAttachedEffectsButton", "闪避时避开负面", 2, MoreSettingsRowKind::Toggle, ""},
    {"automaticSaveButton", "自动存档", 2, MoreSettingsRowKind::Toggle, ""},
    {"loadingOption", "动态加载", 2, MoreSettingsRowKind::Toggle, ""},
    {"cheatSettingsButton", "作弊设置", 2, MoreSettingsRowKind::Enter, ""},
}};

// The rows whose button and caption the panel makes when the menu lacks them.
inline constexpr std::array<std::string_view, 4> kMoreSettingsCreatedRows{
    "worldZoomButton", "touchLayoutButton", "partyDamageReductionButton", "evadeAttachedEffectsButton"};

// The page buttons, then the move-mode choices (walk, run, automatic).
inline constexpr std::array<std::string_view, 6> kMoreSettingsButtonNames{
    "soundPageButton", "controlPageButton", "gamePageButton", "walkChoice", "runChoice", "automaticChoice"};
