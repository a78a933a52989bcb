/*
 * Turns skill tree JSON into a definition in two passes, because a link may name a node that comes
 * later in the text. The first pass reads groups and their nodes in file order, giving each node
 * its index and keeping its links as ids; the second replaces those ids with indexes.
 * loadSkillTree checks the text, drives a SkillTreeBuilder through both passes and hands the tree
 * over only at the end. A builder serves one file: its uniqueness sets are not cleared, and after
 * a refusal it holds a partial tree that must be dropped.
 */
#include "SkillTreeDefinition.h"

#include "platform/routing/ResourcePath.h"
#include "player/json/JsonReader.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace {

constexpr std::string_view kInvalidTreeMessage = "技能树 JSON 格式或字段无效";
constexpr std::string_view kMissingChildMessage = "技能树包含不存在的子节点：";
constexpr std::string_view kMissingPrerequisiteMessage = "技能树包含不存在的前置技能：";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Two spellings of one magic file must not make two nodes: the file layer
// reads either separator and finds names regardless of case.
std::string normalizedSkillFile(std::string_view path)
{
    std::string normalized(path);
    // Only ASCII letters change. The bytes of multi-byte UTF-8 characters lie outside 'A' to 'Z'
    // and pass through, so "Magic\Fire.INI" becomes "magic/fire.ini".
    for (char& c : normalized) {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return normalized;
}

// A node's links by id, kept until every node is known.
struct NodeLinks {
    std::vector<std::string> childIds;
    std::vector<std::string> requiredSkillIds;
};

// Collects the groups and nodes of one file in order, with the uniqueness
// sets, then resolves the links. Every function says only whether the file
// is acceptable; the loader turns a refusal into its message.
class SkillTreeBuilder {
public:
    bool readGroup(const JsonValue& element);
    bool resolveLinks(std::string& message);
    SkillTreeDefinition takeTree() { return std::move(tree_); }

private:
    bool readNode(const JsonValue& element, std::int32_t groupId);
    bool readNodeFiles(const JsonValue& element, SkillTreeNode& node);
    bool readNodeNumbers(const JsonValue& element, SkillTreeNode& node) const;

    SkillTreeDefinition tree_;
    std::vector<NodeLinks> links_;  // beside tree_.nodes, index for index
    std::set<std::int32_t> groupIds_;
    // Node id to index in tree_.nodes, compared byte for byte: unlike skill files, ids that differ
    // in case are different nodes.
    std::map<std::string, std::int32_t, std::less<>> nodeIndexById_;
    // Holds the normalized spellings; the nodes keep the path as written.
    std::set<std::string> skillFiles_;
};

bool SkillTreeBuilder::readGroup(const JsonValue& element)
{
    if (element.kind() != JsonKind::Object)
        return false;
    SkillTreeGroup group;
    // The insert doubles as the duplicate test, so a second group with the same id refuses the
    // whole file.
    if (!element.readInt("GroupId", group.groupId, SkillTreeLimits::kMaxGroupId) ||
        !groupIds_.insert(group.groupId).second)
        return false;
    if (!element.readString("GroupName", group.name, true) ||
        !element.readString("GroupDescription", group.description, false))
        return false;
    const std::optional<JsonValue> nodes = element.findMember("Nodes");
    // Counts against the total of all groups before reading a node: after 500 nodes, a group of 12
    // still fits and one of 13 is refused.
    if (!nodes || nodes->kind() != JsonKind::Array ||
        tree_.nodes.size() + nodes->size() > SkillTreeLimits::kMaxNodes)
        return false;
    tree_.groups.push_back(std::move(group));
    const std::int32_t groupId = tree_.groups.back().groupId;
    for (const JsonValue node : nodes->elements()) {
        if (!readNode(node, groupId))
            return false;
    }
    return true;
}

bool SkillTreeBuilder::readNode(const JsonValue& element, std::int32_t groupId)
{
    if (element.kind() != JsonKind::Object)
        return false;
    SkillTreeNode node;
    if (!element.readString("Id", node.id, true))
        return false;
    // The index this node will have once it is pushed at the end of the function. It can be
    // registered early because nothing else is pushed in between and any refusal ends the whole
    // load.
    const auto index = static_cast<std::int32_t>(tree_.nodes.size());
    if (!nodeIndexById_.emplace(node.id, index).second)
        return false;
    if (!readNodeFiles(element, node) || !readNodeNumbers(element, node))
        return false;
    NodeLinks links;
    if (!element.readUniqueStringArray("ChildIds", links.childIds) ||
        !element.readUniqueStringArray("RequiredSkillIds", links.requiredSkillIds))
        return false;
    node.groupId = groupId;
    // Both vectors grow together, and only for an accepted node; resolveLinks relies on links_[i]
    // belonging to tree_.nodes[i].
    tree_.nodes.push_back(std::move(node));
    links_.push_back(std::move(links));
    return true;
}

bool SkillTreeBuilder::readNodeFiles(const JsonValue& element, SkillTreeNode& node)
{
    if (!element.readString("SkillFile", node.skillFile, true) || !File::isValidResourcePath(node.skillFile))
        return false;
    // An icon is optional and, unlike the skill file, may be shared by several nodes.
    if (!element.readString("Icon", node.icon, false) ||
        (!node.icon.empty() && !File::isValidResourcePath(node.icon)))
        return false;
    return skillFiles_.insert(normalizedSkillFile(node.skillFile)).second;
}

bool SkillTreeBuilder::readNodeNumbers(const JsonValue& element, SkillTreeNode& node) const
{
    using namespace SkillTreeLimits;
    if (!element.readInt("RequiredLevel", node.requiredLevel, kMaxRequirement) ||  // player level
        !element.readInt("RequiredPoints", node.requiredPoints, kMaxRequirement) ||  // levels of the parents
        !element.readInt("RequiredTotalPoints", node.requiredTotalPoints, kMaxRequirement))  // levels of the group
        return false;
    // Zero is refused on its own, since such a node would have no level to learn.
    if (!element.readInt("MaxLevel", node.maxLevel, kMaxNodeLevel) || node.maxLevel == 0)
        return false;
    const std::optional<JsonValue> position = element.findMember("Position");  // place in the skill tree window
    // Without a position the node stays at 0, 0; a "Position" that is not an object refuses the
    // file.
    if (!position)
        return true;
    return position->kind() == JsonKind::Object && position->readFloat("X", node.x) &&
           position->readFloat("Y", node.y);
}

// Must run after all groups are read, so that links can point forward and into other groups. It
// stops at the first id that names no node and puts that id at the end of the message.
bool SkillTreeBuilder::resolveLinks(std::string& message)
{
    std::vector<SkillTreeNode>& nodes = tree_.nodes;
    for (std::size_t index = 0; index < nodes.size(); ++index) {
        for (const std::string& id : links_[index].childIds) {
            const auto found = nodeIndexById_.find(id);
            if (found == nodeIndexById_.end()) {
                message = std::string(kMissingChildMessage) + id;
                return false;
            }
            nodes[index].children.push_back(found->second);
            // A child link is recorded at both ends: if node 0 lists the node at index 4,
            // nodes[0].children gets 4 and nodes[4].parents gets 0. The ascending outer loop is
            // what keeps parents in node order.
            nodes[static_cast<std::size_t>(found->second)].parents.push_back(static_cast<std::int32_t>(index));
        }
        for (const std::string& id : links_[index].requiredSkillIds) {
            const auto found = nodeIndexById_.find(id);
            if (found == nodeIndexById_.end()) {
                message = std::string(kMissingPrerequisiteMessage) + id;
                return false;
            }
            // Prerequisites are one-way; the required node gets no entry pointing back.
            nodes[index].prerequisites.push_back(found->second);
        }
    }
    return true;
}

}  // namespace

bool loadSkillTree(SkillTreeDefinition& definition, std::string_view text, std::string& message)
{
    definition = SkillTreeDefinition{};
    // Set up front so that each plain refusal below carries the generic text. Only resolveLinks
    // replaces it, and success clears it.
    message = kInvalidTreeMessage;
    // The size cap comes first so that no later step walks a huge text.
    if (text.size() > SkillTreeLimits::kMaxTextBytes || !isValidUtf8(text))
        return false;
    // The mark is removed after the size check, so its three bytes count towards the cap.
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());

    // The parser's own message is for developers; the player sees the
    // generic one.
    JsonDocument document;
    JsonReader reader(text);
    if (!reader.parseDocument(document) || document.root().kind() != JsonKind::Object)
        return false;
    const std::optional<JsonValue> groups = document.root().findMember("Groups");
    // An empty "Groups" array is accepted and gives an empty definition, so callers must go by the
    // return value and not by emptiness.
    if (!groups || groups->kind() != JsonKind::Array || groups->size() > SkillTreeLimits::kMaxGroups)
        return false;

    SkillTreeBuilder builder;
    for (const JsonValue group : groups->elements()) {
        if (!builder.readGroup(group))
            return false;
    }
    if (!builder.resolveLinks(message))
        return false;
    // The only place where the caller's definition receives content. The tree is moved out, so the
    // builder is of no further use.
    definition = builder.takeTree();
    message.clear();
    return true;
}
