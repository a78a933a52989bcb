#pragma once

#include "SampleSprites.h"

#include <vector>

namespace SampleGen {

// The sample scout in the garden, the story character of the pack's partner
// record: talking to him makes him join the party, and he brings a second
// magic along and learns a third into his saved magic list. Talked to once
// more, he teaches the player his fire ball. His character file (a fire ball
// as his own magic), talk script and lesson script; his name and record come
// with the partner files.
inline constexpr const char* kSampleScoutCharacter = "ini/npc/sample-scout.ini";
inline constexpr const char* kSampleScoutScript = "script/map/sample.map/scout-talk.lua";
inline constexpr const char* kSampleScoutLessonScript = "script/map/sample.map/scout-lesson.lua";
// The magics: his own, the one his talk script adds to his list, and the
// one it writes into his saved magic list.
inline constexpr const char* kSampleScoutMagic = "sample-fireball.ini";
inline constexpr const char* kSampleScoutSecondMagic = "sample-ring.ini";
inline constexpr const char* kSampleScoutLearnedMagic = "sample-pierce.ini";
// The magic his lesson teaches the player.
inline constexpr const char* kSampleScoutLessonMagic = "sample-fireball.ini";
// Where he waits in the garden.
inline constexpr int kSampleScoutColumn = 12;
inline constexpr int kSampleScoutRow = 26;

std::vector<SampleFile> sampleScoutFiles();

}  // namespace SampleGen
