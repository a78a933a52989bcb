#pragma once

// One full catalog build, as both the listing and the resolution of a pack
// run it: discovery of the collection, the caller's supplemental roots, the
// displacement of replaced primary packs and the conflict pass.

#include "ResourceCatalogBuilder.h"
#include "ResourceCatalogFileAccess.h"
#include "ResourceCatalogRecords.h"
#include "ResourceCatalogRequest.h"

// Fills `builder` (given fresh) from `request`. False after a failure was
// recorded on `sink`; the builder then holds a partial catalog that callers
// do not use. `fileAccess` may be null (the local file system).
bool buildResourceCatalog(ResourceCatalogBuilder& builder, const ResourceCatalogRequest& request,
                          const ResourceCatalogFileAccess* fileAccess, ResourceCatalogResolution& sink);

// The collection's common folder as a listing or resolution sees it: the
// configured CommonPath under the collection root, else the default
// "common" folder. `configured` tells which of the two it is.
std::filesystem::path commonRootCandidate(const ResourceCatalogBuilder& builder, bool& configured);
