#pragma once

// Where the active pack's user interface comes from. A pack may build its UI
// on another pack ([UI] BaseId); without one, its resource dependencies
// serve as UI fallbacks. One walk collects the fallback roots in the order
// they are first reached; the other settles which built-in UI profile the
// pack follows when it names none itself.

#include "ResourceCatalogRecords.h"
#include "resources/profile/GameProfile.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

inline constexpr const char* kUiDependencyAmbiguousCode = "resource.catalog.ui_dependency_id_ambiguous";
inline constexpr const char* kUiDependencyAmbiguousMessage = "Declared UI dependency ID has multiple owners";

// One pack on the stack of collectUiDependencyRoots.
struct UiDependencyFrame {
    std::filesystem::path rootPath;
    GameProfile profile;  // own copy
    std::size_t depth = 1;  // 1 for the active pack
    std::vector<std::string> dependencyIds;  // read when expanded
    std::size_t nextDependency = 0;
    std::size_t ownIndex = 0;  // the catalog entry of this root, left out of its own lookups
    bool ownIndexFound = false;
    bool followsUiBase = false;  // follows its UI.BaseId rather than its resource dependencies
    bool expanded = false;
};

// One pack on the stack of resolveUiBaseProfile.
struct UiBaseFrame {
    std::size_t index = 0;  // catalog entry
    std::size_t depth = 1;
    bool expanded = false;
    bool baseFollowed = false;  // the BaseId owner has been pushed
};

// Appends to `resolution.uiRoots` every owner reached from the active pack,
// depth first, each root once; missing, ambiguous and cyclic dependencies
// and branches deeper than 128 become warnings. `visiting` and `finished`
// are given empty. False only when a UI.BaseId has several owners (the
// failure is then on `resolution`).
bool collectUiDependencyRoots(const std::vector<ResourceCatalogEntry>& entries, const std::vector<bool>& eligible,
                              const std::filesystem::path& startRoot, GameProfile startProfile,
                              ResourceCatalogResolution& resolution, std::vector<std::filesystem::path>& visiting,
                              std::vector<std::filesystem::path>& finished);

// The built-in UI profile ("VESK2", "TOLM", "LORUN") the active pack's UI
// follows: a UI.Profile found along its BaseId chain, else a BaseId or
// Game.Id that names a profile, else the (inherited) Game.Type. False with
// `uiProfile` empty when none is found (status still Ok) or when the
// resolution failed (ambiguous BaseId, or the depth limit).
bool resolveUiBaseProfile(const std::vector<ResourceCatalogEntry>& entries, const std::vector<bool>& eligible,
                          std::size_t activeIndex, ResourceCatalogResolution& resolution, std::string& uiProfile);
