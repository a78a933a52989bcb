/*
 * Checks the line parser, which splits text into lines and hands each pair, with its current
 * section, to a callback. The result is 0 when all lines are good, otherwise the number of the
 * first bad line. The callbacks here collect pairs in a vector passed through the user pointer. A
 * table fixes the dialect, and further tests cover line lengths and callback refusals. The string
 * and byte entry points are then compared with iniParseStream over iniReadStringLine, which serves
 * as the reference.
 */
#include "platform/ini/IniLineParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Owns its strings, because what a callback receives may lie in a line buffer or in the parsed
// text and need not outlive the call.
struct Pair {
    std::string section, key, value;
    bool operator==(const Pair&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Pair. Without it a failed comparison would not show readable pairs.
void PrintTo(const Pair& pair, std::ostream* os)
{
    *os << "[" << pair.section << "] '" << pair.key << "' = '" << pair.value << "'";
}

struct Parsed {
    int result = 0;
    std::vector<Pair> pairs;
};

// The user pointer must be a vector of Pair, since the cast is unchecked. Returning nonzero
// accepts the pair; zero would mark its line as bad.
int record(void* user, const char* section, const char* key, const char* value)
{
    static_cast<std::vector<Pair>*>(user)->push_back({section, key, value});
    return 1;
}

int recordSized(void* user, std::string_view section, std::string_view key, std::string_view value)
{
    static_cast<std::vector<Pair>*>(user)->push_back({std::string(section), std::string(key), std::string(value)});
    return 1;
}

// Parses with the C-string handler and, as the documents do, with the
// sized one, which reads the lines where they lie; both must agree.
Parsed parse(const std::string& text)
{
    Parsed parsed;
    // c_str() carries no length, so a text with an embedded NUL is parsed only up to it.
    parsed.result = iniParseString(text.c_str(), record, &parsed.pairs);
    Parsed sized;
    sized.result = iniParseString(text.c_str(), recordSized, &sized.pairs);
    // EXPECT is required here, because the ASSERT macros return without a value and cannot be used
    // in a function that returns one.
    EXPECT_EQ(sized.result, parsed.result) << "sized handler";
    EXPECT_EQ(sized.pairs, parsed.pairs) << "sized handler";
    return parsed;
}

// The name becomes part of the test name, so it must be unique and made of letters and digits. The
// text is a std::string so that a case can contain a NUL.
struct DialectCase {
    const char* name;
    std::string text;
    int result;
    std::vector<Pair> pairs;
};

class IniDialect : public testing::TestWithParam<DialectCase> {};

TEST_P(IniDialect, ParsesLikeTheDialectSays)
{
    const DialectCase& c = GetParam();
    const Parsed parsed = parse(c.text);
    EXPECT_EQ(parsed.result, c.result);
    EXPECT_EQ(parsed.pairs, c.pairs);
}

const DialectCase dialectCases[] = {
    {"EmptyText", "", 0, {}},
    {"BadLineIsSkippedAndNumbered", "a=1\nb=2\nkey\nc=3\nalso bad\n", 3,
     {{"", "a", "1"}, {"", "b", "2"}, {"", "c", "3"}}},
    {"CrLfCountsTwoLines", "a=1\r\nb\r\n", 3, {{"", "a", "1"}}},
    {"CrAloneEndsLines", "a=1\rb=2\rc\r", 3, {{"", "a", "1"}, {"", "b", "2"}}},
    {"SectionsAreKeptVerbatim", "[ Init ]\nk=v\n[]\nj=w\n[Mixed]\nx=y", 0,
     {{" Init ", "k", "v"}, {"", "j", "w"}, {"Mixed", "x", "y"}}},
    {"UnclosedHeaderKeepsSection", "[s]\n[abc\nx=1", 2, {{"s", "x", "1"}}},
    {"CommentInsideHeaderIsBad", "[s]\n[a ;x]\nk=v", 2, {{"s", "k", "v"}}},
    {"SemicolonInsideHeaderName", "[a;x]\nk=v\n[;y]\nj=w", 0, {{"a;x", "k", "v"}, {";y", "j", "w"}}},
    {"TextAfterHeaderIgnored", "[sec] trailing text\nk=v", 0, {{"sec", "k", "v"}}},
    {"EmptyKey", "=value", 0, {{"", "", "value"}}},
    {"IndentedLineIsTrimmed", "  key = value  \n\t next\t:\tv2 ", 0, {{"", "key", "value"}, {"", "next", "v2"}}},
    {"CommentBeforeSeparatorIsBad", "a ;b=c", 1, {}},
    {"Comments", "//c\n;c\n#c\n   \n\t\v\f\n  // x=1\n/x=1", 0, {{"", "/x", "1"}}},
    {"InlineComments", "a=x ;note\nb=x;y\nc= ;note\nd=;x\ne=x # y // z\nf=x\t;c\ng=x ; y ; z", 0,
     {{"", "a", "x"}, {"", "b", "x;y"}, {"", "c", ""}, {"", "d", ";x"}, {"", "e", "x # y // z"},
      {"", "f", "x"}, {"", "g", "x"}}},
    {"SemicolonInKey", "a;b=c", 0, {{"", "a;b", "c"}}},
    {"FirstSeparatorWins", "a:b=c\ndir=c:/x\nq=\"quoted\"", 0,
     {{"", "a", "b=c"}, {"", "dir", "c:/x"}, {"", "q", "\"quoted\""}}},
    {"ByteOrderMarkOnFirstLineOnly", "\xEF\xBB\xBF  [s]\nk=v\n\xEF\xBB\xBFj=w", 0,
     {{"s", "k", "v"}, {"s", "\xEF\xBB\xBFj", "w"}}},
    {"StopsAtNul", std::string("a=1\0b=2", 7), 0, {{"", "a", "1"}}},
    {"BytesPassUnchanged", "k\xFF=\x80v\xA0\nn\xC3\xA4me=\xE4\xB8\xAD", 0,
     {{"", "k\xFF", "\x80v\xA0"}, {"", "n\xC3\xA4me", "\xE4\xB8\xAD"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, IniDialect, testing::ValuesIn(dialectCases),
                         [](const testing::TestParamInfo<DialectCase>& param) { return param.param.name; });

TEST(IniLineParser, LongSectionNameIsCut)
{
    // 600 characters are more than the parser keeps for a section name: the first 499 remain, and
    // the line is still a good header.
    const std::string name(600, 'n');
    const Parsed parsed = parse("[" + name + "]\nk=v");
    ASSERT_EQ(parsed.pairs.size(), 1u);
    EXPECT_EQ(parsed.pairs[0].section, name.substr(0, 499));
}

// Lines around the buffer sizes: each must stay one line, and the next line
// must be read on its own.
TEST(IniLineParser, LinesAroundBufferSizesStayWhole)
{
    // The length counts the line with its k= but without its ending.
    struct Case {
        std::size_t length;
        const char* end;
    };
    const Case cases[] = {{198, "\r"}, {199, "\n"}, {200, "\n"}, {399, "\n"}, {400, "\r"}, {1000, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string line = "k=" + std::string(c.length - 2, 'x');
        // The last case has no ending, so the z=1 appended after it is no line of its own but the
        // tail of the value, and one pair is expected instead of two.
        const bool ended = *c.end != '\0';
        const Parsed parsed = parse(line + c.end + "z=1");
        EXPECT_EQ(parsed.result, 0);
        ASSERT_EQ(parsed.pairs.size(), ended ? 2u : 1u);
        EXPECT_EQ(parsed.pairs[0].value, line.substr(2) + (ended ? "" : "z=1"));
    }
}

TEST(IniLineParser, OverlongLineIsCutIntoFurtherLines)
{
    const std::string longLine = "k=" + std::string(2'000'000 - 2, 'x');
    const Parsed parsed = parse(longLine + "\nz=1\n");
    // The first 1,048,575 bytes form line 1; the other 951,425 bytes are
    // line 2, which has no separator.
    EXPECT_EQ(parsed.result, 2);
    ASSERT_EQ(parsed.pairs.size(), 2u);
    // The two bytes taken off are the k= at the start of the line.
    EXPECT_EQ(parsed.pairs[0].value.size(), 1'048'575u - 2);
    EXPECT_EQ(parsed.pairs[1], (Pair{"", "z", "1"}));

    // A line of exactly the largest length must stay whole, and its newline must not push it over
    // the limit.
    const std::string exact = "k=" + std::string(1'048'575 - 2, 'y');
    const Parsed fits = parse(exact + "\nz=1");
    EXPECT_EQ(fits.result, 0);
    ASSERT_EQ(fits.pairs.size(), 2u);
    EXPECT_EQ(fits.pairs[0].value, exact.substr(2));
}

TEST(IniLineParser, LargeTextEndsAtNul)
{
    std::string text;
    // Value lengths run from 0 to 299 and start over, so line starts fall at many different
    // offsets in the text.
    for (int i = 0; text.size() < 300'000; ++i)
        text += "key" + std::to_string(i) + "=" + std::string(static_cast<std::size_t>(i % 300), 'v') + "\n";
    // Counted before the tail is added. The final last=1 has no newline, hence the one extra pair
    // expected below.
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    text += "last=1";
    // Appended as a character, since appending the literal "\0" would add nothing.
    text += '\0';
    text += "after=1\n";
    const Parsed parsed = parse(text);
    EXPECT_EQ(parsed.result, 0);
    ASSERT_EQ(parsed.pairs.size(), lines + 1);
    EXPECT_EQ(parsed.pairs.back(), (Pair{"", "last", "1"}));
}

// iniParseString and iniParseBytes find lines their own way; they must see
// exactly the lines the plain string reader delivers.
TEST(IniLineParser, AllReadersAgree)
{
    // Mostly bytes that mean something to the parser, so random text is dense in headers,
    // separators, comments and line ends. There is no NUL, so the string readers see the whole
    // text.
    const char alphabet[] = {'a', 'B', '=', ':', ';', ' ', '\t', '\r', '\n', '[', ']', '#', '/', '\xEF', '\xBB'};
    // A fixed seed makes each run produce the same texts, so a failing round number can be
    // reproduced.
    std::uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a short period, so they are dropped before
        // the remainders are taken.
        return seed >> 8;
    };
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // Every tenth round may reach 4999 bytes, the others 299. A run of x added last can exceed
        // the chosen length.
        const std::size_t length = next() % (round % 10 == 0 ? 5000 : 300);
        while (text.size() < length) {
            if (next() % 50 == 0)
                text.append(next() % 700, 'x');  // runs past the buffer sizes
            else
                text += alphabet[next() % sizeof alphabet];
        }
        SCOPED_TRACE(round);

        Parsed reference;
        // Holds the position and the remaining size. Reading consumes it, so each reference parse
        // needs a new one.
        IniStringStream stream{text.data(), text.size()};
        reference.result = iniParseStream(iniReadStringLine, &stream, record, &reference.pairs);

        const Parsed fromString = parse(text);
        Parsed fromBytes;
        fromBytes.result = iniParseBytes(text.data(), text.size(), record, &fromBytes.pairs);
        Parsed fromBytesSized;
        fromBytesSized.result = iniParseBytes(text.data(), text.size(), recordSized, &fromBytesSized.pairs);

        EXPECT_EQ(fromString.result, reference.result);
        EXPECT_EQ(fromString.pairs, reference.pairs);
        EXPECT_EQ(fromBytes.result, reference.result);
        EXPECT_EQ(fromBytes.pairs, reference.pairs);
        EXPECT_EQ(fromBytesSized.result, reference.result);
        EXPECT_EQ(fromBytesSized.pairs, reference.pairs);
    }
}

// The text readers look for separators and comments sixteen bytes a step,
// reading past a short piece when more text follows: every place of the
// stop bytes around those steps, with and without text after the line,
// must give the plain reader's pairs, and no step may read past the bytes.
TEST(IniLineParser, StopBytesAroundSearchStepsAgree)
{
    // The empty ending puts the line at the very end of the text, or lets the tail's own newline
    // end it.
    const std::string endings[] = {"", "\r\n", "\n", "\r"};
    // Stop bytes right after the line must not count for it.
    const std::string tails[] = {"", "\n= ;:]n=1\n" + std::string(40, 'z')};
    const char* const semicolons[] = {";", " ;", "\t;"};
    std::vector<std::string> lines;
    for (std::size_t length = 1; length <= 40; ++length) {
        const std::string piece(length, 'k');
        // Tries the places near both ends one by one and those between in steps of five. For
        // length 40 that is 0, 1, 2, 3, 8, 13 and so on to 38, 39, 40. The last place leaves the
        // rest empty.
        for (std::size_t at = 0; at <= length; at += (at < 3 || at + 3 > length) ? 1 : 5) {
            for (const char* semicolon : semicolons) {
                const std::string head = piece.substr(0, at);
                const std::string rest = piece.substr(at);
                // The seven shapes put a separator, a blank or a semicolon at the chosen place in
                // a key, a value and a header. Some are bad lines, such as a key with no
                // separator, so the line numbers are compared as well as the pairs.
                lines.push_back(head + "=" + rest);
                lines.push_back(head + " " + rest);
                lines.push_back(head + ":" + rest + "=v");
                lines.push_back(head + semicolon + rest + "=v");
                lines.push_back("key=" + head + semicolon + rest);
                lines.push_back("[" + head + semicolon + rest + "]");
                lines.push_back(" " + head + " = " + rest + semicolon + " ");
            }
        }
    }
    for (const std::string& line : lines) {
        for (const std::string& ending : endings) {
            for (const std::string& tail : tails) {
                const std::string text = line + ending + tail;
                SCOPED_TRACE(testing::PrintToString(text));
                Parsed reference;
                IniStringStream stream{text.data(), text.size()};
                reference.result = iniParseStream(iniReadStringLine, &stream, record, &reference.pairs);

                // Exactly as long as the text, so that a read past it is
                // caught by the sanitizers.
                const std::unique_ptr<char[]> bytes(new char[text.size()]);
                // No terminator is copied, so the parser has to rely on the length alone.
                std::memcpy(bytes.get(), text.data(), text.size());
                Parsed fromBytes;
                fromBytes.result = iniParseBytes(bytes.get(), text.size(), recordSized, &fromBytes.pairs);
                const Parsed fromString = parse(text);

                EXPECT_EQ(fromBytes.result, reference.result);
                EXPECT_EQ(fromBytes.pairs, reference.pairs);
                EXPECT_EQ(fromString.result, reference.result);
                EXPECT_EQ(fromString.pairs, reference.pairs);
            }
        }
    }
}

TEST(IniLineParser, HandlerRefusalMarksFirstBadLine)
{
    std::vector<std::string> keys;
    // Captures nothing, so it converts to the plain function pointer the parser takes; the list of
    // keys travels through the user pointer. The comparison gives 0 for the key bad, which refuses
    // it.
    auto refuseBad = [](void* user, const char*, const char* key, const char*) -> int {
        static_cast<std::vector<std::string>*>(user)->push_back(key);
        return std::string(key) != "bad";
    };
    const int result = iniParseString("a=1\nbad=2\nbad=3\nc=4", refuseBad, &keys);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "bad", "bad", "c"}));
}

TEST(IniLineParser, StringReaderHonoursCapacity)
{
    // Eight is the length of the text without its terminator: three letters, two line-end bytes
    // and three letters.
    IniStringStream stream{"abc\r\ndef", 8};
    char buffer[8];
    // One byte has room for the terminator only, so nothing is delivered and nothing is consumed:
    // the next read still starts at a.
    EXPECT_EQ(iniReadStringLine(buffer, 1, &stream), nullptr);
    // A capacity of 3 means two characters and the terminator. The rest of the line stays in the
    // stream for the next call.
    ASSERT_NE(iniReadStringLine(buffer, 3, &stream), nullptr);
    EXPECT_STREQ(buffer, "ab");
    ASSERT_NE(iniReadStringLine(buffer, 8, &stream), nullptr);
    // Reading stops after the carriage return, and the newline comes back as a line of its own.
    // This is why a CR LF pair counts as two lines.
    EXPECT_STREQ(buffer, "c\r");
    ASSERT_NE(iniReadStringLine(buffer, 8, &stream), nullptr);
    EXPECT_STREQ(buffer, "\n");
    ASSERT_NE(iniReadStringLine(buffer, 8, &stream), nullptr);
    EXPECT_STREQ(buffer, "def");
    EXPECT_EQ(iniReadStringLine(buffer, 8, &stream), nullptr);
}

}  // namespace
