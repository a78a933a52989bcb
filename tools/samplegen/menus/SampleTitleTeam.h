#pragma once

#include "SampleSprites.h"

#include <vector>

namespace SampleGen {

// The sample pack's team page: the team text the profile's [Team] InfoFile
// names (more lines than the page shows at 640 x 480, so that it scrolls)
// and the layout menu "ini/ui/titleteam/titleteam.menu.ini" with its four
// part files: the window, "body" (Label), "scrollHint" (Label) and
// "closeBtn" (FlatTextButton). The profile leaves [Title] TeamVideo empty:
// the pack has no video.
std::vector<SampleFile> sampleTitleTeamFiles();

inline constexpr const char* kSampleTeamInfoFile = "team.txt";
inline constexpr const char* kSampleTitleTeamMenu = "ini/ui/titleteam/titleteam.menu.ini";
inline constexpr int kSampleTeamLines = 24;

}  // namespace SampleGen
