#pragma once

// Helpers of collection discovery that later stages of a build share. The
// discovery itself is a set of ResourceCatalogBuilder members
// (readCollection, discoverDirectChildPacks, addSupplementalRoots).

#include <string>
#include <string_view>

// The lower-case name of the direct child folder that holds the common
// resources and so is no pack: the first segment of CommonPath (trimmed,
// "\" read as "/", leading "/" dropped), "common" when that is empty.
std::string commonFolderName(std::string_view commonPath);

// True when a CommonPath value would lead out of the collection: an
// absolute path (leading "/" or "\"), a drive or other colon, or a ".."
// segment. Discovery refuses such a value instead of handing it on as a root.
bool commonPathLeavesCollection(std::string_view commonPath);
