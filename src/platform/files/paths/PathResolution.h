#pragma once

#include "platform/files/descriptors/FileIdentity.h"
#include "platform/files/paths/LinkFreeDescent.h"

#include <filesystem>
#include <string>
#include <string_view>

// Turning routes (an absolute root plus a relative resource path) into file
// system paths that provably stay inside the root, and comparing paths
// component by component.

// root + the resource key of `relative`, normalised; empty when the result
// would lie outside the root, also by way of a symbolic link inside it.
std::string resolveUnderRoot(std::string_view root, std::string_view relative);

// root + the resource key of `relative`, normalised, before any check of
// where it lies; empty when it cannot be formed.
std::string joinUnderRoot(std::string_view root, std::string_view relative);

// True when `path` lies inside `root` once symbolic links are resolved for
// the existing part of each.
bool isInsideRoot(std::string_view root, std::string_view path);

// isInsideRoot's quick case with the file opened by the same lookup (see
// openLinkFreeDescent): Opened and Missing mean isInsideRoot holds; on
// Undecided the caller asks isInsideRoot.
LinkFreeOpen openInsideRoot(std::string_view root, std::string_view path, int flags, int& descriptor);

// True when every component of `outer` equals the corresponding component of
// `inner` ('/a/b' is within '/a/b/c' but not within '/a/bc').
bool isPathWithin(const std::filesystem::path& outer, const std::filesystem::path& inner);
// Same components in the same order.
bool isSamePath(const std::filesystem::path& a, const std::filesystem::path& b);

// Re-verifies by path a directory recorded earlier: it is still the same
// directory (identity), still has the recorded canonical form, and still lies
// within the canonical root.
bool verifyDirectoryPath(const std::string& directoryPath, const std::filesystem::path& canonicalDirectory,
                         const FileIdentity& identity, const std::filesystem::path& canonicalRoot);

// For an absolute directory reached without any symbolic link: its canonical
// text ("/" separators, trailing "/") and path. False for anything else.
bool resolveCanonicalDirectory(std::string_view directory, std::string& canonicalText,
                               std::filesystem::path& canonicalPath);

std::string toLowerAscii(std::string text);
