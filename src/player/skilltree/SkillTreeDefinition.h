#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A pack's skill tree: groups of nodes, each node naming a magic file, with
// what it takes to learn it, its place in the skill tree window and its links
// to other nodes. Nodes of all groups share one vector and refer to one
// another by index in it.

struct SkillTreeGroup {
    std::int32_t groupId = 0;
    std::string name;
    std::string description;
};

struct SkillTreeNode {
    std::string id;
    std::string skillFile;  // the magic INI file, as written
    std::string icon;       // may be empty
    std::int32_t groupId = 0;  // of the group that lists the node
    std::int32_t requiredLevel = 0;
    std::int32_t requiredPoints = 0;
    std::int32_t requiredTotalPoints = 0;
    std::int32_t maxLevel = 10;
    float x = 0.0f;
    float y = 0.0f;
    std::vector<std::int32_t> children;       // from "ChildIds", in their order
    std::vector<std::int32_t> parents;        // nodes listing this one as a child, in node order
    std::vector<std::int32_t> prerequisites;  // from "RequiredSkillIds", in their order
    // Filled in by the player's magic list, not by the loader.
    std::int32_t currentLevel = 0;
    bool unlocked = false;
};

struct SkillTreeDefinition {
    std::vector<SkillTreeGroup> groups;
    std::vector<SkillTreeNode> nodes;
};

// Limits of a definition file.
namespace SkillTreeLimits {
inline constexpr std::size_t kMaxTextBytes = 1048576;
inline constexpr std::size_t kMaxGroups = 32;
inline constexpr std::size_t kMaxNodes = 512;
inline constexpr std::int32_t kMaxRequirement = 1000000;
inline constexpr std::int32_t kMaxGroupId = 1000000;
inline constexpr std::int32_t kMaxNodeLevel = 10;
}  // namespace SkillTreeLimits

// Turns a definition file's text into `definition`, all or nothing: the
// definition is emptied first and stays empty after a refusal. On success
// `message` is empty; otherwise it tells the player why (a generic message,
// or the id of a link that names no node). Logs nothing: the caller does.
bool loadSkillTree(SkillTreeDefinition& definition, std::string_view text, std::string& message);
