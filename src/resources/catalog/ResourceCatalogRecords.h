#pragma once

// The records that a catalog build and the resolution of one pack share:
// entries found by the build, the findings it reports, and the outcome of a
// resolution with its failure fields. Plain values; each holder owns its copy.

#include "resources/profile/GameProfile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Why a build or resolution stopped. No other value is ever set.
enum class ResourceCatalogStatus : uint32_t {
    Ok = 0,
    AssetsRootUnavailable = 1,
    ConfigurationInvalid = 2,  // incomplete file access adapter, or an exception
    NotFound = 3,
    Ambiguous = 4,
    UiDependencyAmbiguous = 14,
    PackLimitExceeded = 16,
    DependencyDepthExceeded = 17,
    IniBudgetExceeded = 18,
};

namespace CatalogSeverity {
inline constexpr int32_t Warning = 1;  // defaulted, sanitized or ignored; the pack stays usable
inline constexpr int32_t Error = 2;    // a root, manifest or configuration was skipped
}  // namespace CatalogSeverity

// One pack found by a build.
struct ResourceCatalogEntry {
    std::string key;  // "root", "pack.<folder>", or a supplemental stable key
    std::filesystem::path rootPath;
    std::filesystem::path manifestPath;  // rootPath / "game_profile.ini"
    std::string sourceKind;              // empty for the collection root and its children
    GameProfile profile;
    std::string saveNamespace;  // effective, after conflicts are settled
    bool primary = false;       // the collection root or one of its direct children
    bool replacesPrimary = false;
    bool saveNamespaceAdjusted = false;
};

// A pack root the caller offers besides discovery (the writable collection).
struct SupplementalRootCandidate {
    std::filesystem::path rootPath;
    std::string stableKey;
    std::string sourceKind;
    bool replacesPrimary = false;
};

// One finding; the pack concerned stays in or out of the catalog as the
// severity says, the build goes on.
struct ResourceCatalogDiagnostic {
    int32_t severity = CatalogSeverity::Warning;
    std::string code;  // "resource.catalog.<finding>"
    std::string entryKey;
    std::string gameId;
    std::filesystem::path path;
    std::string message;  // English
};

namespace CatalogRootKind {
inline constexpr uint32_t ActivePack = 0;
inline constexpr uint32_t ContentDependency = 1;
inline constexpr uint32_t Common = 2;
}  // namespace CatalogRootKind

struct ResourceCatalogRoot {
    uint32_t kind = CatalogRootKind::ActivePack;
    std::filesystem::path root;
    std::string id;  // the pack's Game.Id; empty for the common root
};

// The outcome of resolving one entry. The failure fields stay empty while
// `status` is Ok and are written together by fail().
struct ResourceCatalogResolution {
    std::filesystem::path collectionRoot;
    std::filesystem::path activeRoot;
    GameProfile profile;  // effective, after inheritance and UI resolution
    std::string activeId;
    std::vector<ResourceCatalogRoot> roots;  // active pack, dependencies, common root last
    std::filesystem::path commonRoot;
    std::vector<std::filesystem::path> uiRoots;
    bool preferLocalUi = true;
    std::string saveNamespace;
    std::string activeEntryKey;
    std::vector<ResourceCatalogDiagnostic> diagnostics;
    ResourceCatalogStatus status = ResourceCatalogStatus::Ok;
    std::string failureCode;
    std::string failureSubject;  // the requested id or key, or the Game.Id concerned
    std::filesystem::path failurePath;
    std::string failureMessage;

    // A warning of the resolution.
    void addDiagnostic(std::string code, std::string message, std::string entryKey, std::string gameId,
                       std::filesystem::path path);
    // Records a failure; final for the build that reports it.
    void fail(ResourceCatalogStatus failureStatus, std::string code, std::string message, std::string subject,
              std::filesystem::path path) noexcept;
};
