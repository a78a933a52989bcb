/*
 * Checks the JSON reader and the document it fills, from parsing text to walking, indexing and
 * looking up the decoded values. A table of documents pins the decoded tree or the exact error and
 * its position, and further tests cover key order, walking past nested values and the depth limit.
 * Trees are compared as text through describeJson, which writes an object's members in key order
 * and not in the order of the source.
 */
#include "JsonTestParse.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The document's nodes against what the reader gave when it built a tree of
// its own per value: one row per document, with its decoded tree (members in
// key order) or its error. The rows cross the sizes where a string or number
// stops fitting inside a node and where an object starts finding repeated
// keys by hash.
struct DocumentRow {
    std::string text;
    std::string tree;  // describeJson of the root; empty for a refusal
    // Accepted rows leave this and the fields below at their defaults, which the test also checks:
    // success means no code, no message and position 0, 0.
    JsonError code = JsonError::None;
    std::string message;
    // Refusals count lines and columns from 1. The column starts again after a line break.
    std::size_t line = 0;
    std::size_t column = 0;
};

const std::vector<DocumentRow>& documentRows()
{
    static const std::vector<DocumentRow> table = {
        {"null", "null"},
        {"true", "true"},
        {"false", "false"},
        {"0", "0"},
        {"-0", "-0"},
        {"123", "123"},
        {"1234", "1234"},
        {"-12", "-12"},
        {"-123", "-123"},
        {"1.5e3", "1.5e3"},
        {"\"\"", "\"\""},
        {"\"abc\"", "\"abc\""},
        {"\"abcd\"", "\"abcd\""},
        {"\"\\u00e9a\"", "\"\\xC3\\xA9a\""},
        {"\"\\u20ACa\"", "\"\\xE2\\x82\\xACa\""},
        {"\"\\uD83D\\uDE00\"", "\"\\xF0\\x9F\\x98\\x80\""},
        {"[]", "[]"},
        {"{}", "{}"},
        {"[null,true,false,0,\"\",[],{}]", "[null,true,false,0,\"\",[],{}]"},
        {"[[1,[2,[3]]],{\"a\":{\"b\":[]}}]", "[[1,[2,[3]]],{\"a\":{\"b\":[]}}]"},
        {"{\"abc\":1,\"abcd\":2,\"ab\":[{\"x\":\"y\"}],\"\":null}", "{\"\":null,\"ab\":[{\"x\":\"y\"}],\"abc\":1,\"abcd\":2}"},
        {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u0000\\u001F\\u007F\"", "\"\\x22\\x5C/\\x08\\x0C\\x0A\\x0D\\x09\\x00\\x1F\\x7F\""},
        {"\"\\u0041\\u00e9\\u07FF\\u0800\\uFFFF\\uD800\\uDC00\\uDBFF\\uDFFF\"", "\"A\\xC3\\xA9\\xDF\\xBF\\xE0\\xA0\\x80\\xEF\\xBF\\xBF\\xF0\\x90\\x80\\x80\\xF4\\x8F\\xBF\\xBF\""},
        {"\"caf\\u00e9 \xC3" "\xA9" " \xE6" "\x8A" "\x80" " \xF0" "\x9F" "\x98" "\x80" "\"", "\"caf\\xC3\\xA9 \\xC3\\xA9 \\xE6\\x8A\\x80 \\xF0\\x9F\\x98\\x80\""},
        {"\"\xFF" "\xC0" "\x80" "\"", "\"\\xFF\\xC0\\x80\""},
        {"{\"b\":1,\"a\":2,\"c\":{\"z\":0,\"y\":1}}", "{\"a\":2,\"b\":1,\"c\":{\"y\":1,\"z\":0}}"},
        {"{\"a\":1,\"a\":2}", "", JsonError::DuplicateKey, "Duplicate JSON object key: a", 1, 11},
        {"{\"\\u0061\":1,\"a\":2}", "", JsonError::DuplicateKey, "Duplicate JSON object key: a", 1, 16},
        {"{\"x\":{\"a\":1},\"y\":{\"a\":1}}", "{\"x\":{\"a\":1},\"y\":{\"a\":1}}"},
        {"{\"x\":{\"a\":1,\"b\":2,\"a\":3}}", "", JsonError::DuplicateKey, "Duplicate JSON object key: a", 1, 22},
        {"{\"k0\":0,\"k1\":1,\"k2\":2,\"k3\":3,\"k4\":4,\"k5\":5,\"k6\":6,\"k7\":7,\"k8\":8,\"k9\":9,\"k10\":10,\"k11\":11,\"k12\":12,\"k13\":13,\"k14\":14,\"k15\":15,\"k16\":16,\"k17\":17}", "{\"k0\":0,\"k1\":1,\"k10\":10,\"k11\":11,\"k12\":12,\"k13\":13,\"k14\":14,\"k15\":15,\"k16\":16,\"k17\":17,\"k2\":2,\"k3\":3,\"k4\":4,\"k5\":5,\"k6\":6,\"k7\":7,\"k8\":8,\"k9\":9}"},
        {"{\"k0\":0,\"k1\":1,\"k2\":2,\"k3\":3,\"k4\":4,\"k5\":5,\"k6\":6,\"k7\":7,\"k8\":8,\"k9\":9,\"k10\":10,\"k11\":11,\"k12\":12,\"k13\":13,\"k14\":14,\"k15\":15,\"k3\":16}", "", JsonError::DuplicateKey, "Duplicate JSON object key: k3", 1, 130},
        {"{\"k0\":0,\"k1\":1,\"k2\":2,\"k3\":3,\"k4\":4,\"k5\":5,\"k6\":6,\"k7\":7,\"k8\":8,\"k9\":9,\"k10\":10,\"k11\":11,\"k12\":12,\"k13\":13,\"k14\":14,\"k15\":15,\"k16\":16,\"k17\":17,\"k18\":18,\"k19\":19,\"k20\":20,\"k21\":21,\"k22\":22,\"k23\":23,\"k24\":24,\"k25\":25,\"k26\":26,\"k27\":27,\"k28\":28,\"k29\":29,\"k30\":30,\"k31\":31,\"k32\":32,\"k33\":33,\"k34\":34,\"k35\":35,\"k36\":36,\"k37\":37,\"k38\":38,\"k39\":39,\"k0\":40}", "", JsonError::DuplicateKey, "Duplicate JSON object key: k0", 1, 346},
        {"[1,\n  {\"a\":\n    [tru]}]", "", JsonError::Syntax, "Invalid JSON literal", 3, 6},
        {"{\"a\":1,\n  \"b\":[1,2,,3]}", "", JsonError::Syntax, "Expected a JSON value", 2, 12},
        {"\"abc\\u12\"", "", JsonError::Syntax, "Incomplete Unicode escape", 1, 7},
        {"\"\\uD83D\\u0041\"", "", JsonError::Syntax, "Invalid low surrogate in JSON string", 1, 14},
        {"{\"a\" 1}", "", JsonError::Syntax, "Expected ':' after an object key", 1, 6},
        {"[1 2]", "", JsonError::Syntax, "Expected ',' or ']' in an array", 1, 4},
        {"01", "", JsonError::Syntax, "JSON number has a leading zero", 1, 2},
        {"-", "", JsonError::Syntax, "Incomplete JSON number", 1, 2},
        {"1.e5", "", JsonError::Syntax, "JSON fraction has no digits", 1, 3},
        {"[1,]", "", JsonError::Syntax, "Expected a JSON value", 1, 4},
        {"{\"a\":1,}", "", JsonError::Syntax, "Expected a quoted object key", 1, 8},
        {"{\"key\":\"\\q\"}", "", JsonError::Syntax, "Invalid JSON string escape", 1, 10},
        {"\"x", "", JsonError::Syntax, "Unterminated JSON string", 1, 3},
    };
    return table;
}

// Uses expectations, not assertions, so one wrong row does not hide the rest; the trace names the
// document that failed.
TEST(JsonDocument, DecodesAndRefusesAsTheTreeReaderDid)
{
    for (const DocumentRow& row : documentRows()) {
        SCOPED_TRACE(row.text);
        const JsonParseResult result = parseJsonText(row.text);
        // An empty tree marks a refusal. No accepted row has one, since even an empty string is
        // described by its two quotes.
        EXPECT_EQ(result.ok, row.tree.size() > 0);
        // After a refusal the root must read as null, so nothing of a half-read document shows
        // through.
        EXPECT_EQ(describeJson(result.document.root()), row.tree.empty() ? "null" : row.tree);
        EXPECT_EQ(result.code, row.code);
        EXPECT_EQ(result.message, row.message);
        EXPECT_EQ(result.line, row.line);
        EXPECT_EQ(result.column, row.column);
    }
}

TEST(JsonDocument, MembersComeInTheOrderOfTheirKeyBytes)
{
    // The members are written as b, abcd, a and the empty key, so reading them back in source
    // order would fail.
    const JsonParseResult result = parseJsonText("{\"b\":1,\"abcd\":[2],\"a\":{\"z\":0,\"y\":1},\"\":\"long text\"}");
    ASSERT_TRUE(result.ok);
    const JsonValue root = result.document.root();
    ASSERT_EQ(root.size(), 4u);
    // The views are used after the loop's member objects are gone, so the key bytes must belong to
    // something that outlives them. The result stays alive for the whole test.
    std::vector<std::string_view> keys;
    for (const JsonMember member : root.members())
        keys.push_back(member.key);
    EXPECT_EQ(keys, (std::vector<std::string_view>{"", "a", "abcd", "b"}));
    // Indexes follow the sorted order at each level: "a" was written third but is member 1, and
    // inside it "y" comes before "z".
    EXPECT_EQ(root.member(1).key, "a");
    EXPECT_EQ(root.member(1).value.member(0).key, "y");
    EXPECT_EQ(root.member(0).value.text(), "long text");
    EXPECT_EQ(root.member(2).value.element(0).number(), "2");
    EXPECT_EQ(root.member(3).value.number(), "1");
    // The lookup by key finds the same values.
    EXPECT_EQ(root.findMember("abcd")->element(0).number(), "2");
    EXPECT_EQ(root.findMember("")->text(), "long text");
    // A key that is absent gives an empty result, which must be tested before it is dereferenced.
    EXPECT_FALSE(root.findMember("c"));
    // Past the end, and on a value of another kind, the accessors give nothing.
    EXPECT_EQ(root.member(4).value.kind(), JsonKind::Null);
    EXPECT_EQ(root.element(0).kind(), JsonKind::Null);
    EXPECT_TRUE(root.elements().empty());
    EXPECT_TRUE(root.member(0).value.members().empty());
    EXPECT_EQ(root.member(3).value.text(), "");
    EXPECT_EQ(root.member(0).value.number(), "");
}

// Keys compare as unsigned bytes, a key before its longer continuations;
// the table writes each object's keys in reverse of the expected order, and
// once in that order.
TEST(JsonDocument, KeyOrderComparesUnsignedBytes)
{
    struct Row {
        const char* what;
        std::vector<std::string> keys;  // in the expected order
    };
    const std::vector<Row> rows = {
        {"letter case", {"B", "a", "b"}},
        {"an escaped NUL byte", {std::string("a"), std::string("a\\u0000"), std::string("a\\u0000b"), "ab"}},
        {"a multi-byte character after ASCII", {"z", "\xC3\xA9", "\xE5\x89\x91"}},
        {"the empty key", {"", " ", "x"}},
        {"prefixes", {"ab", "abc", "abd", "b"}},
    };
    for (const Row& row : rows) {
        for (const bool reversed : {true, false}) {
            std::string text = "{";
            for (std::size_t i = 0; i < row.keys.size(); ++i) {
                // With three keys the reversed pass takes indexes 2, 1, 0. The second pass covers
                // input that needs no reordering.
                const std::string& key = reversed ? row.keys[row.keys.size() - 1 - i] : row.keys[i];
                // For the first row reversed this builds {"b":0,"a":1,"B":2}; the comma goes
                // before every member but the first.
                text += (i ? "," : "") + std::string("\"") + key + "\":" + std::to_string(i);
            }
            text += "}";
            const JsonParseResult result = parseJsonText(text);
            ASSERT_TRUE(result.ok) << row.what << ": " << result.message;
            std::vector<std::string> found;
            for (const JsonMember member : result.document.root().members())
                found.emplace_back(member.key);
            std::vector<std::string> expected;
            for (const std::string& key : row.keys) {
                // Parsing the key as a string on its own gives the decoded bytes to compare with.
                const JsonParseResult decoded = parseJsonText("\"" + key + "\"");
                // Copied into a string, because the decoded document ends with this iteration.
                expected.emplace_back(decoded.document.root().text());
            }
            EXPECT_EQ(found, expected) << row.what << (reversed ? ", reversed" : ", in order");
            // Walking twice gives the same order, and member(i) follows it.
            std::size_t index = 0;
            for (const JsonMember member : result.document.root().members())
                EXPECT_EQ(result.document.root().member(index++).key, member.key) << row.what;
        }
    }
}

TEST(JsonDocument, ElementsWalkPastNestedValues)
{
    const JsonParseResult result = parseJsonText("[[1,[2,{\"k\":[3]}]],\"four\",5678,{},true,null,false]");
    ASSERT_TRUE(result.ok);
    const JsonValue root = result.document.root();
    std::vector<std::string> described;
    // The first element holds an array, an object and another array. The walk must step over all
    // of that to reach "four", not into the inner values.
    for (const JsonValue element : root.elements())
        described.push_back(describeJson(element));
    const std::vector<std::string> expected = {"[1,[2,{\"k\":[3]}]]", "\"four\"", "5678", "{}", "true", "null", "false"};
    EXPECT_EQ(described, expected);
    ASSERT_EQ(root.size(), expected.size());
    // Access by index must agree with the walk, also for the elements after the nested one.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(describeJson(root.element(i)), expected[i]);
    EXPECT_TRUE(root.element(4).boolean());
    EXPECT_FALSE(root.element(6).boolean());
}

// Builds depth - 1 containers, arrays and objects in turn, around a string that is the last level.
// Depth 4 gives [{"k":["leaf"]}], and depth 1 just "leaf". Closers are put in front of those
// already collected, so they mirror the openers.
std::string nestedMixed(std::size_t depth)
{
    std::string open;
    std::string close;
    for (std::size_t i = 1; i < depth; ++i) {
        open += i % 2 ? "[" : "{\"k\":";
        close = (i % 2 ? "]" : "}") + close;
    }
    return open + "\"leaf\"" + close;
}

TEST(JsonDocument, DeepNestingStopsAtTheLimitWithNothingKept)
{
    // The leaf counts as a level, so kMaxDepth - 1 containers with a string inside are still
    // accepted.
    const JsonParseResult atLimit = parseJsonText(nestedMixed(JsonReader::kMaxDepth));
    ASSERT_TRUE(atLimit.ok) << atLimit.message;
    JsonValue value = atLimit.document.root();
    // Goes down one container per step, by index through arrays and by key through objects, until
    // the leaf is reached after kMaxDepth - 1 steps.
    for (int depth = 1; depth < JsonReader::kMaxDepth; ++depth)
        value = value.kind() == JsonKind::Array ? value.element(0) : *value.findMember("k");
    EXPECT_EQ(value.text(), "leaf");

    const std::string past = nestedMixed(JsonReader::kMaxDepth + 1);
    const JsonParseResult beyond = parseJsonText(past);
    EXPECT_FALSE(beyond.ok);
    EXPECT_EQ(beyond.code, JsonError::Depth);
    // The error points at the opening quote of the leaf, the first value past the limit; find()
    // counts from 0 and columns from 1.
    EXPECT_EQ(beyond.column, past.find("\"leaf") + 1);
    // The containers read before the limit was hit must not remain in the document.
    EXPECT_TRUE(beyond.document.empty());
}

}  // namespace
