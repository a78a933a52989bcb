#pragma once

// What an examined resource package installs where: the pack it replaces
// or overrides, or the new folder it gets, and the one confirmation page
// the player sees before anything is installed. Built on the main thread
// from the collection as it is at that moment.

#include "resourceselect/install/InstallRecords.h"
#include "update/packages/PackageRequest.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct ResourceEntry;

namespace ResourceSelect {

// What the plan reads besides the package.
struct ImportPlanContext {
    std::string writableRoot;                   // the writable collection's root; empty when there is none
    std::span<const ResourceEntry> installed;   // every pack of the catalog, in catalog order
    std::string_view engineVersion;             // the running program's version
};

// Fills `request` with the package's install (one target, one confirmation
// item) and returns true; else false with the player's reason in `error`.
// `incremental` is 1 for a package laid over an installed pack of its id.
bool buildImportPlan(const OnlineUpdate::PackageImportPreview& package, std::int32_t incremental,
                     const ImportPlanContext& context, InstallRequest& request, std::string& error);

}  // namespace ResourceSelect
