#pragma once

#include <cstdint>
#include <string>

class LiveWorld;

// The scripts' conversations: talk lines from the pack's talk file, speech
// bubbles and messages.
namespace TalkOperations {

// ---- Talk and speech ----

// Each line is one modal run of the menu controller's talk dialog inside
// the running script: the world goes on, only the dialog takes input,
// and the command returns once the last line was read (or a quit ended
// the run). "#name" in a line becomes the player's name. The command
// character leaves its fighting stance first. Without the dialog
// nothing shows.

// Above this size a talk file counts as missing.
inline constexpr std::int32_t kMaxTalkFileBytes = 16 * 1024 * 1024;

// Talk(name): the lines "1", "2", ... of that section of the current
// map's "talk.txt" up to the first absent or empty one; odd lines on the
// right, even ones on the left, portraits from "headN" ("NoHeadChange"
// or absent keeps the side's last one).
void talk(LiveWorld& world, const std::string& name);

// Talk(from, to) and ShowTalk: the talk texts from the first entry of id
// `from` on, in table order, until an id above `to`; the first on the
// left, then alternating, portraits by index through the dialog's table.
void talkRange(LiveWorld& world, std::int32_t from, std::int32_t to);

// Say: one line with the portrait of that index on the left (below 0:
// none); the world's input switch is off while it shows and then as it
// was, however the line ends.
void say(LiveWorld& world, const std::string& text, std::int32_t portrait);

// DisplayMessage: the live world's showMessage, returning at once.
void displayMessage(LiveWorld& world, const std::string& text);

// The line Say shows for a speaker: "speaker: text", the speaker "#name"
// becoming the player's name (the world state's, else the player
// character's); an empty speaker gives the text alone.
std::string formatSpeakerLine(LiveWorld& world, const std::string& speaker, const std::string& text);

// A speaker named "#name" as the player's name (the world state's, else
// the player character's when it has one); any other name as it stands.
std::string resolveSpeakerName(LiveWorld& world, const std::string& speaker);

}  // namespace TalkOperations
