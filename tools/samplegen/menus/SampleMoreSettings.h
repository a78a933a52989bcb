#pragma once

#include "SampleSprites.h"

#include <vector>

namespace SampleGen {

// The sample pack's more-settings pages: "ini/ui/moresettings/moresettings.menu.ini"
// in a 480 x 320 window in the middle of the screen (three rows a screen),
// with the page buttons, the move-mode choices, the previous and next
// buttons, "heading", "settingsHelp", "rtnBtn", and every row's caption and
// control (the music, sound and speed sliders with their slide and side
// buttons) except the four rows the panel makes itself (world zoom, touch
// layout, party damage reduction, evading attached effects). The panel
// places everything, so the components share one file per kind.
std::vector<SampleFile> sampleMoreSettingsFiles();

// The way in from the settings main page: the sample option menu again with
// a "moreSettingsButton" ("更多设置", left of the return button) after its
// own components, and the button's file. The collection writes it over the
// plain menu of sampleOptionFiles, which the settings tests keep using for
// the main page's own option buttons (a page with the way in has none).
std::vector<SampleFile> sampleOptionMoreSettingsEntry();

inline constexpr const char* kSampleMoreSettingsMenu = "ini/ui/moresettings/moresettings.menu.ini";
inline constexpr int kSampleMoreSettingsWidth = 480;
inline constexpr int kSampleMoreSettingsHeight = 320;

}  // namespace SampleGen
