#pragma once

#include <string_view>

// The identity a save package carries in its manifest (game id, game name,
// save namespace) and that an installed game offers as an import target.
// The texts come from a file of unknown origin and end up in manifest lines,
// messages and, for the namespace, a folder name, so they are checked
// before any of that.

namespace SaveFileManager {

// True when each text is at most 1024 bytes of well-formed UTF-8 (no
// overlong forms, no surrogates, nothing above U+10FFFF) without a byte
// below 0x20, and the save namespace is an acceptable relative resource path
// of exactly one segment (so not empty, no "/" or "\"). Checked in the order
// game id, game name, save namespace. Callers refuse empty names themselves
// before they ask.
bool isValidPackageIdentity(std::string_view gameId, std::string_view gameName, std::string_view saveNamespace);

}  // namespace SaveFileManager
