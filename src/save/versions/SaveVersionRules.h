#pragma once

#include <string>
#include <string_view>

// The two rules that decide whether a save may be loaded by this program and
// run with the active pack. Every save folder's "game.ini" carries three
// stamps in section [Save]: the engine version that wrote it, the oldest
// engine version allowed to read it, and the resource version of the pack it
// was played with. The rules compare them with this program's version and
// with the pack's version settings, in a fixed order; the first rule that
// fails gives one message for the player.
//
// Both are pure functions of their texts and may run on any thread. Each
// empties `message` on entry, leaves exactly one player text in it when it
// answers false and none when it answers true, and throws nothing.

// Saves stamped by an engine older than this are refused: their files are
// not compatible with this program.
inline constexpr const char* kMinimumReadableEngineVersion = "1.1.0";
// The oldest engine version allowed to read the saves this program writes.
inline constexpr const char* kStampedMinimumReaderVersion = "1.2.0";
// What an absent engine or resource stamp, and a pack without a version of
// its own, count as.
inline constexpr const char* kDefaultVersionStamp = "1.0.0";

// The engine rule. `engineVersion` and `minimumReaderVersion` are the save's
// stamps (parsed strictly: "1.2" is malformed); `baseSave` is true only for
// the pack's base save and selects the wording of the too-old message. A save
// written by a newer engine passes as long as the reader version it asks for
// is not newer than this program's.
bool checkSaveEngineVersion(std::string_view engineVersion, std::string_view minimumReaderVersion, bool baseSave,
                            std::string& message);

// The resource rule. `resourceVersion` is the save's stamp; `packVersion`
// (empty counts as "1.0.0") and `packMinimum` are the pack's version and the
// oldest save resource version it accepts. Resource versions are read
// leniently ("1.2" reads as 1.2.0, "01.0.0" as 1.0.0). With `usePackVersion`
// the save's stamp is not read and the pack's version stands in for it, as
// for the pack's own base save.
bool checkSaveResourceVersion(std::string_view resourceVersion, std::string_view packVersion,
                              std::string_view packMinimum, bool usePackVersion, std::string& message);
