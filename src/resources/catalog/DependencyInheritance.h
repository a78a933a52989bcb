#pragma once

// Values a pack leaves open and takes from the packs it depends on
// ([Resource] DependencyId): its Game.Type, and the content rules (the
// experience modes, the level-up message and the level-up effect lists).
// Both walk the dependency graph depth first in declared order, walk each
// pack once however often it is reached, survive cycles, and fail the whole
// resolution when a chain grows deeper than 128 packs.

#include "ResourceCatalogRecords.h"
#include "resources/profile/GameProfile.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

inline constexpr const char* kDependencyDepthCode = "editor_run.resource.dependency_depth_limit_exceeded";
inline constexpr const char* kDependencyDepthMessage = "Resource dependency graph depth limit was exceeded";

// One pack on the stack of a dependency walk.
struct DependencyWalkFrame {
    std::filesystem::path rootPath;
    GameProfile profile;  // own copy
    std::size_t index = 0;  // position in the catalog's entry list
    std::size_t depth = 1;  // 1 for the starting pack
    std::vector<std::string> dependencyIds;  // read when expanded
    std::size_t nextDependency = 0;
    std::string visitKey;
    bool expanded = false;
    bool inheritEffects = false;  // content walk: this pack's level-up effects are merged
};

// False while `parentDepth` is below the limit. At the limit, records the
// depth failure (subject: the child's Game.Id, path: its root) and answers
// true: the caller stops.
bool checkDependencyDepth(std::size_t parentDepth, const GameProfile& childProfile,
                          const std::filesystem::path& childRoot, ResourceCatalogResolution& resolution);

// The Game.Type of the first pack in walk order that declares one, starting
// with the pack itself. Only entries flagged in `eligible` are followed, and
// an id followed must have exactly one eligible owner. False when no pack
// declares one, or when the depth limit failed `resolution`.
bool inheritGameType(const std::vector<ResourceCatalogEntry>& entries, const std::vector<bool>& eligible,
                     std::size_t entryIndex, ResourceCatalogResolution& resolution, int32_t& gameType);

// Fills the content rules of `effective`: each setting from the first pack
// in walk order that gives it (unless `effective` has it already), and the
// resolved level-up effect lists from the pack and its dependencies, not
// below a pack whose effects replace inherited ones. A depth failure is left
// in `resolution`.
void inheritContentRules(const std::vector<ResourceCatalogEntry>& entries, const std::vector<bool>& eligible,
                         std::size_t entryIndex, ResourceCatalogResolution& resolution, GameProfile& effective);
