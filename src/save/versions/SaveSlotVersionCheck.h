#pragma once

#include <cstdint>
#include <string>

class INIReader;
struct GameProfile;

// The version stamps of a save folder's "game.ini", section [Save], with the
// values that absent keys count as: "1.0.0" for the engine and resource
// versions, the engine version as read for the reader version.
struct SaveVersionStamps {
    std::string engineVersion;
    std::string minimumReaderVersion;
    std::string resourceVersion;
};

// Reads the stamps from a parsed "game.ini". Section and key names match in
// any letter case, as in a document read with lower-cased keys (the mode
// save files are read in).
SaveVersionStamps readSaveVersionStamps(const INIReader& gameIni);

// The check a slot's parsed "game.ini" passes before the slot is copied for
// loading: the engine rule, then, only when it passed, the resource rule
// against `pack` (its Game.Version and MinimumCompatibleResourceVersion).
// Slot 0 is the pack's base save: it takes the base-save wording and the
// pack's own version stands in for its resource stamp. `message` is emptied
// on entry and holds the failing rule's text on false.
bool checkSaveSlotVersions(const INIReader& gameIni, std::int32_t slot, const GameProfile& pack,
                           std::string& message);
