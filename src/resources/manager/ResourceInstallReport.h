#pragma once

// The outcome of one step of an online-update install transaction (stage,
// recover, complete), as the online update reports it and the resource
// manager reads it. Plain values; the report owns its texts and packages.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ResourceInstallStatus {
inline constexpr int32_t Success = 0;
inline constexpr int32_t NoTransaction = 1;
inline constexpr int32_t InvalidInput = 2;
inline constexpr int32_t RecordUnavailable = 3;
inline constexpr int32_t RecordInvalid = 4;
inline constexpr int32_t WorkspaceConflict = 5;
inline constexpr int32_t TargetConflict = 6;
inline constexpr int32_t RollbackFailed = 7;
inline constexpr int32_t CleanupFailed = 8;
}  // namespace ResourceInstallStatus

namespace ResourceInstallState {
inline constexpr int32_t None = 0;
inline constexpr int32_t Ready = 1;
inline constexpr int32_t Switching = 2;
inline constexpr int32_t AwaitingValidation = 3;
inline constexpr int32_t Committed = 4;
}  // namespace ResourceInstallState

// One package of a transaction; its position in the list is its index.
struct ResourceInstallPackage {
    std::string gameId;           // "common" for the common resources
    std::string targetDirectory;  // one segment below the writable collection root
    bool hadExisting = false;     // a pack occupied the target when the install was staged

    // The shared common resources: the id "common" in any case, the folder
    // exactly "common".
    bool isCommonResources() const;
};

struct ResourceInstallReport {
    int32_t status = ResourceInstallStatus::InvalidInput;
    int32_t state = ResourceInstallState::None;
    std::string requestedGameId;
    std::string gameId;  // the package a failure concerns
    std::filesystem::path path;  // what the outcome concerns
    std::vector<ResourceInstallPackage> packages;
    bool validationPending = false;  // new packs are live and wait for the manager's verdict
    bool rolledBack = false;         // the previous packs are back and the workspace is gone
};

// "success" ... "cleanup_failed", "unknown" for any other value; the words
// of log lines and player messages.
const char* installTransactionStatusName(int32_t status);
