#pragma once

#include <string>
#include <vector>

// Where an image named in a data file may be stored. Packs keep the same
// sprites in two folder families ("asf/" and "mpc/"), with either extension
// (".asf", ".mpc"), with or without an extension, and with the category
// folder written into the name or not. These functions turn one name into
// the ordered list of resource paths to try; loading tries them in order.
//
// Lists never hold a path twice: the first occurrence keeps its place. The
// functions are pure and may run on loading threads.

using ImagePathList = std::vector<std::string>;

// The path with "\" turned into "/", leading "/" and "./" removed and its
// letter case kept; empty when the path is not a valid relative resource path
// (a ".." segment, a device name, ...).
std::string normalizeImagePath(const std::string& path);
// normalizeImagePath with a trailing "/" added to a non-empty result.
std::string normalizeImageFolder(const std::string& folder);

// The path without its extension (when it has one) plus `extension`.
std::string replaceImageExtension(const std::string& path, const std::string& extension);

// Appends a non-empty path that the list does not hold yet.
void addUniqueImagePath(ImagePathList& list, const std::string& path);
// The path, then, for a path in one of the two families, the path with that
// family's extension (not for shadow files).
void addFolderExtensionVariant(ImagePathList& list, const std::string& path);
// The path, then the extension forms that its family or the lack of an
// extension call for.
void addImageCandidate(ImagePathList& list, const std::string& path);
void addImageCandidateUnderFolders(ImagePathList& list, const std::string& folderA, const std::string& folderB,
                                   const std::string& name);
// The path's candidates, then those of the same path in the other family
// (map sprites stay in their own).
void addImageCandidateWithFolderSwap(ImagePathList& list, const std::string& path);

// The candidates of an image named in a data file of category `kind`
// ("goods", "magic", ...): `folderA` and `folderB` are the category's
// folders in the two families (e.g. "asf\goods\" and "mpc\goods\"),
// `extraFolders` further folders tried only for bare names. Empty for an
// empty or invalid name.
ImagePathList buildImageCandidatePaths(const std::string& name, const std::string& kind, const std::string& folderA,
                                       const std::string& folderB, const std::vector<std::string>& extraFolders = {});

// The forms of one resource path across the two families; a map sprite
// path only itself; empty for an invalid path. Installed as the engine's
// sprite path variant builder at program start.
ImagePathList buildSpritePathVariants(const std::string& path);
