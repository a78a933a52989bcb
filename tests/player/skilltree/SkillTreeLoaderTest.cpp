/*
 * Feeds JSON texts to loadSkillTree and checks either the finished tree or the refusal. The
 * helpers tree, group and node build the text, and a test adds or spoils a member in it; load then
 * runs the loader and expectRefused checks a failure. Links are compared as indices into the
 * definition's node list, which runs in file order across the groups. Refusals share one general
 * message, except that a link to an unknown id is reported with that id.
 */
#include "SampleSkillTree.h"
#include "SkillTreeTexts.h"

#include "player/skilltree/SkillTreeDefinition.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace SkillTreeTexts;

const std::string kInvalid = "技能树 JSON 格式或字段无效";
// This message and the next are prefixes: the loader puts the missing id straight after the colon.
const std::string kMissingChild = "技能树包含不存在的子节点：";
const std::string kMissingPrerequisite = "技能树包含不存在的前置技能：";

using Indices = std::vector<std::int32_t>;

struct LoadResult {
    bool ok = false;
    SkillTreeDefinition definition;
    std::string message;
};

// Loads into a definition that already holds a tree, so that every refusal
// also shows that the definition was emptied.
LoadResult load(std::string_view text)
{
    LoadResult result;
    std::string message;
    EXPECT_TRUE(loadSkillTree(result.definition, tree({group(9, {node("old")})}), message));
    // A success must end with an empty message, so the text is set to something else first; a
    // loader that wrote only on failure would leave "unchanged" behind.
    result.message = "unchanged";
    result.ok = loadSkillTree(result.definition, text, result.message);
    return result;
}

void expectRefused(const LoadResult& result, const std::string& message)
{
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, message);
    EXPECT_TRUE(result.definition.groups.empty());
    EXPECT_TRUE(result.definition.nodes.empty());
}

TEST(SkillTreeLoader, ReadsEveryField)
{
    // The first group fills in the optional members and adds an unknown one, which the loader must
    // pass over. The second leaves them out, to show the defaults.
    const std::string text = tree({
        group("\"GroupId\":7,\"GroupName\":\"Sword\",\"GroupDescription\":\"Blades \\u00e9\"",
              {node("slash", "\"Icon\":\"icon\\\\slash.png\",\"RequiredLevel\":3,\"RequiredPoints\":2,"
                             "\"RequiredTotalPoints\":5,\"MaxLevel\":4,\"Position\":{\"X\":-1.5,\"Y\":2},"
                             "\"ChildIds\":[\"thrust\"],\"Unknown\":[1,2]"),
               node("thrust", "\"RequiredSkillIds\":[\"slash\"]")}),
        group("\"GroupName\":\"Palm\"", {node("palm", "\"Position\":{}")}),
    });
    const LoadResult result = load(text);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.message, "");
    const SkillTreeDefinition& tree = result.definition;

    ASSERT_EQ(tree.groups.size(), 2u);
    EXPECT_EQ(tree.groups[0].groupId, 7);
    EXPECT_EQ(tree.groups[0].name, "Sword");
    // The JSON escape for the accented letter arrives as its two UTF-8 bytes, C3 A9.
    EXPECT_EQ(tree.groups[0].description, "Blades \xC3\xA9");
    EXPECT_EQ(tree.groups[1].groupId, 0);
    EXPECT_EQ(tree.groups[1].description, "");

    ASSERT_EQ(tree.nodes.size(), 3u);
    const SkillTreeNode& slash = tree.nodes[0];
    EXPECT_EQ(slash.id, "slash");
    EXPECT_EQ(slash.skillFile, "magic/slash.ini");
    // The icon keeps its backslash as written, without being turned into a forward slash.
    EXPECT_EQ(slash.icon, "icon\\slash.png");
    EXPECT_EQ(slash.groupId, 7);
    EXPECT_EQ(slash.requiredLevel, 3);
    EXPECT_EQ(slash.requiredPoints, 2);
    EXPECT_EQ(slash.requiredTotalPoints, 5);
    EXPECT_EQ(slash.maxLevel, 4);
    // Exact comparison works for these floats because -1.5 and 2 have exact binary forms.
    EXPECT_EQ(slash.x, -1.5f);
    EXPECT_EQ(slash.y, 2.0f);
    // "thrust" is the second node of the file, so the id becomes index 1. The reverse link is
    // derived by the loader: thrust lists no parents itself but must end up with index 0 among
    // them.
    EXPECT_EQ(slash.children, Indices{1});
    EXPECT_EQ(slash.parents, Indices{});
    EXPECT_EQ(slash.currentLevel, 0);
    EXPECT_FALSE(slash.unlocked);

    const SkillTreeNode& thrust = tree.nodes[1];
    EXPECT_EQ(thrust.parents, Indices{0});
    // Prerequisites come from RequiredSkillIds and parents from the other node's ChildIds. They
    // agree here but are separate lists.
    EXPECT_EQ(thrust.prerequisites, Indices{0});
    // Without MaxLevel a node gets 10, which is also the highest value the loader accepts.
    EXPECT_EQ(thrust.maxLevel, 10);
    EXPECT_EQ(thrust.icon, "");

    const SkillTreeNode& palm = tree.nodes[2];
    EXPECT_EQ(palm.groupId, 0);
    // An empty Position object is allowed, and each missing coordinate is 0.
    EXPECT_EQ(palm.x, 0.0f);
    EXPECT_EQ(palm.y, 0.0f);
}

TEST(SkillTreeLoader, AByteOrderMarkIsSkipped)
{
    const std::string text = treeWithCounts(2, 3);
    const LoadResult plain = load(text);
    const LoadResult marked = load("\xEF\xBB\xBF" + text);
    ASSERT_TRUE(plain.ok);
    ASSERT_TRUE(marked.ok) << marked.message;
    EXPECT_EQ(marked.definition.nodes.size(), plain.definition.nodes.size());
    EXPECT_EQ(marked.definition.groups.size(), plain.definition.groups.size());
    // Only one mark, and only at the start.
    expectRefused(load("\xEF\xBB\xBF\xEF\xBB\xBF" + text), kInvalid);
    // JSON allows the leading space, so it is the mark behind it that makes this text invalid.
    expectRefused(load(" \xEF\xBB\xBF" + text), kInvalid);
}

TEST(SkillTreeLoader, AnEmptyGroupListLoadsAnEmptyTree)
{
    // An empty list is a valid tree, while a root with no Groups member at all is refused in
    // RefusesBrokenFiles.
    const LoadResult result = load("{\"Groups\":[]}");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, "");
    EXPECT_TRUE(result.definition.groups.empty());
    EXPECT_TRUE(result.definition.nodes.empty());
}

TEST(SkillTreeLoader, CountsAtTheLimitsLoad)
{
    const LoadResult result = load(treeWithCounts(32, 512));
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.definition.groups.size(), 32u);
    EXPECT_EQ(result.definition.nodes.size(), 512u);
    EXPECT_EQ(result.definition.nodes[511].groupId, 31);

    // Each text passes one limit only: 33 groups with just 33 nodes, then 513 nodes in just 2
    // groups.
    expectRefused(load(treeWithCounts(33, 33)), kInvalid);
    expectRefused(load(treeWithCounts(2, 513)), kInvalid);
}

TEST(SkillTreeLoader, TheTextHoldsAtMostOneMebibyte)
{
    const std::string text = treeWithCounts(1, 1);
    // The limit is 2^20 bytes and inclusive. Padding the same small tree to both lengths leaves
    // the size as the only difference between success and refusal.
    EXPECT_TRUE(load(paddedTo(text, 1048576)).ok);
    expectRefused(load(paddedTo(text, 1048577)), kInvalid);
}

TEST(SkillTreeLoader, TheTextMustBeStrictUtf8)
{
    // In order: an overlong zero, an overlong three-byte form, a surrogate (D800), a value above
    // 10FFFF, a byte that can never start a sequence, a continuation byte on its own, and a
    // three-byte sequence cut short.
    const std::vector<std::string> broken = {
        "\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5", "\x80", "\xE2\x82",
    };
    for (const std::string& bytes : broken) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        // The bytes are tried inside a string value and, on the next line, behind the finished
        // root object.
        expectRefused(load(tree({group("\"GroupName\":\"" + bytes + "\"", {})})), kInvalid);
        expectRefused(load(tree({group(1, {})}) + bytes), kInvalid);
    }
    // A well-formed four-byte sequence, U+1F600, must load and keep its bytes, so the strictness
    // does not shut out characters beyond the 16-bit range.
    const LoadResult emoji = load(tree({group("\"GroupName\":\"\xF0\x9F\x98\x80\"", {})}));
    ASSERT_TRUE(emoji.ok);
    EXPECT_EQ(emoji.definition.groups[0].name, "\xF0\x9F\x98\x80");
}

// Each row breaks one rule of the file and must give the generic refusal.
TEST(SkillTreeLoader, RefusesBrokenFiles)
{
    struct Row {
        const char* what;
        std::string text;
    };
    // A valid node for the rows whose error lies in the group, so that the node cannot be the
    // cause of the refusal.
    const std::string ok = node("a");
    // Some rows fail by way of a default or a normalised value. Two groups without an id both get
    // 0 and so count as repeated. MAGIC\A.INI names the same file as node a's magic/a.ini once
    // case and slashes are levelled. The row with an id repeated across groups uses b.ini, so that
    // the skill file does not clash as well.
    const std::vector<Row> rows = {
        {"parse error", "{\"Groups\":[}"},
        {"root is an array", "[" + treeWithCounts(1, 1) + "]"},
        {"text after the root", treeWithCounts(1, 1) + " {}"},
        {"no groups", "{}"},
        {"groups not an array", "{\"Groups\":{}}"},
        {"group not an object", tree({"[]"})},
        {"group without a name", tree({group("\"GroupId\":1", {ok})})},
        {"group with an empty name", tree({group("\"GroupName\":\"\"", {ok})})},
        {"group name too long", tree({group("\"GroupName\":\"" + std::string(4097, 'g') + "\"", {ok})})},
        {"description not a string", tree({group("\"GroupName\":\"g\",\"GroupDescription\":1", {ok})})},
        {"group without nodes", tree({"{\"GroupName\":\"g\"}"})},
        {"nodes not an array", tree({"{\"GroupName\":\"g\",\"Nodes\":{}}"})},
        {"group id repeated", tree({group(3, {}), group(3, {})})},
        {"two groups without an id", tree({group("\"GroupName\":\"a\"", {}), group("\"GroupName\":\"b\"", {})})},
        {"group id negative", tree({group(-1, {})})},
        {"group id too large", tree({group(1000001, {})})},
        {"node not an object", tree({group(1, {"\"a\""})})},
        {"node without an id", tree({group(1, {"{\"SkillFile\":\"a.ini\"}"})})},
        {"node with an empty id", tree({group(1, {"{\"Id\":\"\",\"SkillFile\":\"a.ini\"}"})})},
        {"id repeated across groups", tree({group(1, {ok}), group(2, {"{\"Id\":\"a\",\"SkillFile\":\"b.ini\"}"})})},
        {"node without a skill file", tree({group(1, {"{\"Id\":\"a\"}"})})},
        {"skill file leaves the pack", tree({group(1, {"{\"Id\":\"a\",\"SkillFile\":\"..\\\\x.ini\"}"})})},
        {"skill file holds a colon", tree({group(1, {"{\"Id\":\"a\",\"SkillFile\":\"c:x.ini\"}"})})},
        {"skill file repeated in another spelling",
         tree({group(1, {ok, "{\"Id\":\"b\",\"SkillFile\":\"MAGIC\\\\A.INI\"}"})})},
        {"icon not a resource path", tree({group(1, {node("a", "\"Icon\":\"../i.png\"")})})},
        {"icon not a string", tree({group(1, {node("a", "\"Icon\":0")})})},
        {"position not an object", tree({group(1, {node("a", "\"Position\":[0,0]")})})},
        {"position too far", tree({group(1, {node("a", "\"Position\":{\"X\":1000001}")})})},
        {"position not a number", tree({group(1, {node("a", "\"Position\":{\"Y\":\"1\"}")})})},
        {"child ids repeated", tree({group(1, {node("a", "\"ChildIds\":[\"a\",\"a\"]")})})},
        {"child ids not an array", tree({group(1, {node("a", "\"ChildIds\":\"a\"")})})},
        {"prerequisite id empty", tree({group(1, {node("a", "\"RequiredSkillIds\":[\"\"]")})})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        expectRefused(load(row.text), kInvalid);
    }
}

TEST(SkillTreeLoader, NodeNumbersAndTheirRanges)
{
    struct Row {
        std::string member;
        bool ok;
    };
    // Limits are inclusive: MaxLevel runs from 1 to 10, and RequiredLevel may be 1000000 but not
    // one more. Whole-number members must also be spelled as integers, so 5.0 and 5e0 are refused
    // although their value is 5. Position takes fractions and exponents, as 1e6 shows, within
    // 1000000 either way.
    const std::vector<Row> rows = {
        {"\"MaxLevel\":1", true},
        {"\"MaxLevel\":10", true},
        {"\"MaxLevel\":0", false},
        {"\"MaxLevel\":11", false},
        {"\"RequiredLevel\":1000000", true},
        {"\"RequiredLevel\":1000001", false},
        {"\"RequiredLevel\":5.0", false},
        {"\"RequiredLevel\":5e0", false},
        {"\"RequiredLevel\":-1", false},
        {"\"RequiredLevel\":\"5\"", false},
        {"\"RequiredPoints\":-1", false},
        {"\"RequiredTotalPoints\":1000001", false},
        {"\"Position\":{\"X\":-1000000,\"Y\":1e6}", true},
        {"\"Position\":{\"X\":1000000.1}", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.member);
        const LoadResult result = load(tree({group(1, {node("a", row.member)})}));
        EXPECT_EQ(result.ok, row.ok);
        EXPECT_EQ(result.message, row.ok ? "" : kInvalid);
    }
}

TEST(SkillTreeLoader, UnresolvedLinksNameTheMissingId)
{
    // The id "a" resolves, as a node may list itself, so the message must name "ghost" and not
    // simply the first entry.
    expectRefused(load(tree({group(1, {node("a", "\"ChildIds\":[\"a\",\"ghost\"]")})})), kMissingChild + "ghost");
    // A non-ASCII id has to reach the message with its bytes unchanged.
    expectRefused(load(tree({group(1, {node("a", "\"RequiredSkillIds\":[\"\xE5\xB9\xBD\"]")})})),
                  kMissingPrerequisite + "\xE5\xB9\xBD");
}

// The first two texts lack both p and c, so the id in the message tells which link was looked at
// first. The last one can load only if all nodes are known before links are resolved, since z
// comes after a.
TEST(SkillTreeLoader, LinksAreCheckedNodeByNode)
{
    // A node's children come before its prerequisites...
    expectRefused(load(tree({group(1, {node("a", "\"RequiredSkillIds\":[\"p\"],\"ChildIds\":[\"c\"]")})})),
                  kMissingChild + "c");
    // ...and its prerequisites before the next node's children.
    expectRefused(load(tree({group(1, {node("a", "\"RequiredSkillIds\":[\"p\"]"),
                                       node("b", "\"ChildIds\":[\"c\"]")})})),
                  kMissingPrerequisite + "p");
    // Links may point forward to nodes of a later group.
    EXPECT_TRUE(load(tree({group(1, {node("a", "\"ChildIds\":[\"z\"]")}), group(2, {node("z")})})).ok);
}

TEST(SkillTreeLoader, ParentsFollowNodeOrder)
{
    const LoadResult result = load(tree({group(1, {node("a", "\"ChildIds\":[\"x\"]"), node("x"),
                                                   node("b", "\"ChildIds\":[\"x\",\"a\"]")})}));
    ASSERT_TRUE(result.ok) << result.message;
    // The nodes are a = 0, x = 1 and b = 2. Both a and b list x, which gives it the parents 0 and
    // 2 in node order.
    EXPECT_EQ(result.definition.nodes[1].parents, (Indices{0, 2}));
    EXPECT_EQ(result.definition.nodes[0].parents, Indices{2});
    // Children keep the order of the ChildIds text, x before a, and are not sorted by index.
    EXPECT_EQ(result.definition.nodes[2].children, (Indices{1, 0}));
}

// The loader accepts a node that links to itself and two nodes that link to each other. Code that
// follows children, parents or prerequisites therefore cannot rely on reaching an end.
TEST(SkillTreeLoader, CyclesLoadAsWritten)
{
    const LoadResult self = load(tree({group(1, {node("a", "\"ChildIds\":[\"a\"],\"RequiredSkillIds\":[\"a\"]")})}));
    ASSERT_TRUE(self.ok);
    EXPECT_EQ(self.definition.nodes[0].children, Indices{0});
    EXPECT_EQ(self.definition.nodes[0].parents, Indices{0});
    EXPECT_EQ(self.definition.nodes[0].prerequisites, Indices{0});

    const LoadResult pair =
        load(tree({group(1, {node("a", "\"ChildIds\":[\"b\"]"), node("b", "\"ChildIds\":[\"a\"]")})}));
    ASSERT_TRUE(pair.ok);
    EXPECT_EQ(pair.definition.nodes[0].children, Indices{1});
    EXPECT_EQ(pair.definition.nodes[0].parents, Indices{1});
    EXPECT_EQ(pair.definition.nodes[1].children, Indices{0});
    EXPECT_EQ(pair.definition.nodes[1].parents, Indices{0});
}

TEST(SkillTreeLoader, TheSampleTreeLoads)
{
    const LoadResult result = load(SampleGen::sampleSkillTreeText());
    ASSERT_TRUE(result.ok) << result.message;
    ASSERT_EQ(result.definition.groups.size(), 2u);
    ASSERT_EQ(result.definition.nodes.size(), 3u);
    EXPECT_EQ(result.definition.groups[0].description, "剑术 \xC2\xB7 入门");
    EXPECT_EQ(result.definition.nodes[1].parents, Indices{0});
    // The parent is node 0 and the prerequisite node 2, so the sample has a node whose two link
    // lists differ and whose prerequisite stands later in the file.
    EXPECT_EQ(result.definition.nodes[1].prerequisites, Indices{2});
}

}  // namespace
