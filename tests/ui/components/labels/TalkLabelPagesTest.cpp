// TalkLabel's grid and page layout: metrics, page and line breaks, colours,
// closing punctuation at a page start, and the markup scanner against the
// regular expression it replaces.
#include "ui/components/labels/TalkLabel.h"
#include "ui/components/labels/TalkMarkupScanner.h"

#include "platform/ini/INIReader.h"

#include "WorkGrowth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

// This and the next are three bytes long in UTF-8 but fill one cell each.
const std::string kComma = "\xEF\xBC\x8C";   // "，"
const std::string kPeriod = "\xE3\x80\x82";  // "。"

// The letter at an index is known in advance, which the tests rely on: index 15 is p, 44 is s and
// 45 is t.
std::string letters(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

// The characters of a page, joined.
std::string textOf(const TalkPage& page)
{
    // Line breaks and tags that were read leave no glyph, so a page made from ab, a line feed and
    // cd joins to abcd.
    std::string text;
    for (const TalkGlyph& glyph : page)
        text += glyph.text;
    return text;
}

// The pages are checked as plain data from layoutPages, with each glyph's colour, text, column and
// row, so no engine or font is needed.
class TalkLabelPagesTest : public testing::Test {
protected:
    // 300 x 70 at 20 pixels: 15 characters per line, 3 lines, 45 per page.
    std::shared_ptr<TalkLabel> labelWith(const std::string& keys = "")
    {
        // The extra keys follow the fixed ones, and a repeated key replaces the earlier value:
        // Width=10 in the grid test gives one character per line and not fifteen.
        auto label = std::make_shared<TalkLabel>();
        label->initFromIni(INIReader::fromText(("[Init]\nWidth=300\nHeight=70\nFont=20\n" + keys).c_str()));
        return label;
    }
};

TEST_F(TalkLabelPagesTest, TheGridComesFromTheSizeOrTheIni)
{
    // By default 300 / 20 gives 15 characters per line and 70 / 20 gives 3 lines, so 45 per page.
    // A LineHeight of 35 leaves two lines and 30 per page. A width of 10 would give no character
    // and is raised to one, while zero or negative grid keys count as absent. The product of two
    // huge keys stops at the largest int instead of overflowing.
    struct Case {
        const char* keys;
        int perLine;
        int perPage;
        int lineHeight;
    };
    const Case cases[] = {
        {"", 15, 45, 20},
        {"Font=0\n", 19, 19 * 70, 1},
        {"Height=0\n", 15, 45, 20},
        {"Width=0\n", 19, 57, 20},
        {"Width=10\n", 1, 3, 20},
        {"CharactersPerLine=10\nLineCount=2\nLineHeight=30\n", 10, 20, 30},
        {"LineHeight=35\n", 15, 30, 35},
        {"CharactersPerLine=-1\nLineCount=0\nLineHeight=-5\n", 15, 45, 20},
        {"CharactersPerLine=2147483647\nLineCount=2147483647\n", 2147483647, 2147483647, 20},
    };
    for (const Case& c : cases) {
        auto label = labelWith(c.keys);
        EXPECT_EQ(label->charactersPerLine(), c.perLine) << c.keys;
        EXPECT_EQ(label->charactersPerPage(), c.perPage) << c.keys;
        EXPECT_EQ(label->lineHeight(), c.lineHeight) << c.keys;
    }
    auto label = labelWith();
    EXPECT_EQ(label->priority, TalkLabel::kDefaultTalkPriority);
    EXPECT_FALSE(label->hitTestable || label->draggable || label->dropTarget);
    // Even in a grid of the largest size three letters have to come out as one ordinary page.
    EXPECT_EQ(labelWith("CharactersPerLine=2147483647\nLineCount=2147483647\n")->layoutPages("abc").size(), 1u);
}

TEST_F(TalkLabelPagesTest, CharactersFillTheGridPageByPage)
{
    const std::vector<TalkPage> pages = labelWith()->layoutPages(letters(50));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), 45u);
    EXPECT_EQ(pages[1].size(), 5u);
    // Index 15 is the first cell of the second row, as the first row holds 0 to 14.
    EXPECT_EQ(pages[0][15], (TalkGlyph{0xFFFFFFFFu, "p", 0, 1}));
    // Index 44 is the last cell of a full page: 44 % 15 is column 14 and 44 / 15 is row 2.
    EXPECT_EQ(pages[0][44].column, 14);
    EXPECT_EQ(pages[0][44].row, 2);
    EXPECT_EQ(pages[1][0], (TalkGlyph{0xFFFFFFFFu, "t", 0, 0}));
    // An empty text gives one empty page and not an empty list, so a caller finds a first page
    // here too.
    EXPECT_TRUE(labelWith()->layoutPages("").size() == 1u && labelWith()->layoutPages("")[0].empty());
    // Broken UTF-8 takes a cell per lead byte's announced length, cut at the end.
    const std::vector<TalkPage> broken = labelWith()->layoutPages("\xE4\xB8" "a\xB8\xE4");
    ASSERT_EQ(broken.size(), 1u);
    // No byte is dropped or replaced, however broken the text is.
    EXPECT_EQ(textOf(broken[0]), "\xE4\xB8" "a\xB8\xE4");
    // The first lead byte announces three bytes and so takes the letter into its cell, a stray
    // continuation byte stands alone, and the last lead byte has nothing left to take.
    EXPECT_EQ(broken[0].size(), 3u);  // "\xE4\xB8a", "\xB8", "\xE4"
}

TEST_F(TalkLabelPagesTest, PageAndLineBreaks)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> pages;
        // The cell of the last character on the last page. Line breaks do not show in the joined
        // text, so this is what proves them.
        int lastColumn;
        int lastRow;
    };
    // With three rows to a page, the third line feed in a, b, c, d leaves the grid and d opens the
    // next page. After fifteen letters the row is full, and the break that follows must not skip
    // another one, so z lands in row 1. Tags that are incomplete count cell by cell, which puts
    // the last character of the unclosed one in column 6.
    const Case cases[] = {
        {"page break in any case", "ab<EnTeR>cd", {"ab", "cd"}, 1, 0},
        {"a final page break makes no page", "ab<enter>", {"ab"}, 1, 0},
        {"two page breaks leave an empty page", "ab<enter><ENTER>cd", {"ab", "", "cd"}, 1, 0},
        {"line break", "ab\ncd", {"abcd"}, 1, 1},
        {"CR LF is one break", "a\r\nb", {"ab"}, 0, 1},
        {"CR CR is two", "a\r\rb", {"ab"}, 0, 2},
        {"a line break on the last row opens a page", "a\nb\nc\nd", {"abc", "d"}, 0, 0},
        {"a full line and a break leave no empty line", letters(15) + "\nz", {letters(15) + "z"}, 0, 1},
        {"a tag without its closing bracket is text", "a<enter", {"a<enter"}, 6, 0},
        {"an empty colour value is text", "<color=>a", {"<color=>a"}, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TalkPage> pages = labelWith()->layoutPages(c.text);
        ASSERT_EQ(pages.size(), c.pages.size());
        for (std::size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(textOf(pages[i]), c.pages[i]);
        // The two checks below read the last glyph, which an empty page does not have.
        ASSERT_FALSE(pages.back().empty());
        EXPECT_EQ(pages.back().back().column, c.lastColumn);
        EXPECT_EQ(pages.back().back().row, c.lastRow);
    }
}

TEST_F(TalkLabelPagesTest, ColourTagsColourTheFollowingCharactersInAnyCase)
{
    // This colour becomes 0x800A141E, with the alpha of 128 in the top byte. Tags change only the
    // other three bytes, so red comes out as 0x80FF0000.
    auto label = labelWith("Color=10,20,30,128\n");
    // The begin tag makes the current red the default, so after the blue c the default tag gives
    // red again for d. The end tag restores the label's own colour as the default, which the next
    // tag then applies to e. The unreadable values before f and g leave that colour in place.
    const std::vector<TalkPage> pages = label->layoutPages(
        "a<Color=Red>b<COLOR=beginrangedefault><color=0,0,255>c<color=default>d<color=EndRangeDefault>"
        "<color=default>e<color=nonsense>f<color=1,2,3\n,4>g");
    ASSERT_EQ(pages.size(), 1u);
    // g: a line break is no blank, so "3\n" is no number and the colour stays.
    const std::vector<std::uint32_t> expected{0x800A141Eu, 0x80FF0000u, 0x800000FFu, 0x80FF0000u,
                                              0x800A141Eu, 0x800A141Eu, 0x800A141Eu};
    ASSERT_EQ(pages[0].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(pages[0][i].colour, expected[i]) << pages[0][i].text;
    EXPECT_EQ(pages[0][6].row, 0) << "the line break inside the tag's value is part of the tag";
}

TEST_F(TalkLabelPagesTest, ClosingPunctuationTakesTheLastCharacterOfTheFullPageAlong)
{
    struct Case {
        const char* what;
        std::string keys;
        std::string text;
        std::string firstPageEnd;
        std::string secondPage;
    };
    // When closing punctuation would open a page after a full one, the layout goes back over
    // punctuation and blanks to the last ordinary character and moves everything from there. With
    // 43 letters, a full stop and a blank, that character is q at index 42, so the first page ends
    // in p. The search stays within the last row, and a page that would be left empty or that a
    // line break opened is not touched.
    const Case cases[] = {
        {"the last character moves", "", letters(45) + kComma, "r", "s" + kComma},
        {"with the punctuation and blanks after it", "", letters(43) + kPeriod + " " + kComma, "p",
         "q" + kPeriod + " " + kComma},
        {"a last row of punctuation stays", "", letters(30) + [] {
             // Fifteen full stops fill the whole last row, so it holds no ordinary character to
             // take along, and the letters in the row above do not count.
             std::string row;
             for (int i = 0; i < 15; ++i)
                 row += kPeriod;
             return row;
         }() + kComma,
         kPeriod, kComma},
        {"a page of one character stays", "CharactersPerLine=1\nLineCount=1\n", "a" + kComma, "a", kComma},
        {"a page opened by a line break stays", "", "a\nb\nc\n" + kComma, "c", kComma},
        {"ASCII punctuation too", "", letters(45) + ")", "r", "s)"},
        {"a character alone before a row of punctuation moves with it", "", letters(30) + "x" + [] {
             // Here x stands in the first column and fourteen full stops fill the rest of the row.
             // The whole row moves, and the first page ends with the letter at index 29, which is
             // d.
             std::string row;
             for (int i = 0; i < 14; ++i)
                 row += kPeriod;
             return row;
         }() + kComma,
         "d", [] {
             // With the comma this makes sixteen characters, one more than a row holds, so the
             // comma goes on to the second row of the new page.
             std::string page = "x";
             for (int i = 0; i < 14; ++i)
                 page += kPeriod;
             return page + kComma;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TalkPage> pages = labelWith(c.keys)->layoutPages(c.text);
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[0].back().text, c.firstPageEnd);
        EXPECT_EQ(textOf(pages[1]), c.secondPage);
        // Renumbered in reading order from the page's start.
        const auto perLine = static_cast<std::size_t>(labelWith(c.keys)->charactersPerLine());
        // Moved characters must not keep their old cells: the s of the first case was in column 14
        // of row 2 and has to be in column 0 of row 0 now.
        for (std::size_t k = 0; k < pages[1].size(); ++k) {
            EXPECT_EQ(pages[1][k].column, static_cast<int>(k % perLine)) << k;
            EXPECT_EQ(pages[1][k].row, static_cast<int>(k / perLine)) << k;
        }
    }
}

TEST_F(TalkLabelPagesTest, TheScannerMatchesWhatTheRegularExpressionMatches)
{
    // The pair of CR and LF stands before the single CR, so it matches as one break. A colour
    // value may hold anything but the closing bracket, line breaks included, and must not be
    // empty.
    const std::regex reference("<(enter|color=[^>]+)>|\r\n|\r|\n",
                               std::regex_constants::ECMAScript | std::regex_constants::icase);
    // Whole parts of tags are drawn instead of single characters, so complete, broken and nested
    // tags come up often even in short texts.
    const std::vector<std::string> tokens{"<", ">", "enter", "ENTER", "color=", "CoLoR=", "\r", "\n", "a", "Z", "="};
    // The seed is fixed and the numbers are reduced with a remainder, not with a library
    // distribution whose results may differ between implementations, so a failing text comes up
    // again on the next run.
    std::mt19937 random(20240611u);
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i)
            text += tokens[random() % tokens.size()];
        std::vector<std::string> expected;
        // Each match is noted as position, length and group: an enter tag at the start gives
        // 0+7:enter, and a line break has an empty group.
        for (auto it = std::sregex_iterator(text.begin(), text.end(), reference); it != std::sregex_iterator(); ++it)
            expected.push_back(std::to_string(it->position()) + "+" + std::to_string(it->length()) + ":" +
                               (*it)[1].str());
        std::vector<std::string> found;
        TalkMarkupScanner scanner(text);
        // The search goes on right behind the last match, as the regular expression's iterator
        // does. A match is at least one character long, so the loop always moves forward.
        for (auto match = scanner.next(0); match; match = scanner.next(match->position + match->length))
            found.push_back(std::to_string(match->position) + "+" + std::to_string(match->length) + ":" +
                            std::string(match->group));
        ASSERT_EQ(found, expected) << testing::PrintToString(text);
    }
}

TEST_F(TalkLabelPagesTest, AHugeTextOfUnclosedColourTagsLaysOutInLinearTime)
{
    // The length is rounded up to whole tags of seven bytes. No closing bracket ever follows, so a
    // scanner that looked for one from each tag would run to the end of the text every time.
    const auto unclosedTags = [](std::size_t bytes) {
        std::string text;
        while (text.size() < bytes)
            text += "<color=";
        return text;
    };
    const std::string text = unclosedTags(1u << 20);
    const std::vector<TalkPage> pages = labelWith()->layoutPages(text);
    // The glyphs are counted over all pages, since the text fills a great many pages of 45.
    std::size_t glyphs = 0;
    for (const TalkPage& page : pages)
        glyphs += page.size();
    EXPECT_EQ(glyphs, text.size()) << "every byte is a character of text";

    // Sixteen times the text costs about sixteen times the work; a scan
    // from every tag to the end would cost some two hundred and fifty times.
    const auto label = labelWith();
    const double growth = TestSupport::cpuTimeGrowth(
        [&](std::size_t bytes) {
            // Building the text is part of the measured work, but it grows linearly too and does
            // not hide a slower layout.
            const std::string tags = unclosedTags(bytes);
            label->layoutPages(tags);
        },
        1u << 16, 1u << 20);
    // The limit lies four times above the growth of 16 expected from linear work and four times
    // below the 256 of quadratic work, which leaves room for uneven timing on both sides.
    EXPECT_LT(growth, 64.0);
}

}  // namespace
