/*
 * Checks how INI text becomes typed values and how typed values become INI text again. Most tests
 * parse a short text, ask for one key with a default, and compare. The default is usually a value
 * that no conversion in the table yields, so a refused text can be told from a converted one.
 * Later tests go the other way: they fill a document with setters, inspect the stored strings or
 * the whole written text, and parse that text again. The last test switches the locale of the
 * whole process, which a guard object puts back when the test ends.
 */
#include "platform/ini/INIReader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// The value goes through the line parser, so blanks around it are trimmed and a semicolon after a
// blank would start a comment. Use setString where such bytes must survive.
INIReader documentWithValue(const std::string& value)
{
    return INIReader::fromText(("[s]\nk=" + value + "\n").c_str());
}

TEST(INIReader, NamesAreCaseInsensitiveAndLastValueWins)
{
    // The section init is opened twice, and its second part adds to the first instead of replacing
    // it. Name and name differ in case only, so they are one key or two depending on the mode.
    const char* text = "[Init]\nName=A\nname=B\n[other]\nx=1\n[INIT]\nExtra=2\n";
    const INIReader lowered = INIReader::fromText(text);
    EXPECT_EQ(lowered.parseError(), 0);
    EXPECT_EQ(lowered.getString("init", "NAME", "-"), "B");
    EXPECT_EQ(lowered.getKeys("Init"), (std::vector<std::string>{"extra", "name"}));
    EXPECT_EQ(lowered.getSections(), (std::vector<std::string>{"init", "other"}));

    // This mode keeps the case of keys only. Section names are still lowered, which is why [Init]
    // and [INIT] remain one section below.
    const INIReader kept = INIReader::fromText(text, INIReader::keepKeyCase);
    EXPECT_EQ(kept.getString("iNiT", "Name", "-"), "A");
    EXPECT_EQ(kept.getString("init", "name", "-"), "B");
    EXPECT_FALSE(kept.hasValue("init", "NAME"));
    // Keys come back in byte order, not in the order read: E (0x45), N (0x4E), n (0x6E).
    EXPECT_EQ(kept.getKeys("INIT"), (std::vector<std::string>{"Extra", "Name", "name"}));
    EXPECT_EQ(kept.getSections(), (std::vector<std::string>{"init", "other"}));
}

TEST(INIReader, ParseResultAndPartialDocuments)
{
    // A null pointer is an error, while an empty text is a valid document with nothing in it.
    // IniDocument differs here: it refuses an empty buffer with -1.
    EXPECT_EQ(INIReader::fromText(nullptr).parseError(), -1);
    EXPECT_EQ(INIReader().parseError(), 0);
    EXPECT_EQ(INIReader::fromText("").parseError(), 0);

    // A bad line is reported by number; every good line is still stored.
    const INIReader broken = INIReader::fromText("[a]\nx=1\nnot a pair\ny=2\nalso bad\n");
    EXPECT_EQ(broken.parseError(), 3);
    EXPECT_EQ(broken.getString("a", "x", ""), "1");
    EXPECT_EQ(broken.getString("a", "y", ""), "2");

    // Text ends at the first NUL.
    const char withNul[] = "[a]\nx=1\n\0y=2\n";
    // No length is passed, so the NUL is the only end the reader can see, although the array holds
    // more bytes.
    const INIReader cut = INIReader::fromText(withNul);
    EXPECT_TRUE(cut.hasValue("a", "x"));
    EXPECT_FALSE(cut.hasValue("a", "y"));
}

TEST(INIReader, LookupsOfMissingAndEmptyValues)
{
    const INIReader document = INIReader::fromText("[s]\nempty=\n");
    EXPECT_TRUE(document.hasSection("S"));
    EXPECT_FALSE(document.hasSection("t"));
    EXPECT_TRUE(document.hasValue("s", "empty"));
    // An empty value counts as present for strings, so the default is returned only when the key
    // or the section is absent.
    EXPECT_EQ(document.getString("s", "empty", "dflt"), "");
    EXPECT_EQ(document.getString("s", "missing", "dflt"), "dflt");
    EXPECT_EQ(document.getString("t", "empty", "dflt"), "dflt");
    EXPECT_TRUE(document.getKeys("t").empty());
    // Empty values are "no value" for every typed getter.
    EXPECT_EQ(document.getInteger("s", "empty", 7), 7);
    EXPECT_EQ(document.getFloat("s", "empty", 2.5f), 2.5f);
    EXPECT_TRUE(document.getBoolean("s", "empty", true));
    EXPECT_EQ(document.getColor("s", "empty", 0x12345678u), 0x12345678u);
}

TEST(INIReader, IntegersFollowCTextRules)
{
    constexpr std::int64_t fallback = 99;
    // The prefix picks the base: 0x10 is 16 and 010 is octal 8. Reading stops at the first
    // character that does not fit, so 08 gives 0 because 8 is no octal digit, and 0x gives the 0
    // before the x. A text without a number, such as "- 5", yields the default. So does
    // 9223372036854775808, one above the largest value, which is not clamped.
    const struct {
        const char* value;
        std::int64_t expected;
    } cases[] = {
        {"0x10", 16},
        {"0X1f", 31},
        {"010", 8},
        {"08", 0},
        {"-7", -7},
        {"+12px", 12},
        {"0x", 0},
        {"abc", fallback},
        {"- 5", fallback},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", fallback},
    };
    for (const auto& c : cases) {
        const INIReader document = documentWithValue(c.value);
        EXPECT_EQ(document.getInteger("s", "k", fallback), c.expected) << c.value;
        EXPECT_EQ(document.getInteger64("s", "k", fallback), c.expected) << c.value;
    }
    // Leading blanks are trimmed by the parser, but a value set directly
    // keeps them and still converts.
    INIReader document;
    // A setter stores the string without parsing a line, so these blanks reach the number
    // conversion itself.
    document.setString("s", "k", "  -7 ");
    EXPECT_EQ(document.getInteger("s", "k", fallback), -7);
}

TEST(INIReader, FloatsFollowCTextRules)
{
    constexpr float fallback = -1.0f;
    const float infinity = std::numeric_limits<float>::infinity();
    // Two overflows are told apart. 1e39 fits a double but not a float, so it becomes infinity,
    // while 1e400 is too large even for a double and gives the default. In hexadecimal, 0x1.8p1 is
    // 1.5 times 2, so 3. Trailing text is ignored, as in -2.25e1x, but a text with no digits at
    // its start, such as e5, gives the default.
    const struct {
        const char* value;
        float expected;
    } cases[] = {
        {"1.5", 1.5f},
        {"-2.25e1x", -22.5f},
        {"+.5", 0.5f},
        {"0x1.8p1", 3.0f},
        {"0x", 0.0f},
        {"7", 7.0f},
        {"INF", infinity},
        {"-infinity", -infinity},
        {"1e39", infinity},
        {"-1e39", -infinity},
        {"1e400", fallback},
        {"abc", fallback},
        {"--1", fallback},
        {"e5", fallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(documentWithValue(c.value).getFloat("s", "k", fallback), c.expected) << c.value;
    // NaN is unequal to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(documentWithValue("nan").getFloat("s", "k", fallback)));
    // Just above the largest float but nearer to it than to 2^128.
    EXPECT_EQ(documentWithValue("3.4028235e38").getFloat("s", "k", fallback), std::numeric_limits<float>::max());
}

// Plain decimal numbers are read at once; they, the texts around their
// shape and those just past it must read as the C library reads them.
TEST(INIReader, PlainDecimalsReadAsTheCLibraryDoes)
{
    // The list mixes short and 18-digit decimals with 19-digit ones up to both limits, and with
    // shapes that are not plain decimals: leading zeros, a hexadecimal prefix, trailing text, a
    // plus sign and lone or doubled minus signs.
    const char* const integers[] = {"0",   "-0",  "7",    "-1",   "4096", "123456789012345678", "-123456789012345678",
                                    "1234567890123456789", "9223372036854775807", "-9223372036854775808",
                                    "012", "-012", "00",  "0x1f", "12px", "1 2",  "+5",  "-",  "--1", "1-"};
    constexpr std::int64_t fallback = 99;
    for (const char* text : integers) {
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // spoil the check below.
        errno = 0;
        const long long read = std::strtoll(text, &end, 0);
        // When end equals text nothing was converted, as for "-" and "--1", and the reader is
        // expected to return its default.
        const std::int64_t expected = end == text || errno == ERANGE ? fallback : read;
        EXPECT_EQ(documentWithValue(text).getInteger("s", "k", fallback), expected) << text;
    }
    const char* const floats[] = {"0",        "-0",       "0.000000", "-0.000000", "-1.000000", "12.000000",
                                  "0.1",      "0.3",      "2.675",    "-12.5",     "123456789012345",
                                  "999999999999999",      "0.00000000000001",      "1234567890123456",
                                  "9007199254740993",     "00012",    "-00.5",     "1.",        ".5",
                                  "1.2.3",    "1e5",      "1.5e-3",   "+1.5",      "1-",        "3.4028235e38"};
    for (const char* text : floats) {
        // The expected value is rounded twice, first to double and then to float. Every text in
        // the list starts with a number, so no default has to be considered.
        const auto expected = static_cast<float>(std::strtod(text, nullptr));
        const float read = documentWithValue(text).getFloat("s", "k", -7.0f);
        std::uint32_t readBits = 0;
        std::uint32_t expectedBits = 0;
        // The bits are compared because 0.0f == -0.0f holds: a reader that lost the sign of "-0"
        // would pass an ordinary comparison.
        std::memcpy(&readBits, &read, sizeof read);
        std::memcpy(&expectedBits, &expected, sizeof expected);
        EXPECT_EQ(readBits, expectedBits) << text;
    }
}

TEST(INIReader, BooleanWords)
{
    const struct {
        const char* value;
        bool fromTrue;  // result with default true
        bool fromFalse; // result with default false
    } cases[] = {
        {"YES", true, true}, {"on", true, true},    {"1", true, true},      {"True", true, true},
        {"no", false, false}, {"OFF", false, false}, {"0", false, false},  {"false", false, false},
        {"2", true, false},  {"yes please", true, false}, {"y", true, false},
    };
    // Asking with both defaults separates a recognised word, which gives the same answer twice,
    // from an unknown one, which returns whichever default was passed. "y" and "yes please" are
    // unknown, so a word must match as a whole.
    for (const auto& c : cases) {
        const INIReader document = documentWithValue(c.value);
        EXPECT_EQ(document.getBoolean("s", "k", true), c.fromTrue) << c.value;
        EXPECT_EQ(document.getBoolean("s", "k", false), c.fromFalse) << c.value;
    }
}

TEST(INIReader, Colours)
{
    // The four bytes of the default all differ, so a result shows which of them were taken from
    // it.
    constexpr std::uint32_t fallback = 0x80112233u;
    // A single number is cut to 32 bits, and a zero top byte becomes FF: 0xFF0000 gives
    // 0xFFFF0000. A list is red, green, blue and optional alpha. A list part that is missing, not
    // a number or outside 0 to 255 takes that byte of the default, so 300,20,30 gives red 0x11. A
    // missing alpha is FF instead, not the default's 0x80, while a written alpha of 0 is kept. A
    // fifth part is ignored. Only a text that is neither form, or a number past 64 bits, returns
    // the whole default.
    const struct {
        const char* value;
        std::uint32_t expected;
    } cases[] = {
        {"0xFF0000", 0xFFFF0000u},
        {"16711680", 0xFFFF0000u},
        {"0", 0xFF000000u},
        {"0x80FF0000", 0x80FF0000u},
        {"0x1FF0000FF", 0xFF0000FFu},  // low 32 bits only
        {"255,128,0", 0xFFFF8000u},
        {"255, 128, 0", 0xFFFF8000u},
        {"10,20,30,0", 0x000A141Eu},
        {"300,20,30", 0xFF11141Eu},
        {"1,2,3,4,5", 0x04010203u},
        {"255,0", 0xFFFF0033u},
        {",,", 0xFF112233u},
        {"x,7,-1", 0xFF110733u},
        {"red", fallback},
        {"18446744073709551616", fallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(documentWithValue(c.value).getColor("s", "k", fallback), c.expected) << c.value;
}

TEST(INIReader, SettersWriteTheDocumentedForms)
{
    INIReader document;
    // Alpha is written last, and only when the colour is not opaque: 0x80FF0000 becomes
    // 255,0,0,128. The opaque green below is written without it and still reads back as FF, the
    // alpha of a three-part list.
    document.setColor("Colours", "Half", 0x80FF0000u);
    document.setColor("colours", "Green", 0xFF00FF00u);
    document.setInteger("n", "negative", -5);
    document.setInteger("n", "min", std::numeric_limits<std::int64_t>::min());
    // This is above the signed 64-bit maximum, so it must be formatted as unsigned; as a signed
    // number it would come out as -1.
    document.setUnsigned("n", "max", std::numeric_limits<std::uint64_t>::max());
    document.setFloat("n", "float", 1.5f);
    // Six decimals are written, so this value rounds to zero but keeps its minus sign.
    document.setFloat("n", "small", -0.0000004f);
    document.setBoolean("n", "yes", true);
    document.setBoolean("n", "no", false);

    EXPECT_EQ(document.getString("colours", "half", ""), "255,0,0,128");
    EXPECT_EQ(document.getString("colours", "green", ""), "0,255,0");
    EXPECT_EQ(document.getColor("colours", "half", 0), 0x80FF0000u);
    EXPECT_EQ(document.getColor("colours", "green", 0), 0xFF00FF00u);
    EXPECT_EQ(document.getString("n", "negative", ""), "-5");
    EXPECT_EQ(document.getString("n", "min", ""), "-9223372036854775808");
    EXPECT_EQ(document.getString("n", "max", ""), "18446744073709551615");
    EXPECT_EQ(document.getString("n", "float", ""), "1.500000");
    EXPECT_EQ(document.getString("n", "small", ""), "-0.000000");
    EXPECT_EQ(document.getString("n", "yes", ""), "1");
    EXPECT_EQ(document.getString("n", "no", ""), "0");
}

TEST(INIReader, TextIsSortedWithCrLfAndABlankLineAfterEachSection)
{
    INIReader document;
    EXPECT_EQ(document.toText(), "");
    // Section b and key z are set first on purpose, to show that the text is ordered by name and
    // not by insertion.
    document.setString("b", "x", "1");
    document.setString("a", "z", "2");
    document.setString("a", "y", "3");
    EXPECT_EQ(document.toText(), "[a]\r\ny=3\r\nz=2\r\n\r\n[b]\r\nx=1\r\n\r\n");

    // Byte order: upper-case keys (kept in case mode 1) sort before lower
    // case, and a prefix before its extensions.
    INIReader kept(INIReader::keepKeyCase);
    kept.setString("S", "ab", "1");
    kept.setString("s", "a", "2");
    kept.setString("s", "B", "3");
    EXPECT_EQ(kept.toText(), "[s]\r\nB=3\r\na=2\r\nab=1\r\n\r\n");
}

TEST(INIReader, TextRoundTripsThroughTheParser)
{
    // Some of this is lost or changed by reading: the comment goes, names are lowered, a colon
    // becomes an equals sign, and [Empty] vanishes because a header without keys stores nothing. A
    // key before any header belongs to the section with the empty name, which is written as [].
    const INIReader read = INIReader::fromText("top=1\n"
                                               "[Init]\n"
                                               "Name = Hero ; comment\n"
                                               "Path=a\\b=c\n"
                                               "[Empty]\n"
                                               "[Second]\n"
                                               "k:v\n");
    ASSERT_EQ(read.parseError(), 0);
    const std::string text = read.toText();
    EXPECT_EQ(text, "[]\r\ntop=1\r\n\r\n[init]\r\nname=Hero\r\npath=a\\b=c\r\n\r\n[second]\r\nk=v\r\n\r\n");
    // Written text must be a fixed point: parsing and writing it once more gives the same bytes,
    // including the [] header.
    const INIReader again = INIReader::fromText(text.c_str());
    EXPECT_EQ(again.parseError(), 0);
    EXPECT_EQ(again.toText(), text);
}

TEST(INIReader, DeletingKeepsTheSectionAndSetValuesKeepTheirBlanks)
{
    INIReader document = INIReader::fromText("[a]\nonly=1\n[b]\nx=2\n");
    // This removes the last key of the section. The names are lowered for the lookup, as they are
    // in the getters.
    document.deleteKey("A", "ONLY");
    document.deleteKey("a", "missing");
    // Deleting from an unknown section must not create it, which the hasSection check below
    // confirms.
    document.deleteKey("missing", "x");
    EXPECT_TRUE(document.hasSection("a"));
    EXPECT_FALSE(document.hasSection("missing"));
    EXPECT_EQ(document.toText(), "[a]\r\n\r\n[b]\r\nx=2\r\n\r\n");

    // The blanks live in memory and in the written text, but the parser trims them when that text
    // is read, so such a value does not survive a save and a load.
    document.setString("b", "padded", "  v ");
    EXPECT_EQ(document.getString("b", "padded", ""), "  v ");
    const INIReader reread = INIReader::fromText(document.toText().c_str());
    EXPECT_EQ(reread.getString("b", "padded", ""), "v");
}

// Switches the whole process to a decimal-comma locale for one test.
class GermanLocale {
public:
    // setlocale returns null and changes nothing when the locale is not available, so active()
    // tells whether the switch took place.
    GermanLocale() : active_(std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {}
    // Restores the "C" locale that a program starts in, not whatever was set before. It also runs
    // when the test is skipped or an assertion leaves early.
    ~GermanLocale() { std::setlocale(LC_ALL, "C"); }
    // A copy would reset the locale when it is destroyed, while the first object still counts on
    // it.
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;
    bool active() const { return active_; }

private:
    bool active_;
};

TEST(INIReader, NumbersIgnoreTheProcessLocale)
{
    // Must stay alive to the end of the test, since the writing below has to run under the German
    // locale as well as the reading.
    const GermanLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // With a decimal comma, a locale-aware reader would turn 2.5 into 2 and 2,5 into 2.5. The
    // expected results are the reverse: 2.5, and 2 with the rest ignored.
    INIReader document = INIReader::fromText("[s]\nf=2.5\ng=2,5\n");
    EXPECT_EQ(document.getFloat("s", "f", 0.0f), 2.5f);
    EXPECT_EQ(document.getFloat("s", "g", 0.0f), 2.0f);
    document.setFloat("s", "f", 1.25f);
    document.setInteger("s", "i", 1234567);
    EXPECT_EQ(document.getString("s", "f", ""), "1.250000");
    EXPECT_EQ(document.getString("s", "i", ""), "1234567");
}

}  // namespace
