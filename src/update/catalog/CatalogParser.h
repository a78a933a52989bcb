#pragma once

// The catalog format: an INI text of at most 1 MiB with the sections
// [Catalog] (SchemaVersion=1, ProgramTargets), [Release.<name>]
// (ArtifactBaseUrls), [Common], [Resource.<id>] and [Program.<target>].
// Every broken rule is recorded as an issue and the parse goes on, so one
// run reports as much as it can; a catalog with any issue comes back empty.
// Pure: no file, no network, no log.

#include "update/catalog/CatalogIssue.h"

#include <cstddef>

namespace OnlineUpdate {

CatalogParseResult parseCatalog(const char* bytes, std::size_t length);
// The same, the length first.
CatalogParseResult parseCatalog(std::size_t length, const char* bytes);

}  // namespace OnlineUpdate
