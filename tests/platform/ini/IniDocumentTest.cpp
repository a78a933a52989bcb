/*
 * Checks the read-only document, which parses a whole buffer once and then answers lookups from a
 * sorted map of sections and keys. The tests construct it from a pointer with a length, or from a
 * string, and read parseResult, the public map and the typed getters. A refused buffer leaves the
 * map empty, so lookups fall back to their defaults, whereas a bad line costs only that line. Two
 * tests also follow the lifetime of the text that the stored names and values refer to, and the
 * rules for numbers.
 */
#include "platform/ini/IniDocument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace {

TEST(IniDocument, RefusesMissingEmptyOrNulBuffers)
{
    // The length is passed explicitly, so the document sees the NUL at index 5 and the bytes
    // behind it. Unlike INIReader::fromText, it refuses the buffer instead of ending the text
    // there.
    const char withNul[10] = {'[', 's', ']', '\n', 'k', '\0', '=', 'v', '\n', 'x'};
    const IniDocument nulInside(withNul, sizeof withNul);
    // Far into a long text, after many good lines.
    std::string longText;
    while (longText.size() < 100000)
        longText += "[s]\nk=" + std::to_string(longText.size()) + "\n";
    // Overwrites the last digit but one of the final value. The thousands of good lines before it
    // must not be kept either, so the check has to cover the whole buffer.
    longText[longText.size() - 3] = '\0';
    const IniDocument nulLate(longText);
    const IniDocument empty("", 0);
    // The length claims five bytes, so the null pointer itself must be noticed before anything is
    // read.
    const IniDocument null(nullptr, 5);
    for (const IniDocument* document : {&nulInside, &nulLate, &empty, &null}) {
        EXPECT_EQ(document->parseResult, -1);
        EXPECT_TRUE(document->sections.empty());
        EXPECT_EQ(document->get("s", "k", "dflt"), "dflt");
        EXPECT_FALSE(document->hasValue("s", "k"));
        EXPECT_EQ(document->getInteger("s", "k", 42), 42);
        EXPECT_TRUE(document->getBoolean("s", "k", true));
    }
}

TEST(IniDocument, LookupsIgnoreCaseAndLastKeyWins)
{
    // Package appears twice with another section between, so its parts must be merged under one
    // name. Format and format are the same key, and Y, the later value, wins.
    const IniDocument document(std::string_view("top=1\n"
                                                "[Package]\nFormat=X\nformat=Y\n"
                                                "[Other]\nformat=Z\n"
                                                "[PACKAGE]\nName=Hero Pack\nEmpty=\n"));
    EXPECT_EQ(document.parseResult, 0);
    EXPECT_EQ(document.get("package", "FORMAT", ""), "Y");
    EXPECT_EQ(document.get("pAcKaGe", "name", ""), "Hero Pack");
    EXPECT_EQ(document.get("other", "format", ""), "Z");
    EXPECT_EQ(document.get("", "TOP", ""), "1");
    EXPECT_TRUE(document.hasValue("Package", "Empty"));
    EXPECT_EQ(document.get("package", "empty", "dflt"), "");
    EXPECT_FALSE(document.hasValue("package", "missing"));
    EXPECT_FALSE(document.hasValue("missing", "format"));
    EXPECT_EQ(document.get("missing", "format", "dflt"), "dflt");

    // Stored names are lower case; values keep their bytes.
    ASSERT_EQ(document.sections.size(), 3u);
    // The map is sorted and the empty name precedes the others, so the section for keys before any
    // header comes first.
    EXPECT_EQ(document.sections.begin()->first, "");
    // Four lines belong to package but leave three keys: format, name and empty.
    EXPECT_EQ(document.sections.at("package").size(), 3u);
    EXPECT_EQ(document.sections.at("package").at("name"), "Hero Pack");
}

// The document reads its names and values from a copy of the caller's bytes:
// the caller's buffer is left as it was (keys not lower-cased in it), and
// may change or go while the document and its copies still read the text.
TEST(IniDocument, KeepsItsTextApartFromTheCallersBuffer)
{
    const std::string original = "[Hero]\nName = Arin ; title\nLEVEL=7\r\nName=Arin the Bold\n";
    std::string buffer = original;
    // Held by pointer so that the document can be destroyed in the middle of the test while its
    // copy lives on.
    auto document = std::make_unique<IniDocument>(buffer);
    EXPECT_EQ(buffer, original);
    // First overwrites the bytes, then gives the memory back. A document that still pointed into
    // this buffer would read x characters or freed memory.
    buffer.assign(buffer.size(), 'x');
    buffer.clear();
    buffer.shrink_to_fit();
    // The copy has to be made before the reset and must keep the text alive by itself, since its
    // lookups run after the first document is gone.
    const IniDocument copy = *document;
    document.reset();
    EXPECT_EQ(copy.parseResult, 0);
    EXPECT_EQ(copy.get("hero", "name", ""), "Arin the Bold");
    EXPECT_EQ(copy.getInteger("HERO", "Level", 0), 7);
    ASSERT_EQ(copy.sections.at("hero").size(), 2u);
    // Sorted by lowered name, level comes before name, although Name was read first.
    EXPECT_EQ(copy.sections.at("hero").begin()->first, "level");
}

TEST(IniDocument, KeepsGoodLinesAndReportsFirstBadLine)
{
    const IniDocument document(std::string_view("[a]\nx=1\ny=2\nnot a pair\nz=3\nagain bad\n"));
    EXPECT_EQ(document.parseResult, 4);
    EXPECT_EQ(document.get("a", "x", ""), "1");
    EXPECT_EQ(document.get("a", "z", ""), "3");
}

TEST(IniDocument, IntegerValuesFollowCRules)
{
    constexpr std::int64_t fallback = -99;
    // The sign comes before the base prefix, so -0x10 is -16. Values outside the signed 64-bit
    // range give the default and do not wrap: 0x8000000000000000 is 2 to the power 63, one above
    // the maximum. An empty value and a lone minus contain no number and give the default too.
    const struct {
        const char* text;
        std::int64_t expected;
    } cases[] = {
        {"0x10", 16},
        {"0XfF", 255},
        {"-0x10", -16},
        {"010", 8},
        {"08", 0},
        {"0x", 0},
        {"12 files", 12},
        {"-7", -7},
        {"+5", 5},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", fallback},
        {"-9223372036854775809", fallback},
        {"0x8000000000000000", fallback},
        {"none", fallback},
        {"-", fallback},
        {"", fallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // There is no header, so the key belongs to the section with the empty name, and no
        // newline, so the last line must count without one.
        const IniDocument document(std::string("Count=") + c.text);
        EXPECT_EQ(document.getInteger("", "count", fallback), c.expected);
    }
    const IniDocument blanks(std::string_view("[s]\nk=1"));
    EXPECT_EQ(blanks.getInteger("s", "absent", fallback), fallback);
}

TEST(IniDocument, BooleanWords)
{
    // Keys e, f and h hold no known word and return the default they are asked with. The word
    // truely shows that a matching beginning is not enough.
    const IniDocument document(std::string_view("a=YES\nb=Off\nc=1\nd=false\ne=2\nf=\ng=On\nh=truely"));
    EXPECT_TRUE(document.getBoolean("", "a", false));
    EXPECT_FALSE(document.getBoolean("", "b", true));
    EXPECT_TRUE(document.getBoolean("", "c", false));
    EXPECT_FALSE(document.getBoolean("", "d", true));
    EXPECT_TRUE(document.getBoolean("", "e", true));
    EXPECT_FALSE(document.getBoolean("", "e", false));
    EXPECT_TRUE(document.getBoolean("", "f", true));
    EXPECT_TRUE(document.getBoolean("", "g", false));
    EXPECT_FALSE(document.getBoolean("", "h", false));
    EXPECT_TRUE(document.getBoolean("", "absent", true));
}

}  // namespace
