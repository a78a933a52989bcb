#pragma once

#include <string>

namespace SampleGen {

// Where the sample pack keeps its numbered talk texts, relative to the pack.
inline constexpr const char* kSampleTalkIndexPath = "script/common/talkindex.txt";

// The sample pack's talk text table: a comment line, a few numbered texts in
// ascending order and one empty text, with CRLF line ends as pack texts have.
std::string sampleTalkIndexText();

}  // namespace SampleGen
