#pragma once

#include <string>
#include <string_view>

// Containment tests that look only at the text of the paths: no symbolic
// link is resolved and nothing needs to exist. Both catch every error of the
// path library and answer false / an empty string instead.

// True when `candidate` is `root` or lies below it, element by element after
// making both absolute and lexically normal ('/a/b' is not inside '/a/bc').
bool isInsideRootLexically(std::string_view root, std::string_view candidate);

// Validates `relative`, joins it below `root` and returns the joined path
// only when it provably stays inside the root; otherwise an empty string.
// Unlike File::isValidResourcePath this refuses a leading separator.
std::string resolveUnderRootLexically(std::string_view root, std::string_view relative);
