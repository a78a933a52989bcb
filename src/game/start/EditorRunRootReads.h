#pragma once

#include "editorrun/SearchRoot.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Reads of an editor run's files below its search roots: a formal root
// below its folder, the overlay through its anchored directory. A status
// other than found or not found is logged with the kind word.
namespace EditorRunRootReads {

// The largest resource file an editor run reads from its roots.
inline constexpr std::uint64_t kResourceByteLimit = 16777216;

struct Read {
    ReaderStatus status = ReaderStatus::NotFound;
    std::vector<std::uint8_t> bytes;
    const EditorRun::SearchRoot* root = nullptr;  // the root that answered; null when none did
};

Read readExactRoot(const EditorRun::SearchRoot& root, std::string_view path, const char* kind,
                   std::uint64_t byteLimit = kResourceByteLimit);
// The first root whose answer is not "not found" decides.
Read readFromRoots(const std::vector<EditorRun::SearchRoot>& roots, std::string_view path, const char* kind,
                   std::uint64_t byteLimit = kResourceByteLimit);

}  // namespace EditorRunRootReads
