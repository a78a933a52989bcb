#pragma once

// The text of "install.ini", the record of one install transaction:
//
//   [Transaction]
//   SchemaVersion=1
//   State=Ready                       Ready, Switching, AwaitingValidation or Committed
//   RequestedGameIdHex=6162           the game the user asked for, hex-encoded
//   PackageCount=1                    1 to 512
//
//   [Package.0]                       one section per package, from 0 upward
//   GameIdHex=6162
//   TargetDirectoryHex=78             the pack's folder under the collection root
//   HadExisting=1                     a pack stood there when the install was staged
//
// LF line ends, no byte-order mark. Reading accepts what the program's INI
// dialect accepts: section and key names in any case, trimmed values.

#include "resources/manager/ResourceInstallReport.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace OnlineUpdate {

inline constexpr std::uint64_t kInstallRecordLimit = 1048576;

// "Ready", "Switching", "AwaitingValidation", "Committed" for states 1 to
// 4; null for any other value (state 0 is never written).
const char* installStateName(int32_t state);

// The record's whole text; empty for a state without a name.
std::string formatInstallTransaction(int32_t state, std::string_view requestedGameId,
                                     const std::vector<ResourceInstallPackage>& packages);

// Reads record text into `report`: `status` 0 with the state, the
// requested game id and the packages, or 4 (record invalid) for anything
// the format refuses. On 4, what was read before the fault stays, and
// `gameId` names the package whose id or folder broke a package rule.
// `path` is left alone.
void parseInstallTransaction(std::string_view text, ResourceInstallReport& report);

}  // namespace OnlineUpdate
