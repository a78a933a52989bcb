#pragma once

#include "SampleSprites.h"

#include <cstdint>
#include <vector>

namespace SampleGen {

// The sample pack's save and load list: its menu
// "ini/ui/saveload/saveload.menu.ini" (a 480 x 320 window in the middle of
// the screen with its picture), the ListBox "listBox" on the left
// ("listbox.ini": 10 rows "存档一" to "存档九" and "自动存档", with the
// automatic save), the thumbnail "snap" on the right and the TextButtons
// "loadBtn", "saveBtn" and "exitBtn" ("读取", "保存", "返回") under it,
// with their picture (frame 0 up, frame 1 pressed).
std::vector<SampleFile> sampleSaveLoadFiles();

inline constexpr const char* kSampleSaveLoadMenu = "ini/ui/saveload/saveload.menu.ini";
inline constexpr const char* kSampleSaveLoadList = "ini/ui/saveload/listbox.ini";
inline constexpr int kSampleSaveLoadWidth = 480;
inline constexpr int kSampleSaveLoadHeight = 320;
// The list's rows and the thumbnail's place inside the window.
inline constexpr int kSampleSaveLoadRowHeight = 28;
inline constexpr int kSampleSaveLoadListLeft = 16;
inline constexpr int kSampleSaveLoadListTop = 16;
inline constexpr int kSampleSaveLoadSnapLeft = 232;
inline constexpr int kSampleSaveLoadSnapTop = 16;
inline constexpr int kSampleSaveLoadSnapWidth = 232;
inline constexpr int kSampleSaveLoadSnapHeight = 174;
inline constexpr std::uint32_t kSampleSaveLoadFill = 0x1C2430u;

}  // namespace SampleGen
