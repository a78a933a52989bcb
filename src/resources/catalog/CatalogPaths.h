#pragma once

// How the catalog compares roots and finds entries. A path's "generic
// string" is its text with "/" separators. The comparisons are lexical:
// nothing here touches the file system or resolves a symbolic link.

#include "ResourceCatalogRecords.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The generic string with one "/" appended unless it already ends with one;
// an empty path gives "". Two roots are the same pack root exactly when
// their keys are equal (letter case matters).
std::string rootRegistrationKey(const std::filesystem::path& path);
// Lower-cased generic string of the lexically normal path.
std::string caseFoldedPathKey(const std::filesystem::path& path);
// The generic strings of the lexically normal paths are equal.
bool samePath(const std::filesystem::path& a, const std::filesystem::path& b);

std::vector<ResourceCatalogRoot>::const_iterator findRoot(const std::vector<ResourceCatalogRoot>& roots,
                                                          const std::filesystem::path& path);
std::vector<std::filesystem::path>::const_iterator findPath(const std::vector<std::filesystem::path>& paths,
                                                            const std::filesystem::path& path);

// `text` (trimmed, "\" as "/", lower-cased, leading "/" dropped) below
// `root`, lexically normalised. Named apart from the file layer's
// resolveUnderRoot, which refuses to leave its root: this one does not
// check, and ".." segments may lead outside `root`.
std::filesystem::path resolveUnderCatalogRoot(const std::filesystem::path& root, std::string_view text);

// The text a pack's save namespace is derived from: the manifest's
// namespace, else its Game.Id, else the root's last component.
std::string saveNamespaceSource(const ResourceCatalogEntry& entry);

// Ascending indexes of the entries whose Game.Id equals `id` ignoring ASCII
// case (neither side trimmed); an empty id matches nothing.
std::vector<std::size_t> findEntriesByGameId(const std::vector<ResourceCatalogEntry>& entries,
                                             std::string_view id);
// As findEntriesByGameId, limited to entries whose eligibility flag is set
// (a missing flag counts as clear), skipping `index` when `excludeIndex`.
std::vector<std::size_t> findEligibleOwners(const std::vector<ResourceCatalogEntry>& entries,
                                            const std::vector<bool>& eligible, std::string_view id,
                                            std::size_t index, bool excludeIndex);
