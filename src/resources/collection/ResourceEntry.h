#pragma once

// One pack of the resource manager's list, as the catalog retained it.

#include "resources/profile/GameProfile.h"
#include "resources/profile/ReleaseMetadata.h"

#include <cstdint>
#include <string>

struct ResourceEntry {
    std::string rootPath;      // directory key of the pack's folder
    std::string manifestPath;  // relative to rootPath, normally "game_profile.ini"; empty when none
    GameProfile profile;       // as parsed; its rootPath is the entry's rootPath
    EngineCompatibility engineCompatibility;  // against the running program's version
    std::string collectionRoot;  // directory key of the collection the catalog found it in
    std::string entryKey;        // catalog entry key
    std::string sourceKind;      // "application-resource" for packs of the writable collection
    std::string selectionKey;    // remembered as the last choice; starts equal to entryKey
    std::string saveNamespace;   // effective
    bool saveNamespaceChanged = false;  // moved aside by a save-namespace conflict
    bool recent = false;                // the remembered last choice
    int32_t catalogIndex = 0;           // among entries with one Game.Id the lowest is preferred

    // The Game.Id, else the root; log lines name an entry by it.
    const std::string& idOrRootPath() const;
    // The pack's name, else its Game.Id, else its root.
    const std::string& displayName() const;
    // The author as the selection scene shows it; empty without an author.
    std::string authorLine() const;
    // A pack that only supplies files to other packs cannot be entered.
    bool isPlayable() const;
};
