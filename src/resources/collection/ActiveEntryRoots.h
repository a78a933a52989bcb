#pragma once

// The roots of the pack being activated: its content dependencies, walked
// depth first in declared order, and the rule values the pack takes from
// them. Parts of the active-entry resolution.

#include "resources/catalog/ResourceCatalogRecords.h"
#include "resources/profile/GameProfile.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// One pack on the stack of the content dependency walk.
struct RootWalkFrame {
    std::filesystem::path root;
    GameProfile profile;  // own copy
    std::size_t depth = 1;  // 1 for the active pack
    std::vector<std::string> dependencyIds;  // read when expanded
    std::size_t nextDependency = 0;
    bool expanded = false;
};

// Appends to `resolution.roots` (which holds the active pack already) each
// reachable content dependency once, in depth-first pre-order. Missing,
// ambiguous and cyclic dependencies and branches deeper than 128 become
// warnings. `visiting` and `finished` are given empty.
void collectContentDependencyRoots(const std::vector<ResourceCatalogEntry>& entries, const std::vector<bool>& eligible,
                                   const std::filesystem::path& activeRoot, const GameProfile& activeProfile,
                                   ResourceCatalogResolution& resolution, std::vector<std::filesystem::path>& visiting,
                                   std::vector<std::filesystem::path>& finished);

// Fills the damage profile, move-screen profile, magic timing and release
// frame ratios of `resolution.profile` that it leaves open from the packs of
// `resolution.roots` in order (the active pack first), and copies the
// ratio findings of the dependencies from `catalogDiagnostics`.
void inheritRulesAlongRoots(const std::vector<ResourceCatalogEntry>& entries,
                            const std::vector<ResourceCatalogDiagnostic>& catalogDiagnostics,
                            ResourceCatalogResolution& resolution);
