#pragma once

#include <string>

namespace SampleGen {

// The sample pack's skill tree definition, "ini/other/skilltree.json": two
// groups, a few linked nodes, UTF-8 names and an escape, all within the
// definition's rules.
std::string sampleSkillTreeText();

}  // namespace SampleGen
