#pragma once

// Which installed pack folders go when the player deletes a pack: the
// chosen pack, every pack that would lose a pack it needs, and the
// resource-only packs that nothing remaining needs any longer, ordered so
// that dependent packs go before the packs they need. The records are what
// the resource selection scene shows and hands back to
// ResourceManager::deletePacks, which checks every folder again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One pack folder of a deletion plan.
struct ResourceDeletionItem {
    std::string gameId;    // the profile's id as written
    std::string packName;  // ResourceEntry::displayName
    std::string version;
    std::string rootPath;  // the entry's root (a directory key)
    bool resourceOnly = false;
    std::string saveFolder;  // the folder the pack saves into below the save root; empty for resource-only packs
    int64_t saveBytes = 0;   // size of that folder when it is a real child of the save root; -1 not available
    bool saveFolderExists = false;
    bool saveFolderIsRealChild = true;  // true as well when the folder does not exist
};

namespace ResourceDeletionStatus {
inline constexpr int32_t Ready = 0;
inline constexpr int32_t NoRequest = 1;         // index out of range or no writable collection
inline constexpr int32_t NotDeletable = 2;      // the chosen pack's folder
inline constexpr int32_t DependantsBlocked = 3;  // packs that would have to go along are not deletable
inline constexpr int32_t FolderChanged = 4;     // a pack folder changed while the plan was built
}  // namespace ResourceDeletionStatus

struct ResourceDeletionPlan {
    int32_t status = ResourceDeletionStatus::NoRequest;
    std::vector<ResourceDeletionItem> items;      // deletion order; empty unless Ready
    std::vector<std::string> blockedPackNames;  // for DependantsBlocked, in entry order
};

// What the planning needs to know of one listed pack.
struct PackDeletionNode {
    std::string id;                  // ASCII lower case
    std::vector<std::string> needs;  // dependency ids, then the UI base id; ASCII lower case
    bool resourceOnly = false;
    bool deletable = false;  // a real folder directly inside the writable collection
};

struct PackDeletionOrder {
    int32_t status = ResourceDeletionStatus::NoRequest;
    std::vector<std::size_t> order;    // node indices, dependants first
    std::vector<std::size_t> blocked;  // node indices in node order, for DependantsBlocked
};

// Plans the deletion of `nodes[chosen]` (which must be deletable) over the
// listed packs. Answers Ready with the order, or DependantsBlocked with the
// packs that would have to go but cannot.
PackDeletionOrder orderPackDeletion(const std::vector<PackDeletionNode>& nodes, std::size_t chosen);
