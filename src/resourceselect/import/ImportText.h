#pragma once

// The confirmation page of a resource package import: what kind of package
// it is, what it needs and what the player should know before installing.

#include "update/packages/PackageRequest.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ResourceEntry;

namespace ResourceSelect {

// The package's warnings in the order the page lists them: the engine
// check, then each dependency as listed (missing, or installed more than
// once), the ResourceOnly notice last.
std::vector<std::string> importPackageWarnings(const OnlineUpdate::PackageImportPreview& package,
                                               std::span<const ResourceEntry> installed,
                                               std::string_view engineVersion);

// The page's text: the kind of import, the built-in note for an overriding
// copy, the minimum engine version, author, dependencies and the warnings.
std::string importConfirmationText(const OnlineUpdate::PackageImportPreview& package, bool incremental,
                                   bool overridesBuiltIn, const std::vector<std::string>& warnings);

// The page's text for the common resources.
std::string commonImportConfirmationText(const OnlineUpdate::PackageImportPreview& package);

}  // namespace ResourceSelect
