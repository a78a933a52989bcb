#pragma once

#include <string_view>

// Stand-in: the identity check of save packages belongs with the save-folder
// code, which has not landed yet. Once it has, include its declaration in
// place of this header and delete this file and its source.

namespace SaveFileManager {

// True when the game id, game name and save namespace may name a save
// package's game (length, UTF-8 form, no control bytes, the namespace a
// single path segment). Callers refuse empty names themselves first.
bool isValidPackageIdentity(std::string_view gameId, std::string_view gameName, std::string_view saveNamespace);

}  // namespace SaveFileManager
