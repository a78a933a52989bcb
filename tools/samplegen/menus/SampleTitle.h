#pragma once

#include "SampleSprites.h"

#include <vector>

namespace SampleGen {

// The sample pack's title menu "ini/ui/title/title.menu.ini": a 640 x 480
// window with its picture and four TextButtons in a column, "initBtn"
// ("开始新游戏"), "loadBtn" ("读取进度"), "teamBtn" ("制作团队") and
// "exitBtn" ("退出游戏"), each naming its neighbours above and below (the
// column's ends the title's own "resourceListButton").
std::vector<SampleFile> sampleTitleFiles();

inline constexpr const char* kSampleTitleMenu = "ini/ui/title/title.menu.ini";
inline constexpr int kSampleTitleWidth = 640;
inline constexpr int kSampleTitleHeight = 480;
// The button column inside the window.
inline constexpr int kSampleTitleButtonLeft = 240;
inline constexpr int kSampleTitleButtonTop = 220;
inline constexpr int kSampleTitleButtonStep = 50;
inline constexpr int kSampleTitleButtonWidth = 160;
inline constexpr int kSampleTitleButtonHeight = 36;

}  // namespace SampleGen
