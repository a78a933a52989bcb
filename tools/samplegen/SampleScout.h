#pragma once

#include "SampleSprites.h"

#include <vector>

namespace SampleGen {

// The sample scout in the garden, the story character of the pack's partner
// record: talking to him makes him join the party, and he brings a second
// magic along. His character file (a fire ball as his own magic) and talk
// script; his name and record come with the partner files.
inline constexpr const char* kSampleScoutCharacter = "ini/npc/sample-scout.ini";
inline constexpr const char* kSampleScoutScript = "script/map/sample.map/scout-talk.lua";
// The magics: his own, and the one his talk script adds to his list.
inline constexpr const char* kSampleScoutMagic = "sample-fireball.ini";
inline constexpr const char* kSampleScoutSecondMagic = "sample-ring.ini";
// Where he waits in the garden.
inline constexpr int kSampleScoutColumn = 12;
inline constexpr int kSampleScoutRow = 26;

std::vector<SampleFile> sampleScoutFiles();

}  // namespace SampleGen
