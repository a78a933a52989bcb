/*
 * Checks how JsonValue finds and reads object members. The table-driven tests wrap each row's JSON
 * text as member "v" of a one-member object, parse it, call one reader and compare both the
 * returned flag and the output variable. An empty member text means an absent key: the loop then
 * parses {"v":0} and asks for "absent". Outputs start from a sentinel, so a stored value can be
 * told from an output left alone. The float table is run twice, the second time under a
 * decimal-comma locale.
 */
#include "JsonTestParse.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// A document whose root object's member "v" holds the given JSON text.
JsonDocument objectWith(const std::string& memberText)
{
    // The text is pasted in as it stands, so it must be valid JSON itself: 1 gives {"v":1}.
    JsonParseResult result = parseJsonText("{\"v\":" + memberText + "}");
    // A refused text is only recorded as a failure, because the fatal ASSERT macros need a
    // function returning void; the caller still receives a document.
    EXPECT_TRUE(result.ok) << result.message;
    // Returning a member of a local does not move implicitly, so without std::move this would ask
    // for a copy.
    return std::move(result.document);
}

// Adds the quotes but escapes nothing, so a quote or backslash inside the text must already be
// escaped by the caller.
std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

TEST(JsonMemberReaders, FindMemberComparesExactBytes)
{
    const JsonDocument document = objectWith("1");
    const JsonValue object = document.root();
    ASSERT_TRUE(object.findMember("v").has_value());
    EXPECT_EQ(object.findMember("v")->number(), "1");
    EXPECT_FALSE(object.findMember("V").has_value());
    EXPECT_FALSE(object.findMember("v ").has_value());
    // A default-constructed value belongs to no document, and a lookup in it yields no member.
    EXPECT_FALSE(JsonValue{}.findMember("v").has_value());
}

TEST(JsonMemberReaders, ReadInt)
{
    // Lies outside 0..10 on purpose: the absent row passes with max 10 while 77 stays in place, so
    // the range is not applied to an output that was never read.
    constexpr std::int32_t untouched = 77;
    constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
    struct Row {
        std::string member;  // empty: absent
        std::int32_t max;
        bool ok;
        std::int32_t out;
    };
    const std::vector<Row> rows = {
        {"", 10, true, untouched},
        {"0", 10, true, 0},
        {"-0", 10, true, 0},
        {"10", 10, true, 10},
        {"2147483647", int32Max, true, int32Max},
        // Outside 0..max the value is stored but refused.
        {"11", 10, false, 11},
        {"-1", 10, false, -1},
        {"-2147483648", int32Max, false, std::numeric_limits<std::int32_t>::min()},
        // Not an integer of the 32-bit range: nothing is stored.
        {"2147483648", int32Max, false, untouched},
        {"-2147483649", int32Max, false, untouched},
        {"10.0", 10, false, untouched},
        {"1e1", 10, false, untouched},
        {"1E0", 10, false, untouched},
        {"\"5\"", 10, false, untouched},
        {"true", 10, false, untouched},
        {"null", 10, false, untouched},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.member);
        const JsonDocument document = row.member.empty() ? objectWith("0") : objectWith(row.member);
        const JsonValue object = document.root();
        std::int32_t out = untouched;
        const char* key = row.member.empty() ? "absent" : "v";
        // The flag alone cannot separate two kinds of refusal: with max 10, "11" returns false and
        // leaves 11 behind, while "10.0" returns false and leaves 77.
        EXPECT_EQ(object.readInt(key, out, row.max), row.ok);
        EXPECT_EQ(out, row.out);
    }
}

// Has no max column because readFloat takes no limit; the rows show 1000000 accepted with either
// sign and 1000000.125 refused.
struct FloatRow {
    std::string member;  // empty: absent
    bool ok;
    float out;
};

const std::vector<FloatRow>& floatRows()
{
    // Must equal the start value of out in checkFloatRows. 7.5 is exact in binary, so comparing
    // with == holds.
    constexpr float untouched = 7.5f;
    // Floats between 2^19 and 2^20 are 0.0625 apart. 1000000.1 therefore lies between 1000000.0625
    // and 1000000.125 and goes to the nearer 1000000.125, whereas 1000000.01 falls back to 1000000
    // and passes. The range is thus judged on the rounded float, not on the written number.
    static const std::vector<FloatRow> rows = {
        {"", true, untouched},
        {"2.5", true, 2.5f},
        {"-0.1", true, -0.1f},
        {"1e6", true, 1000000.0f},
        {"-1000000", true, -1000000.0f},
        {"123456789e-3", true, 123456.789f},
        // Too small for a float: read as zero, as the C library does.
        {"1e-50", true, 0.0f},
        {"-1e-50", true, -0.0f},
        {"0.000001e-400", true, 0.0f},
        // Rounds down to exactly 1000000.
        {"1000000.01", true, 1000000.0f},
        // Rounds up to 1000000.125.
        {"1000000.1", false, 1000000.125f},
        {"1e7", false, 10000000.0f},
        {"1e39", false, untouched},
        {"-1e39", false, untouched},
        {"100e99999999999999999999", false, untouched},
        {"\"1\"", false, untouched},
        {"[1]", false, untouched},
    };
    return rows;
}

void checkFloatRows()
{
    for (const FloatRow& row : floatRows()) {
        SCOPED_TRACE(row.member);
        const JsonDocument document = row.member.empty() ? objectWith("0") : objectWith(row.member);
        const JsonValue object = document.root();
        float out = 7.5f;
        EXPECT_EQ(object.readFloat(row.member.empty() ? "absent" : "v", out), row.ok);
        EXPECT_EQ(out, row.out);
        // 0.0f == -0.0f is true, so the sign of "-1e-50" needs a check of its own.
        EXPECT_EQ(std::signbit(out), std::signbit(row.out));
    }
}

TEST(JsonMemberReaders, ReadFloat)
{
    checkFloatRows();
}

// Switches the whole process to a decimal-comma locale for one test.
class GermanLocale {
public:
    // setlocale returns null and changes nothing when the locale is not installed; active() lets
    // the test skip in that case.
    GermanLocale() : active_(std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {}
    // Goes back to "C", the locale a C or C++ program starts in, not to whatever was set before.
    // As a destructor it also runs when the test skips.
    ~GermanLocale() { std::setlocale(LC_ALL, "C"); }
    // A copy's destructor would reset the locale while the first object still relies on it.
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;
    bool active() const { return active_; }

private:
    bool active_;
};

// Under a decimal comma, strtof stops at the point and would read 2.5 as 2, so a reader built on
// it would fail these same rows.
TEST(JsonMemberReaders, ReadFloatIgnoresTheProcessLocale)
{
    const GermanLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    checkFloatRows();
}

TEST(JsonMemberReaders, ReadString)
{
    const std::size_t limit = JsonValue::kMaxMemberStringBytes;
    struct Row {
        std::string member;  // empty: absent
        bool required;
        bool ok;
        std::string out;
    };
    // A required string is refused when absent or empty, yet the empty one is still stored, so out
    // becomes "". A wrong type or a string over the limit is refused even when optional, and
    // leaves out alone.
    const std::vector<Row> rows = {
        {"", false, true, "untouched"},
        {"", true, false, "untouched"},
        {"\"\"", false, true, ""},
        {"\"\"", true, false, ""},
        {"\"a\\u00e9\"", true, true, "a\xC3\xA9"},
        {quoted(std::string(limit, 'x')), true, true, std::string(limit, 'x')},
        {quoted(std::string(limit + 1, 'x')), false, false, "untouched"},
        {"1", false, false, "untouched"},
        {"null", false, false, "untouched"},
        {"[\"a\"]", false, false, "untouched"},
    };
    for (const Row& row : rows) {
        // Only the first 20 bytes enter the trace, since two rows hold strings as long as the
        // limit or one byte longer.
        SCOPED_TRACE(row.member.substr(0, 20) + (row.required ? " required" : " optional"));
        const JsonDocument document = row.member.empty() ? objectWith("0") : objectWith(row.member);
        const JsonValue object = document.root();
        std::string out = "untouched";
        EXPECT_EQ(object.readString(row.member.empty() ? "absent" : "v", out, row.required), row.ok);
        EXPECT_EQ(out, row.out);
    }
}

// A count of 3 gives ["s0","s1","s2"]. The index keeps the elements distinct, so an array built
// here can never be refused for a duplicate.
std::string stringArray(std::size_t count)
{
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i)
        text += (i ? ",\"s" : "\"s") + std::to_string(i) + "\"";
    return text + "]";
}

TEST(JsonMemberReaders, ReadUniqueStringArray)
{
    const std::size_t limit = JsonValue::kMaxMemberStringBytes;
    struct Row {
        std::string member;  // empty: absent
        bool ok;
        std::vector<std::string> appended;
    };
    // "a" and "B" beside "b" show that order is kept and case matters. In the next row reading
    // stops at the second "a", so "c" is never appended.
    const std::vector<Row> rows = {
        {"", true, {}},
        {"[]", true, {}},
        {"[\"b\",\"a\",\"B\"]", true, {"b", "a", "B"}},
        // Elements accepted before the failure stay appended.
        {"[\"a\",\"b\",\"a\",\"c\"]", false, {"a", "b"}},
        {"[\"a\",\"\"]", false, {"a"}},
        {"[\"a\",1]", false, {"a"}},
        {"[\"a\"," + quoted(std::string(limit + 1, 'x')) + "]", false, {"a"}},
        {"[" + quoted(std::string(limit, 'x')) + "]", true, {std::string(limit, 'x')}},
        {"\"a\"", false, {}},
        {"{}", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.member.substr(0, 30));
        const JsonDocument document = row.member.empty() ? objectWith("0") : objectWith(row.member);
        const JsonValue object = document.root();
        // The element already present shows that the reader appends to the vector and, on failure
        // too, leaves earlier content in place.
        std::vector<std::string> out = {"kept"};
        EXPECT_EQ(object.readUniqueStringArray(row.member.empty() ? "absent" : "v", out), row.ok);
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), row.appended.begin(), row.appended.end());
        EXPECT_EQ(out, expected);
    }
}

TEST(JsonMemberReaders, ReadUniqueStringArrayHoldsAtMost512)
{
    const std::size_t limit = JsonValue::kMaxStringArrayElements;
    std::vector<std::string> out;
    // The temporary document lives until the end of the full expression, so the value from root()
    // is used while its document still exists.
    EXPECT_TRUE(objectWith(stringArray(limit)).root().readUniqueStringArray("v", out));
    EXPECT_EQ(out.size(), limit);
    // Elements are numbered from 0, so a last element "s511" pins the limit at 512 itself, not
    // just at the constant.
    EXPECT_EQ(out.back(), "s511");

    // Too long an array is refused as a whole, before any element.
    out.clear();
    EXPECT_FALSE(objectWith(stringArray(limit + 1)).root().readUniqueStringArray("v", out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
