#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Writes skill tree definition files for the tests. Groups and nodes take
// their extra members as raw JSON, so a test can put any value anywhere; a
// node always has the two members every node needs unless told otherwise.
namespace SkillTreeTexts {

// A node with "Id" and a "SkillFile" made from the id, then `extra` members.
inline std::string node(std::string_view id, std::string_view extra = {})
{
    std::string text = "{\"Id\":\"" + std::string(id) + "\",\"SkillFile\":\"magic/" + std::string(id) + ".ini\"";
    if (!extra.empty())
        text += "," + std::string(extra);
    return text + "}";
}

// A group with the given leading members and nodes.
inline std::string group(std::string_view members, const std::vector<std::string>& nodes)
{
    std::string text = "{" + std::string(members) + (members.empty() ? "" : ",") + "\"Nodes\":[";
    for (std::size_t i = 0; i < nodes.size(); ++i)
        text += (i ? "," : "") + nodes[i];
    return text + "]}";
}

// A group with a "GroupId" and a "GroupName" made from it.
inline std::string group(int id, const std::vector<std::string>& nodes)
{
    const std::string number = std::to_string(id);
    return group("\"GroupId\":" + number + ",\"GroupName\":\"Group " + number + "\"", nodes);
}

inline std::string tree(const std::vector<std::string>& groups)
{
    std::string text = "{\"Groups\":[";
    for (std::size_t i = 0; i < groups.size(); ++i)
        text += (i ? "," : "") + groups[i];
    return text + "]}";
}

// A tree of `groupCount` groups sharing `nodeCount` nodes "n0", "n1", ...
// as evenly as they can, the earlier groups taking the remainder.
inline std::string treeWithCounts(std::size_t groupCount, std::size_t nodeCount)
{
    std::vector<std::string> groups;
    std::size_t next = 0;
    for (std::size_t g = 0; g < groupCount; ++g) {
        const std::size_t share = nodeCount / groupCount + (g < nodeCount % groupCount ? 1 : 0);
        std::vector<std::string> nodes;
        for (std::size_t i = 0; i < share; ++i, ++next)
            nodes.push_back(node("n" + std::to_string(next)));
        groups.push_back(group(static_cast<int>(g), nodes));
    }
    return tree(groups);
}

// The text followed by blanks up to exactly `bytes` bytes.
inline std::string paddedTo(std::string text, std::size_t bytes)
{
    if (text.size() < bytes)
        text.append(bytes - text.size(), ' ');
    return text;
}

}  // namespace SkillTreeTexts
