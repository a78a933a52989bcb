/*
 * Checks the strict JSON reader for routing contracts, which accepts or refuses a text as a whole.
 * Small helpers assemble contract texts, and a table pairs them with the expected verdict, mostly
 * at the two sides of a limit. Further tests look at the origins kept after a successful read, at
 * extreme nesting and at texts cut off at every length. A contract needs its version, while
 * unknown keys are tolerated but must still hold valid JSON.
 */
#include "platform/editorrun/RoutingContractReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using EditorRun::RootKind;
using EditorRun::RoutingContractReader;

// A new reader for each text, so no verdict depends on an earlier one.
bool accepts(const std::string& text)
{
    RoutingContractReader reader(text);
    return reader.readContract();
}

// A contract of the given origin objects (their texts, comma-joined).
std::string withOrigins(const std::string& origins)
{
    return R"({"schemaVersion":1,"traceOverlayOrigins":[)" + origins + "]}";
}

// `more` lands just before the closing brace and so must bring its own leading comma. The path is
// pasted in raw, which lets callers pass JSON escapes for the reader to decode.
std::string origin(const std::string& path, const std::string& more = "")
{
    return R"({"virtualPath":")" + path + R"(","rootOrdinal":0)" + more + "}";
}

// A depth of 2 gives [[]], balanced so that depth is the one thing that can be wrong with it.
std::string nested(int depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

// Paths must ascend by bytes, hence the zero padding: f00009 sorts before f00010, whereas f10
// would sort before f9 and be refused for its order instead of the count.
std::string manyOrigins(int count)
{
    std::string list;
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%05d", i);
        list += (i ? "," : "") + origin(name);
    }
    return withOrigins(list);
}

// A text is refused for one wrong detail anywhere, including in values the contract has no use
// for, such as a bad escape under an unknown key.
TEST(RoutingContractReader, AcceptsOrRefusesTheWholeText)
{
    // Numbers are judged by spelling as well as value. Version 1.0 equals 1 and ordinal 1e2 would
    // be 100, inside 0 to 255, yet both are refused. Known keys may not repeat, unknown ones may.
    // Paths must strictly ascend, with a prefix sorting first: ab, then abc, then abd.
    const struct {
        const char* what;
        std::string text;
        bool accepted;
    } cases[] = {
        {"version only", R"({"schemaVersion":1})", true},
        {"empty origin list", R"( { "schemaVersion" : 1 , "traceOverlayOrigins" : [ ] } )", true},
        {"roots of any value", R"({"roots":{"a":[1,"x",null,true,false,-0.5e+3]},"schemaVersion":1})", true},
        {"16 nested arrays", R"({"schemaVersion":1,"roots":)" + nested(16) + "}", true},
        {"repeated unknown keys", R"({"x":1,"schemaVersion":1,"x":2})", true},
        {"repeated unknown keys in an origin", withOrigins(origin("a", R"(,"y":1,"y":[2])")), true},
        {"4096 origins", manyOrigins(4096), true},
        {"ordinal 255", withOrigins(R"({"virtualPath":"a","rootOrdinal":255})"), true},
        {"a path then a longer one it begins", withOrigins(origin("ab") + "," + origin("abc")), true},
        {"a path then one greater at a later byte", withOrigins(origin("abc") + "," + origin("abd")), true},
        {"empty text", "", false},
        {"whitespace only", " \n\t", false},
        {"byte-order mark", "\xEF\xBB\xBF{\"schemaVersion\":1}", false},
        {"empty object", "{}", false},
        {"no version", R"({"roots":[]})", false},
        {"version twice", R"({"schemaVersion":1,"schemaVersion":1})", false},
        {"version 1.0", R"({"schemaVersion":1.0})", false},
        {"version 1e0", R"({"schemaVersion":1e0})", false},
        {"version 01", R"({"schemaVersion":01})", false},
        {"version -1", R"({"schemaVersion":-1})", false},
        {"version as text", R"({"schemaVersion":"1"})", false},
        {"roots twice", R"({"schemaVersion":1,"roots":[],"roots":[]})", false},
        {"17 nested arrays", R"({"schemaVersion":1,"roots":)" + nested(17) + "}", false},
        {"trailing comma after a member", R"({"schemaVersion":1,})", false},
        {"trailing comma after an origin", withOrigins(origin("a") + ","), false},
        {"a byte after the brace", R"({"schemaVersion":1} x)", false},
        {"a 4097th origin", manyOrigins(4097), false},
        {"equal paths", withOrigins(origin("a") + "," + origin("a")), false},
        {"descending paths", withOrigins(origin("b") + "," + origin("a")), false},
        {"empty segment", withOrigins(origin("a//b")), false},
        {"dot segment", withOrigins(origin("a/./b")), false},
        {"dot-dot segment", withOrigins(origin("a/../b")), false},
        {"leading separator", withOrigins(origin("/a")), false},
        {"ordinal 256", withOrigins(R"({"virtualPath":"a","rootOrdinal":256})"), false},
        {"ordinal -0", withOrigins(R"({"virtualPath":"a","rootOrdinal":-0})"), false},
        {"ordinal 1.5", withOrigins(R"({"virtualPath":"a","rootOrdinal":1.5})"), false},
        {"ordinal 1e2", withOrigins(R"({"virtualPath":"a","rootOrdinal":1e2})"), false},
        {"ordinal quoted", withOrigins(R"({"virtualPath":"a","rootOrdinal":"3"})"), false},
        {"ordinal missing", withOrigins(R"({"virtualPath":"a"})"), false},
        {"ordinal past 2^53", withOrigins(R"({"virtualPath":"a","rootOrdinal":9007199254740992})"), false},
        {"origin {}", withOrigins("{}"), false},
        {"origin without a path", withOrigins(R"({"rootOrdinal":0})"), false},
        {"a known key twice in an origin", withOrigins(origin("a", R"(,"rootKind":"active","rootKind":"common")")), false},
        {"rootKind of 33 bytes", withOrigins(origin("a", R"(,"rootKind":")" + std::string(33, 'k') + "\"")), false},
        {"key of 129 bytes", R"({"schemaVersion":1,")" + std::string(129, 'k') + R"(":0})", false},
        {"key of 128 bytes", R"({"schemaVersion":1,")" + std::string(128, 'k') + R"(":0})", true},
        {"lone low surrogate", R"({"schemaVersion":1,"x":"\udc00"})", false},
        {"high surrogate alone", R"({"schemaVersion":1,"x":"\ud800x"})", false},
        {"invalid UTF-8 byte", "{\"schemaVersion\":1,\"x\":\"\xFF\"}", false},
        {"overlong UTF-8", "{\"schemaVersion\":1,\"x\":\"\xC0\xAF\"}", false},
        {"raw control byte", "{\"schemaVersion\":1,\"x\":\"a\x01\"}", false},
        {"unknown escape", R"({"schemaVersion":1,"x":"\q"})", false},
        {"\\u with three digits", R"({"schemaVersion":1,"x":"\u123"})", false},
        {"lone minus", R"({"schemaVersion":1,"x":-})", false},
        {"point without digits", R"({"schemaVersion":1,"x":1.})", false},
        {"exponent without digits", R"({"schemaVersion":1,"x":1e})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(accepts(c.text), c.accepted) << c.what;
}

// Some odd values are dropped without failing the read: an unknown kind, an empty pack id and a
// relative root path leave their fields unset, and the origin itself is kept.
TEST(RoutingContractReader, OriginsKeepWhatTheirKeysSay)
{
    // The escape pair d83d, de00 joins into the code point 1F600, stored as the four bytes F0 9F
    // 98 80. The paths start with a, b, c and d to satisfy the ascending order.
    const std::string text = withOrigins(
        origin(R"(a\ud83d\ude00)", R"(,"rootKind":"dependency-id","resourcePackId":"pack.one","rootPath":"/c/./x/")") +
        "," + origin("b", R"(,"rootKind":"Active","resourcePackId":"","rootPath":"relative/x")") + "," +
        origin("c", R"(,"rootKind":"common")") + "," + origin("d", R"(,"rootKind":"active")"));
    RoutingContractReader reader(text);
    ASSERT_TRUE(reader.readContract());
    const auto& origins = reader.origins();
    // Stops the test here on a wrong count, because the lines below index the origins directly.
    ASSERT_EQ(origins.size(), 4u);
    EXPECT_EQ(origins[0].virtualPath, "a\xF0\x9F\x98\x80");
    EXPECT_EQ(origins[0].rootKind, RootKind::DependencyId);
    EXPECT_EQ(origins[0].resourcePackId, "pack.one");
    // The dot segment is removed while the trailing slash stays.
    EXPECT_EQ(origins[0].rootPath, "/c/x/");
    EXPECT_FALSE(origins[1].rootKind.has_value()) << "kinds are matched by exact bytes";
    EXPECT_FALSE(origins[1].resourcePackId.has_value()) << "an empty pack id counts as absent";
    EXPECT_TRUE(origins[1].rootPath.empty()) << "a relative root path is dropped";
    EXPECT_EQ(origins[2].rootKind, RootKind::Common);
    EXPECT_EQ(origins[3].rootKind, RootKind::Active);
    EXPECT_FALSE(origins[3].resourcePackId.has_value());
}

// The unclosed brackets make the text invalid anyway, so the real check is that the reader returns
// at all instead of exhausting the stack.
TEST(RoutingContractReader, DeepNestingStopsAtTheLimit)
{
    // Far deeper than the stack would take if the reader recursed on.
    const std::string text = R"({"schemaVersion":1,"roots":)" + std::string(100000, '[');
    EXPECT_FALSE(accepts(text));
}

TEST(RoutingContractReader, EveryProperPrefixIsRefused)
{
    // Holds escapes, a surrogate pair, nested containers and a number with fraction and exponent,
    // so that the cuts also fall in the middle of such tokens.
    const std::string text = withOrigins(
        origin(R"(a\u00e9\ud83d\ude00)", R"(,"rootKind":"common","resourcePackId":"p","rootPath":"/r/","z":[{"k":[1.5e-3]}])") +
        "," + origin("b"));
    // The full text has to pass first, otherwise the prefixes might be refused for a fault
    // unrelated to the cut.
    ASSERT_TRUE(accepts(text));
    // Stops one short of the full length. The last byte is the closing brace, so each shorter text
    // is incomplete, beginning with the empty one.
    for (std::size_t length = 0; length < text.size(); ++length) {
        // An exact-size copy, so that the sanitizer sees any read past its end.
        const std::string prefix = text.substr(0, length);
        EXPECT_FALSE(accepts(prefix)) << length;
    }
}

}  // namespace
