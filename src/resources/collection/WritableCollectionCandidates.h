#pragma once

// How a pack folder of the writable collection is offered to the catalog:
// its stable entry key, which activation resolves and the remembered choice
// stores. ResourceManager::enumerateWritableCandidates lists the folders.

#include <cstddef>
#include <string>
#include <string_view>

// Pack folders offered per scan; the rest (in sorted order) are left out.
inline constexpr std::size_t kWritableCandidateLimit = 1024;
inline constexpr const char* kWritableSourceKind = "application-resource";

// The last segment of a folder's key, with bytes unfit for a key dropped or
// replaced: "Demo Pack.old" gives "DemoPack_old"; "entry" when nothing is left.
std::string writableCandidateName(std::string_view folderKey);

// "application:" + name + ":root:" + eight lower-case hexadecimal digits of
// the low half of the 64-bit FNV-1a hash of the lower-cased key, so the key
// stays the same while the folder is renamed only in letter case.
std::string writableCandidateStableKey(std::string_view folderKey);
