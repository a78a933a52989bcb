#pragma once

// The state of one catalog build, and the rules that bound it: the pack
// limit, the INI byte budget, the registration of pack roots, the order of
// supplemental candidates and the displacement of a primary pack by a
// supplemental one with the same Game.Id.

#include "CatalogFileRead.h"
#include "ResourceCatalogFileAccess.h"
#include "ResourceCatalogRecords.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

// Failure codes and messages raised by the build's limits.
inline constexpr const char* kCatalogPackLimitCode = "editor_run.resource.catalog_pack_limit_exceeded";
inline constexpr const char* kCatalogPackLimitMessage = "Resource catalog pack limit was exceeded";
inline constexpr const char* kCatalogIniBudgetCode = "editor_run.resource.catalog_ini_budget_exceeded";
inline constexpr const char* kCatalogIniBudgetMessage = "Resource catalog INI byte budget was exceeded";

// The read status by which a catalog file reports an exhausted INI budget.
inline constexpr int32_t kCatalogReadBudgetExceeded = 5;
static_assert(static_cast<int32_t>(CatalogReadStatus::BudgetExceeded) == kCatalogReadBudgetExceeded);

// Lives for one build (one resolution or one listing) and is discarded once
// the caller has copied what it needs.
struct ResourceCatalogBuilder {
    std::filesystem::path collectionRoot;  // normalised
    std::vector<ResourceCatalogEntry> entries;  // discovery order
    std::vector<ResourceCatalogDiagnostic> diagnostics;
    const ResourceCatalogFileAccess* fileAccess = nullptr;  // none: the real file system
    // The [Collection] values of "resources.ini", trimmed. A CommonPath that
    // would lead out of the collection is refused by discovery and left empty.
    std::string commonPath;
    std::string updateSourceUrl;
    std::string resourceCatalogUrl;
    std::string applicationCatalogUrl;
    uint64_t iniBytesRead = 0;            // this phase's INI budget spent so far
    std::set<std::string> readFileKeys;   // INI files already counted against the budget
    std::set<std::string> registeredRoots;  // registration keys of the pack roots taken in
    bool rootHasManifest = false;

    void addDiagnostic(int32_t severity, std::string code, std::string message, std::string entryKey,
                       std::string gameId, std::filesystem::path path);

    // True when `path` is a usable directory, with its normalised form in
    // `normalised`. With an adapter, the adapter's "unconfirmed" answer
    // counts as usable only when `acceptUnconfirmed` is set. Without one,
    // the path is made absolute, normalised and must be a directory
    // (symbolic links followed); on false `normalised` is left unchanged.
    bool checkCollectionDirectory(const std::filesystem::path& path, std::filesystem::path& normalised,
                                  bool acceptUnconfirmed) const;

    bool isRootRegistered(const std::filesystem::path& path) const;
    // Takes `root` into the catalog (a root already in it changes nothing).
    // False, with the pack-limit failure on `resolution`, when 1024 roots are
    // registered already; the caller stops the build.
    bool registerPackRoot(const std::filesystem::path& root, ResourceCatalogResolution& resolution,
                          const std::string& subject);

    // Removes each primary entry that a replacing supplemental entry of the
    // same Game.Id displaces, when the two are alone with that id.
    void dropReplacedPrimaryEntries();

    // Discovery (CollectionDiscovery.cpp). Each answers false only after a
    // failure was recorded on `resolution`; the caller then stops the build.
    //
    // Takes the adapter (none: the local file system), checks the root, adds
    // the root pack, reads "resources.ini" and discovers the child packs.
    bool readCollection(const std::filesystem::path& root, ResourceCatalogResolution& resolution,
                        const ResourceCatalogFileAccess* adapter);
    // Each direct child folder of the collection root that holds a manifest,
    // except hidden folders and the common folder, in name order.
    bool discoverDirectChildPacks(ResourceCatalogResolution& resolution);
    // The caller's further pack roots, under a budget of their own.
    bool addSupplementalRoots(const std::vector<SupplementalRootCandidate>& candidates,
                              ResourceCatalogResolution& resolution);

    // Reads one catalog file in `directory` under this phase's budget
    // (CatalogFileRead.cpp).
    CatalogReadResult readCatalogFile(const std::filesystem::path& directory, const std::string& fileName);
    // Reads and parses a manifest into `profile` (given default-constructed);
    // Ok only for a parsed profile with a Game.Id. `sanitized` is reported
    // whatever the status.
    CatalogReadStatus readManifest(const std::filesystem::path& directory, const std::string& fileName,
                                   GameProfile& profile, bool& sanitized);

    // Gives keyless entries a path key, reports shared Game.Ids, makes the
    // save namespaces distinct and warns about defaulted manifest values
    // (CatalogConflicts.cpp). Never removes or reorders entries.
    void checkConflicts();
};

// Turns the budget read status into the build failure and answers true;
// any other status answers false and changes nothing.
bool failOnIniBudget(int32_t readStatus, ResourceCatalogResolution& resolution, const std::filesystem::path& path,
                     const std::string& subject);

// The order in which supplemental candidates are taken in: case-folded
// root, root, case-folded trimmed key, trimmed key, source kind.
bool supplementalCandidateLess(const SupplementalRootCandidate& a, const SupplementalRootCandidate& b);
