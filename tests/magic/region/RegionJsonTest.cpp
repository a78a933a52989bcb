// The region file's own JSON reader: which texts it takes, the message of
// each refusal, and its budgets.

#include "RegionFileWriter.h"

#include "magic/region/RegionJson.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Parses `text` as a whole document (only white space may follow the
// value) into `document`; the reader's message, "trailing text", or "" when
// it parsed.
std::string parseDocument(const std::string& text, std::optional<RegionJson::Document>& document)
{
    // When the constructor throws, emplace leaves the optional empty, so callers must check the
    // message before they touch the document. Several callers pass a temporary string and read
    // values afterwards, so the document must not depend on `text` staying alive.
    try {
        document.emplace(text);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    // The constructor stops after the first value, so anything left over has to be asked for
    // separately; here the document stays filled even though a message is returned.
    return document->endsAfterValue() ? "" : "trailing text";
}

// For tests that need only the outcome; the document is dropped on return.
std::string parseError(const std::string& text)
{
    std::optional<RegionJson::Document> document;
    return parseDocument(text, document);
}

class RegionJsonReader : public testing::Test {};

TEST_F(RegionJsonReader, RefusesEachBrokenTokenWithItsMessage)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // A number ends after a leading zero, so the 1 in "01" is left over: trailing text at the top
    // level, but an unexpected token inside an array, where a comma or bracket must follow.
    // Vertical tab and form feed count as white space here, which standard JSON doesn't allow. An
    // empty message marks a text that is accepted.
    const Case cases[] = {
        {"-", "invalid json number"},
        {"1.", "invalid json number"},
        {"1e", "invalid json number"},
        {"1e400", "invalid json number"},
        {".5", "invalid json value"},
        {"", "invalid json value"},
        {"nul", "invalid json value"},
        {"[1,]", "invalid json value"},
        {"01", "trailing text"},
        {"[01]", "unexpected json token"},
        {"[-01]", "unexpected json token"},
        {"[00]", "unexpected json token"},
        {"[1.e5]", "invalid json number"},
        {"[-]", "invalid json number"},
        {"-12", ""},
        {"{\"a\" 1}", "unexpected json token"},
        {"{\"a\":1", "unexpected json token"},
        {"{1:2}", "unexpected json token"},
        {"[1 2]", "unexpected json token"},
        {"\"a\x01z\"", "unescaped json control character"},
        {"\"\\x\"", "unknown json string escape"},
        {"\"\\u12G4\"", "invalid json unicode escape"},
        {"\"\\u12", "invalid json unicode escape"},
        {"\"abc\\", "invalid json string escape"},
        {"\"abc", "unterminated json string"},
        {"{} x", "trailing text"},
        {"truex", "trailing text"},  // words are matched by their first bytes
        {" \t\r\n\v\f{} \v\f", ""},
        {"[true,false,null,-0.5e+2,\"\\\"\\/\\\\\\b\\f\\n\\r\\t\"]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseError(c.text), c.error);
    }
}

TEST_F(RegionJsonReader, ReadsStringsNumbersAndKeysAsTheFileHasThem)
{
    std::optional<RegionJson::Document> document;
    ASSERT_EQ(parseDocument("{\"s\":\"A\\u0041\xC3\xA9\",\"k\":1,\"k\":2,\"tiny\":1e-400,\"n\":-12.5e1}", document), "");
    const RegionJson::Value& value = document->root();
    EXPECT_EQ(value.find("s")->string(), "A?\xC3\xA9");
    EXPECT_EQ(value.find("k")->number(), 1.0);  // the first of equal keys counts
    // Both "k" members are still stored, which makes five; only the lookup by key settles on the
    // first.
    EXPECT_EQ(value.object().size(), 5U);
    EXPECT_EQ(value.find("tiny")->number(), 0.0);
    EXPECT_EQ(value.find("n")->number(), -125.0);
    EXPECT_EQ(value.find("missing"), nullptr);
    // A lookup on a value that isn't an object gives null rather than failing, just as a missing
    // key does.
    EXPECT_EQ(value.find("n")->find("n"), nullptr);  // not an object
}

// Containers collect their items while nested ones are still open; each
// must end up with its own items in file order, and decoded strings beside
// undecoded ones must keep their bytes.
TEST_F(RegionJsonReader, NestedContainersKeepTheirOwnItemsInOrder)
{
    std::optional<RegionJson::Document> document;
    ASSERT_EQ(parseDocument("[[1,[2,3],4],{\"a\":[5],\"b\\n\":\"x\\ty\",\"c\":{\"d\":\"e\"}},[],{},6]", document),
              "");
    const auto top = document->root().array();
    // Fatal size checks come before the indexing, so that a short container ends the test instead
    // of being read past its end.
    ASSERT_EQ(top.size(), 5U);
    const auto first = top[0].array();
    ASSERT_EQ(first.size(), 3U);
    EXPECT_EQ(first[0].number(), 1.0);
    ASSERT_EQ(first[1].array().size(), 2U);
    EXPECT_EQ(first[1].array()[0].number(), 2.0);
    EXPECT_EQ(first[1].array()[1].number(), 3.0);
    EXPECT_EQ(first[2].number(), 4.0);
    const auto members = top[1].object();
    ASSERT_EQ(members.size(), 3U);
    EXPECT_EQ(members[0].key, "a");
    ASSERT_EQ(members[0].value.array().size(), 1U);
    EXPECT_EQ(members[0].value.array()[0].number(), 5.0);
    // This key and its value contain escapes while the neighbouring keys "a" and "c" don't, so
    // decoded and plain strings lie side by side in one object.
    EXPECT_EQ(members[1].key, "b\n");
    EXPECT_EQ(members[1].value.string(), "x\ty");
    ASSERT_NE(top[1].find("c"), nullptr);
    EXPECT_EQ(top[1].find("c")->find("d")->string(), "e");
    EXPECT_TRUE(top[2].array().empty());
    // The kind is checked as well because array() is also empty for a value that isn't an array,
    // as the number at the end shows.
    EXPECT_EQ(top[2].kind, RegionJson::Value::Kind::Array);
    EXPECT_TRUE(top[3].object().empty());
    EXPECT_EQ(top[3].kind, RegionJson::Value::Kind::Object);
    EXPECT_EQ(top[4].number(), 6.0);
    EXPECT_TRUE(top[4].array().empty()) << "a number has no elements";
}

// The value written back as compact JSON (numbers as whole numbers when
// they are), to compare a parsed document with its text.
std::string render(const RegionJson::Value& value)
{
    using Kind = RegionJson::Value::Kind;
    switch (value.kind) {
    case Kind::Null: return "null";
    case Kind::Boolean: return value.boolean ? "true" : "false";
    case Kind::Number: {
        // Fractions go through std::to_string, which writes six decimals (2.5 becomes "2.500000"),
        // so texts compared by round trip must keep to whole numbers in the int32 range.
        std::int32_t whole = 0;
        return value.toInt32(whole) ? std::to_string(whole) : std::to_string(value.number());
    }
    // Nothing is escaped again, so a text with escapes in its strings would not come back the
    // same.
    case Kind::String: return "\"" + std::string(value.string()) + "\"";
    case Kind::Array: {
        // The opening bracket makes the size 1, so a size above 1 means an item has been written
        // and a comma is due.
        std::string out = "[";
        for (const RegionJson::Value& element : value.array())
            out += (out.size() > 1 ? "," : "") + render(element);
        return out + "]";
    }
    case Kind::Object: {
        std::string out = "{";
        for (const RegionJson::Member& member : value.object())
            out += (out.size() > 1 ? ",\"" : "\"") + std::string(member.key) + "\":" + render(member.value);
        return out + "}";
    }
    }
    // Each case returns, so this is reached only by a kind outside the ones listed.
    return "";
}

// Arrays of plain values are stored where they are read, and an array
// that meets a container part-way moves what it has aside: whichever way
// an array is stored, its siblings, parents and children keep their items.
TEST_F(RegionJsonReader, ArraysKeepTheirItemsWhereverAContainerInterrupts)
{
    // Written without white space because the rendered value is compared with the text byte for
    // byte.
    const char* const texts[] = {
        "[1,2,[3,4],5,[6],7]",
        "[[1,2],[3,[4,[5,6],7]],[8,9]]",
        "[1,{\"a\":[2,3],\"b\":[4,[5]]},6,[],7]",
        "{\"x\":[1,2],\"y\":[[3],4],\"z\":[5,6,7]}",
        "[\"s\",true,null,[false,[[[]]]],{},-8,{\"k\":[[9,10],[11]]},12]",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::optional<RegionJson::Document> document;
        ASSERT_EQ(parseDocument(text, document), "");
        EXPECT_EQ(render(document->root()), text);
    }
    // Many arrays side by side, each long, between nested ones.
    std::string wide = "[";
    for (int array = 0; array < 40; ++array) {
        wide += array ? ",[" : "[";
        for (int i = 0; i < 1000; ++i)
            wide += (i ? "," : "") + std::to_string(array * 1000 + i);
        // Every third array, starting with the first, meets a container only after 1,000 numbers,
        // so a long run has to be moved aside: array 3 reads 3000 to 3999 and then [-3]. The
        // others hold plain values throughout.
        wide += array % 3 == 0 ? ",[" + std::to_string(-array) + "]]" : "]";
    }
    wide += "]";
    std::optional<RegionJson::Document> document;
    ASSERT_EQ(parseDocument(wide, document), "");
    EXPECT_EQ(render(document->root()), wide);
}

// Whole numbers are read on a short path; it must give what the general
// conversion gives, and leave every other number to it.
TEST_F(RegionJsonReader, ReadsEachNumberFormToItsExactValue)
{
    struct Case {
        const char* text;
        double value;
    };
    // The whole numbers run from 1 to 20 digits, to fall on both sides of the short path.
    // 9007199254740993 is 2^53 + 1, which no double can hold; it lies halfway between two doubles
    // and rounds to the even one, 9007199254740992.
    const Case cases[] = {
        {"0", 0.0},
        {"7", 7.0},
        {"-7", -7.0},
        {"123456789012345", 123456789012345.0},
        {"-123456789012345", -123456789012345.0},
        {"1234567890123456", 1234567890123456.0},
        {"12345678901234567890", 12345678901234567890.0},
        {"9007199254740993", 9007199254740992.0},  // rounded to the nearest double
        {"12.5", 12.5},
        {"12e2", 1200.0},
        {"12E-1", 1.2},
        {"0.0001", 0.0001},
        {"-0.5", -0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<RegionJson::Document> document;
        // Inside an array the number must stop at the bracket rather than at the end of the text.
        ASSERT_EQ(parseDocument(std::string("[") + c.text + "]", document), "");
        ASSERT_EQ(document->root().array().size(), 1U);
        EXPECT_EQ(document->root().array()[0].number(), c.value);
    }
    std::optional<RegionJson::Document> document;
    ASSERT_EQ(parseDocument("[-0,0]", document), "");
    // -0.0 equals 0.0 in a comparison, so only the sign bit can show that the minus was kept;
    // converting by way of an integer zero would lose it.
    EXPECT_TRUE(std::signbit(document->root().array()[0].number()));
    EXPECT_FALSE(std::signbit(document->root().array()[1].number()));
}

TEST_F(RegionJsonReader, TakesWholeNumbersInsideTheInt32RangeOnly)
{
    struct Case {
        const char* text;
        bool accepted;
        std::int32_t value;
    };
    // The form of the number doesn't matter, only its value: 2.0 and 2e0 are taken. 2147483647.5
    // must not be cut down to the maximum, and 4294967296 is 2^32, which would turn into 0 if it
    // were simply narrowed.
    const Case cases[] = {
        {"2.0", true, 2},          {"2e0", true, 2},           {"-0", true, 0},
        {"2.5", false, 0},         {"\"2\"", false, 0},        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},  {"-2147483648", true, INT32_MIN}, {"true", false, 0},
        {"-2147483649", false, 0}, {"2147483647.5", false, 0}, {"-2147483648.5", false, 0},
        {"-0.0", true, 0},         {"1e300", false, 0},        {"-1e300", false, 0},
        {"4294967296", false, 0},  {"-3.0", true, -3},         {"0.999999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<RegionJson::Document> document;
        ASSERT_EQ(parseDocument(c.text, document), "");
        const RegionJson::Value& value = document->root();
        // -7 is none of the expected values, so a call that returns true without storing its
        // result is caught. After a refusal, `out` is not checked.
        std::int32_t out = -7;
        EXPECT_EQ(value.toInt32(out), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(out, c.value);
        }
    }
}

TEST_F(RegionJsonReader, ReadsIntegerStringsByTheBaseTenRules)
{
    struct Case {
        const char* text;
        bool accepted;
        std::int32_t value;
    };
    // Leading white space and a plus sign are taken, but the whole string must be used up, so "12
    // " and "0x1" are refused. Plain numbers still follow the rules of toInt32.
    const Case cases[] = {
        {"\"12\"", true, 12},     {"\" \\t+7\"", true, 7},   {"\"-3\"", true, -3},
        {"\"12 \"", false, 0},    {"\"\"", false, 0},        {"\"-\"", false, 0},
        {"\"0x1\"", false, 0},    {"\"abc\"", false, 0},     {"\"2147483648\"", false, 0},
        {"\"-2147483648\"", true, INT32_MIN}, {"\"99999999999999999999\"", false, 0},
        {"3", true, 3},           {"3.5", false, 0},         {"null", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<RegionJson::Document> document;
        ASSERT_EQ(parseDocument(c.text, document), "");
        const RegionJson::Value& value = document->root();
        std::int32_t out = -7;
        EXPECT_EQ(RegionJson::readInt32(&value, out), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(out, c.value);
        }
    }
    std::int32_t out = 0;
    // A null pointer is refused like a bad value, so the result of find() can be passed on without
    // checking for a missing key first.
    EXPECT_FALSE(RegionJson::readInt32(nullptr, out));
}

TEST_F(RegionJsonReader, DepthAndValueBudgetsEndTheRead)
{
    EXPECT_EQ(parseError(RegionTest::nestedArrays(65)), "");
    EXPECT_EQ(parseError(RegionTest::nestedArrays(66)), "json safety budget exceeded");
    // The outer array, the object and 64 nested arrays make 66 levels, one too many, which shows
    // that objects count towards the depth as arrays do.
    EXPECT_EQ(parseError("[" + RegionTest::nestedArrays(64).insert(0, "{\"a\":") + "}]"),
              "json safety budget exceeded");
    // The array itself counts: 1,048,575 zeros make 1,048,576 values.
    EXPECT_EQ(parseError(RegionTest::arrayOfZeros(1'048'575)), "");
    EXPECT_EQ(parseError(RegionTest::arrayOfZeros(1'048'576)), "json safety budget exceeded");
}

TEST_F(RegionJsonReader, NumbersDoNotFollowTheLocale)
{
    // A German locale writes decimals with a comma, so a conversion that follows the locale would
    // stop at the point in 2.5. If the locale isn't installed, setlocale returns null and changes
    // nothing.
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (!comma)
        GTEST_SKIP() << "no comma-decimal locale installed";
    std::optional<RegionJson::Document> document;
    const std::string error = parseDocument("[2.5,1e1]", document);
    // The locale belongs to the whole process, so it is put back before the first ASSERT, which
    // could leave the test early and pass the comma on to later tests.
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(error, "");
    EXPECT_EQ(document->root().array()[0].number(), 2.5);
    EXPECT_EQ(document->root().array()[1].number(), 10.0);
}

}  // namespace
