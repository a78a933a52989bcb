#pragma once

#include <string>
#include <string_view>

// Normal forms of roots and resource keys. Roots are folders written with
// "/" and a trailing "/"; keys are relative lookup paths, lower-case and
// without leading separators, so files are created with lower-case names.

// "\" becomes "/" and a "/" is appended to a non-empty text that lacks one.
// Nothing else changes: the root is neither made absolute nor normalised.
std::string normalizeRootPath(std::string_view text);

// "\" becomes "/", every leading "/" is removed and ASCII letters are
// lower-cased. Inner separators are kept as they are.
std::string normalizeResourceKey(std::string_view text);

// normalizeResourceKey with empty and "." segments dropped: the form in which
// two spellings of one folder ("save//rpg0", "save/./rpg0") compare equal.
std::string collapsedResourceKey(std::string_view text);

// normalizeRootPath(root) followed by normalizeResourceKey(relative).
std::string joinRootPath(std::string_view root, std::string_view relative);

// True for "save" and everything below "save/", in any case or separator.
bool isSavePath(std::string_view path);
