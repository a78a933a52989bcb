#pragma once

#include "SampleGoods.h"

#include <vector>

namespace SampleGen {

// What makes the sample skill tree playable: "ini/other/Skill.ini" turning
// the tree on (with a skill point per level gained) and the magic files its
// nodes name, each with thresholds for a few levels so a node can be raised.
std::vector<SampleTextFile> sampleSkillProgressFiles();

inline constexpr const char* kSampleSkillSettingsPath = "ini/other/Skill.ini";

}  // namespace SampleGen
