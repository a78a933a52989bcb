/*
 * Fixes the text rules the catalog uses for names: ASCII-only case folding and trimming, ordering,
 * merging of name lists, UI profile names and save folder names. Most tests run a table of inputs
 * against expected outputs. Two of the functions, canonicalUiProfile and saveNamespaceFolderName,
 * also change the string passed to them, so their tests work on a copy and check it afterwards.
 */
#include "resources/catalog/CatalogText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

TEST(CatalogText, FoldingAndTrimmingTouchOnlyAsciiBytes)
{
    struct Case {
        std::string text;
        std::string lower;
        std::string trimmed;
    };
    const Case cases[] = {
        {"Game.ID-Äb", "game.id-Äb", "Game.ID-Äb"},  // UTF-8 letters stay as they are
        {" \t\r\nPack \n", " \t\r\npack \n", "Pack"},
        {"\xC2\xA0Pack\xC2\xA0", "\xC2\xA0pack\xC2\xA0", "\xC2\xA0Pack\xC2\xA0"},  // no-break space is no blank
        {"\vPack\f", "\vpack\f", "\vPack\f"},                                    // nor are VT and FF
        {" \t ", " \t ", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(catalogLower(c.text), c.lower);
        EXPECT_EQ(catalogTrim(c.text), c.trimmed);
    }
}

TEST(CatalogText, EqualityAndOrderIgnoreOnlyAsciiCase)
{
    EXPECT_TRUE(equalsIgnoreAsciiCase("Vesk2-Pack", "vESK2-pACK"));
    EXPECT_FALSE(equalsIgnoreAsciiCase("pack", "pack "));
    // "Пакет" and "пакет": Cyrillic capitals are not folded.
    EXPECT_FALSE(equalsIgnoreAsciiCase("\xD0\x9F\xD0\xB0\xD0\xBA", "\xD0\xBF\xD0\xB0\xD0\xBA"));

    // The first argument must already be lower case; only the second is folded. Swapping them
    // makes a true match fail, as the next check shows.
    EXPECT_TRUE(matchesLowerKey("root", "ROOT"));
    EXPECT_FALSE(matchesLowerKey("ROOT", "root"));  // the key is not folded again

    struct Order {
        const char* a;
        const char* b;
    };
    // Each pair in ascending order; the reverse must not be less.
    const Order ascending[] = {
        {"alpha", "Beta"},   // folded forms decide first
        {"Alpha", "alpha"},  // then the bytes themselves
        {"pack", "pack2"},   // a proper prefix comes first
        {"z", "\xC3\xA9"},   // bytes compare unsigned
    };
    // Checking both directions proves a strict order. For "Alpha" and "alpha" the folded forms
    // tie, so 0x41 against 0x61 decides; "z" is 0x7A and must precede 0xC3, which would come first
    // if bytes were compared as signed.
    for (const Order& o : ascending) {
        SCOPED_TRACE(std::string(o.a) + " < " + o.b);
        EXPECT_TRUE(lessIgnoreAsciiCase(o.a, o.b));
        EXPECT_FALSE(lessIgnoreAsciiCase(o.b, o.a));
    }
    // An element must not be less than itself, or the function could not be used with std::sort.
    EXPECT_FALSE(lessIgnoreAsciiCase("same", "same"));
}

TEST(CatalogText, AppendUniqueKeepsTheFirstSpellingOfEachName)
{
    Strings target{"Base"};
    // Each addition is compared with names added earlier in the same call as well: once "Extra" is
    // in, "EXTRA" and "extra" are dropped.
    appendUniqueIgnoreCase(target, {"BASE", "Extra", "EXTRA", "extra", "more"});
    EXPECT_EQ(target, (Strings{"Base", "Extra", "more"}));
}

TEST(CatalogText, UiProfilesByNameAndByGameType)
{
    struct Case {
        std::string text;
        std::string folded;
        std::string profile;
    };
    const Case cases[] = {
        {" Vesk2\t", "vesk2", "VESK2"},
        {"TOLM", "tolm", "TOLM"},
        {"lorun", "lorun", "LORUN"},
        {"Other", "other", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(canonicalUiProfile(text), c.profile) << c.text;
        // The argument is left trimmed and lower-cased even when no profile matches, as "Other"
        // becoming "other" with an empty result shows.
        EXPECT_EQ(text, c.folded);
    }
    EXPECT_EQ(uiProfileForGameType(0), "VESK2");
    EXPECT_EQ(uiProfileForGameType(1), "TOLM");
    EXPECT_EQ(uiProfileForGameType(2), "LORUN");
    EXPECT_EQ(uiProfileForGameType(3), "");
    EXPECT_EQ(uiProfileForGameType(-1), "");
}

TEST(CatalogText, SaveNamespaceFolderNames)
{
    struct Case {
        std::string text;
        std::string folder;
        std::string textAfter;
    };
    // Separators and dots each become one underscore, while hyphens, underscores and non-ASCII
    // bytes survive. Text with nothing usable in it, or no text, falls back to "default", so the
    // folder name is not empty.
    const Case cases[] = {
        {"my-pack_2", "my-pack_2", "my-pack_2"},
        {"a.b/c:d\\e", "a_b_c_d_e", "a.b/c:d/e"},  // backslash converted in the caller's text too
        {" !?*<>|\"' ", "default", " !?*<>|\"' "},
        {"\xE4\xB8\xAD\xE6\x96\x87\xE5\x8C\x85", "\xE4\xB8\xAD\xE6\x96\x87\xE5\x8C\x85",
         "\xE4\xB8\xAD\xE6\x96\x87\xE5\x8C\x85"},  // "中文包" unchanged
        {"", "default", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(saveNamespaceFolderName(text), c.folder) << c.text;
        EXPECT_EQ(text, c.textAfter);
    }
}

}  // namespace
