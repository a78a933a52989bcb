// The talk text table: the line rule, the lookup walk, where the table is
// read from, and the caps on what is read.
#include "Headless.h"
#include "SaveFolderFixture.h"

#include "platform/routing/RoutingState.h"
#include "world/state/TalkTextList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TestSupport::SaveFolderFixture;

// Holds its own copy of an entry, so it outlives the list that parse fills.
struct Parsed {
    std::int32_t id;
    std::int32_t second;
    std::string text;
};

// Loads the bytes into a fresh list and returns its entries in table order, with refused lines
// already left out.
std::vector<Parsed> parse(const std::string& bytes)
{
    TalkTextList list;
    list.loadFromBytes(bytes);
    std::vector<Parsed> parsed;
    for (const auto& entry : list.entries())
        parsed.push_back({entry.id, entry.second, entry.text});
    return parsed;
}

TEST(TalkTextListLines, EntryLinesAndWhatTheyHold)
{
    struct Case {
        const char* line;
        std::int32_t id;
        std::int32_t second;
        const char* text;
    };
    // A line is two numbers in brackets, then the text. The text starts after the first closing
    // bracket, may hold more brackets and keeps its blanks; one CR at the end is dropped. Numbers
    // are plain digits up to 2147483647, the top of a 32-bit signed integer, and leading zeros do
    // not count: 007 is 7.
    const Case cases[] = {
        {"[1,0]Hello", 1, 0, "Hello"},
        {"[12,0]", 12, 0, ""},
        {"[3,7] leading blank kept ", 3, 7, " leading blank kept "},
        {"[4,0]a]b[5,6]", 4, 0, "a]b[5,6]"},
        {"[007,00]zeros", 7, 0, "zeros"},
        {"[2147483647,2147483647]max", 2147483647, 2147483647, "max"},
        {"[8,0]\xe4\xbd\xa0\xe5\xa5\xbd", 8, 0, "\xe4\xbd\xa0\xe5\xa5\xbd"},
        {"[9,0]CR dropped\r", 9, 0, "CR dropped"},
    };
    for (const Case& c : cases) {
        const auto parsed = parse(c.line);
        // Ends the test on a wrong count, as reading parsed[0] of an empty vector would be
        // undefined.
        ASSERT_EQ(parsed.size(), 1u) << c.line;
        EXPECT_EQ(parsed[0].id, c.id) << c.line;
        EXPECT_EQ(parsed[0].second, c.second) << c.line;
        EXPECT_EQ(parsed[0].text, c.text) << c.line;
    }
}

TEST(TalkTextListLines, MalformedLinesAreSkipped)
{
    // Near misses of the valid form: a blank or sign beside a number, a value one past the limit,
    // a missing bracket or number, a third number.
    const char* const lines[] = {
        "",
        "# a comment",
        "Hello",
        "[1 ,0]blank",
        "[ 1,0]blank",
        "[1, 0]blank",
        "[1,0 ]blank",
        "[-1,0]sign",
        "[+1,0]sign",
        "[1,-0]sign",
        "[2147483648,0]overflow",
        "[1,2147483648]overflow",
        "[99999999999999999999,0]overflow",
        "[1,0",
        "[1,0text",
        "1,0]text",
        "[,0]text",
        "[1,]text",
        "[1]text",
        "[1,0,2]text",
        " [1,0]leading blank",
        "[1,0]text\r\r",    // one CR is dropped, the other is left in the text
        "[1,0]a\rb",        // a CR inside the text
        "[\xef\xbc\x91,0]",  // a full-width digit is no digit
    };
    // The line is the whole input, so no entries means that it was refused rather than stored with
    // an empty text.
    for (const char* line : lines)
        EXPECT_TRUE(parse(line).empty()) << '"' << line << '"';
}

TEST(TalkTextListLines, CrlfReadsAsLfAndBadLinesDoNotStopTheRest)
{
    // The last line has no line break here and has one in the CRLF text, and neither changes the
    // count: 3 entries from 5 lines.
    const std::string lf = "[1,0]one\n\nbad line\n[2,5]two\n[3,0]";
    std::string crlf = "[1,0]one\r\n\r\nbad line\r\n[2,5]two\r\n[3,0]\r\n";
    const auto fromLf = parse(lf);
    const auto fromCrlf = parse(crlf);
    ASSERT_EQ(fromLf.size(), 3u);
    ASSERT_EQ(fromCrlf.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fromLf[i].id, fromCrlf[i].id);
        EXPECT_EQ(fromLf[i].second, fromCrlf[i].second);
        EXPECT_EQ(fromLf[i].text, fromCrlf[i].text);
    }
    // Index 1 is the second valid entry, as the empty line and the bad line take no place in the
    // table.
    EXPECT_EQ(fromCrlf[1].text, "two");
    EXPECT_EQ(fromCrlf[1].second, 5);
    EXPECT_EQ(fromCrlf[2].text, "");

    // A NUL byte is text like any other: the size, not the first 0, ends the table.
    const auto withNul = parse(std::string("[1,0]a\0b\n[2,0]c", 15));
    ASSERT_EQ(withNul.size(), 2u);
    EXPECT_EQ(withNul[0].text, std::string("a\0b", 3));
}

TEST(TalkTextListLookup, TheWalkStopsAtTheFirstLargerIdAndTheFirstOfTwoWins)
{
    TalkTextList list;
    EXPECT_EQ(list.findText(1), "") << "an empty table";

    // Entries keep the order of the file. A search for 3 passes 1 and meets the larger 5, so it
    // ends before the 3 behind it. A search for 5 returns at the first match. An id placed after a
    // larger one therefore cannot be found.
    list.loadFromBytes("[1,0]one\n[5,0]five\n[3,0]three\n[5,0]second five\n[12,0]");
    EXPECT_EQ(list.findText(1), "one");
    EXPECT_EQ(list.findText(5), "five");
    EXPECT_EQ(list.findText(3), "") << "the walk stops at 5";
    // This entry exists and its text is empty. A caller cannot tell that from a missing id, since
    // both give an empty string.
    EXPECT_EQ(list.findText(12), "");
    EXPECT_EQ(list.findText(0), "");
    EXPECT_EQ(list.findText(-1), "");
    EXPECT_EQ(list.findText(99), "");

    list.loadFromBytes("[2,0]two");
    EXPECT_EQ(list.findText(1), "") << "a new load replaces the entries";
    EXPECT_EQ(list.findText(2), "two");
}

TEST(TalkTextListLines, LongLinesAndDigitRunsLoad)
{
    constexpr std::size_t kMiB = 1024 * 1024;
    const std::string text(kMiB, 'x');
    TalkTextList list;
    // A text of 1 MiB must come through whole, and the entry behind it must still be read.
    list.loadFromBytes("[1,0]" + text + "\n[2,0]after");
    ASSERT_EQ(list.entries().size(), 2u);
    EXPECT_EQ(list.findText(1), text);

    // The value is too large after ten digits. The line has to be refused without wrapping round
    // to some valid id, and the next line still counts.
    list.loadFromBytes("[" + std::string(kMiB, '9') + ",0]overflow\n[2,0]after");
    ASSERT_EQ(list.entries().size(), 1u);
    EXPECT_EQ(list.findText(2), "after");

    // As many zeros are valid and leave 4, so the limit is on the value and not on the number of
    // digits.
    list.loadFromBytes("[" + std::string(kMiB, '0') + "4,0]zeros");
    EXPECT_EQ(list.findText(4), "zeros");

    list.loadFromBytes(std::string(kMiB, '\n') + "[3,0]three");
    ASSERT_EQ(list.entries().size(), 1u);
}

class TalkTextListFiles : public SaveFolderFixture {};

TEST_F(TalkTextListFiles, TheDefaultLocationComesFirst)
{
    // Id 1 differs between the two tables and id 2 is in the older one alone, so the lookups show
    // which was read and that they were not merged.
    writePack("script/common/talkindex.txt", "[1,0]current\r\n");
    writePack("talkindex.txt", "[1,0]legacy\r\n[2,0]legacy only\r\n");
    TalkTextList list;
    // An empty path asks for the default search: script/common/talkindex.txt first, then
    // talkindex.txt.
    const std::string log = capturedLog([&] { list.load(""); });
    EXPECT_EQ(list.findText(1), "current");
    EXPECT_EQ(list.findText(2), "") << "only one table is read";
    EXPECT_EQ(log.find("legacy"), std::string::npos) << log;
}

TEST_F(TalkTextListFiles, ALegacyOnlyTableIsReadAndNamed)
{
    writePack("talkindex.txt", "[2,0]legacy\n");
    TalkTextList list;
    const std::string log = capturedLog([&] { list.load(""); });
    EXPECT_EQ(list.findText(2), "legacy");
    EXPECT_NE(log.find("TalkTextList: using legacy table talkindex.txt\n"), std::string::npos) << log;
}

TEST_F(TalkTextListFiles, MissingEmptyAndOversizedTablesLeaveTheListEmpty)
{
    TalkTextList list;
    // Fills the list first, so an empty list afterwards is the work of load.
    list.loadFromBytes("[1,0]old");
    const std::string silent = capturedLog([&] { list.load(""); });
    EXPECT_TRUE(list.entries().empty()) << "a missing table empties the list";
    EXPECT_EQ(silent, "") << "and logs nothing";

    writePack("script/common/talkindex.txt", "");
    list.loadFromBytes("[1,0]old");
    list.load("");
    EXPECT_TRUE(list.entries().empty());

    // One byte over the cap: refused whole, never read in part.
    std::string big = "[1,0]first\n";
    // The filler holds no bracket or line break, so it is one bad line behind a good entry.
    // Reading a part of the file would still yield that entry; an empty list shows that nothing
    // was taken.
    big.resize(static_cast<std::size_t>(TalkTextList::kReadLimit) + 1, 'x');
    writePack("script/common/talkindex.txt", big);
    list.load("");
    EXPECT_TRUE(list.entries().empty());
    // The cap also holds for a path given by the caller.
    list.load("script/common/talkindex.txt");
    EXPECT_TRUE(list.entries().empty());

    // Takes off the one byte over the cap. The entry in front now counts and the filler is
    // skipped.
    big.resize(static_cast<std::size_t>(TalkTextList::kReadLimit));
    writePack("script/common/talkindex.txt", big);
    list.load("");
    EXPECT_EQ(list.entries().size(), 1u) << "exactly at the cap is read";
}

TEST_F(TalkTextListFiles, AnExplicitPathIsReadAsAResource)
{
    writePack("script/other/talk.txt", "[4,0]four\n");
    TalkTextList list;
    // The leading slash makes no difference: both spellings reach the same file in the pack.
    list.load("/script/other/talk.txt");
    EXPECT_EQ(list.findText(4), "four");
    list.load("script/other/talk.txt");
    EXPECT_EQ(list.findText(4), "four");
}

TEST_F(TalkTextListFiles, TheSamplePackHasATable)
{
    const auto assets = TestSupport::sampleAssetsRoot();
    ASSERT_FALSE(assets.empty());
    // Points the file layer at the sample assets in place of the fixture's own pack.
    File::setCollectionRoot(assets.string());
    File::setActivePackRoot((assets / "sample").string());
    TalkTextList list;
    const std::string log = capturedLog([&] { list.load(""); });
    EXPECT_FALSE(list.entries().empty());
    EXPECT_EQ(log.find("legacy"), std::string::npos) << log;
    EXPECT_FALSE(list.findText(1).empty());
}

}  // namespace
