// Choosing the text font: the list from "engine/font/fonts.ini" with its
// caps and refusals, loading a listed font, and the pack font, the engine
// font and the player's choice combined into primary and fallback bytes.
#include "engine/text/FontSelection.h"

#include "FontTestSupport.h"
#include "TempDir.h"

#include "platform/routing/RoutingState.h"

#include <SDL3_ttf/SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The tests build a small asset tree in a temporary folder and check how the font choice is read
// from it. The fixture points the collection root and the pack root into that tree and puts an
// engine font in place. Each test then writes the list and font files it needs and calls
// listAvailableFonts, loadListedFontData or loadSelectedFontData. The roots outlive a single test,
// so they are set before and cleared after each one.
const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontSelectionTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here keeps the test body from running, so the tests can rely on the
        // font library being up.
        ASSERT_TRUE(TTF_Init());
        File::setCollectionRoot((folder / "assets").string());
        // The pack folder lies inside the collection, so one temporary folder holds both the
        // engine's fonts and the pack's.
        File::setActivePackRoot((folder / "assets/pack").string());
        put("engine/font/font.ttf", FontTest::kLatinFont);
    }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so the roots are cleared while the
        // folder still exists and no later test inherits a path into it. TTF_Quit balances the
        // TTF_Init of SetUp.
        File::setActivePackRoot("");
        File::setCollectionRoot("");
        TTF_Quit();
    }

    // A font file of the collection, copied from an installed one.
    void put(const std::string& relative, const char* installed)
    {
        const std::vector<char> bytes = FontTest::fileBytes(installed);
        // The view is built with an explicit length because font bytes contain zeros, which would
        // cut a plain C string short.
        folder.writeFile("assets/" + relative, std::string_view(bytes.data(), bytes.size()));
    }
    void writeList(const std::string& text) { folder.writeFile("assets/engine/font/fonts.ini", text); }

    // Builds one section of the list. Index 0 with "bold" gives [Font0] and Id=bold, followed by
    // Name and File. The values go in unchecked, so a test can write empty or refused ones.
    static std::string entry(int index, const std::string& id, const std::string& name, const std::string& file)
    {
        const std::string section = "[Font" + std::to_string(index) + "]\n";
        return section + "Id=" + id + "\nName=" + name + "\nFile=" + file + "\n";
    }

    static std::vector<std::string> idsOf(const std::vector<FontListEntry>& fonts)
    {
        std::vector<std::string> ids;
        for (const FontListEntry& font : fonts)
            ids.push_back(font.id);
        return ids;
    }

    TestSupport::TempDir folder;
};

TEST_F(FontSelectionTest, TheListStartsWithTheDefaultAndHoldsAtMost64More)
{
    const std::vector<FontListEntry> alone = listAvailableFonts();  // no fonts.ini
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].id, "default");
    EXPECT_EQ(alone[0].name, "默认字体");
    EXPECT_EQ(alone[0].file, "");

    std::string many;
    for (int i = 0; i < 100; ++i)
        many += entry(i, "font" + std::to_string(i), "Font", "font/f.ttf");
    // The same 100 sections follow each count. A count of 100 is cut to 64, which with the default
    // makes 65; 0 and -3 leave the default alone although the sections are there.
    for (const char* count : {"100", "0", "-3"}) {
        SCOPED_TRACE(count);
        writeList(std::string("[Fonts]\nCount=") + count + "\n" + many);
        const std::size_t expected = std::string(count) == "100" ? 65u : 1u;
        EXPECT_EQ(listAvailableFonts().size(), expected);
    }
}

TEST_F(FontSelectionTest, EntriesThatCouldReachOutOfTheEngineFolderOrRepeatAreSkipped)
{
    // Rows are meant to fail for one reason each: a path with "..", a leading slash, a drive or a
    // backslash, an empty field, or an id already taken, "default" included. Just the first "good"
    // row passes, and its subfolder shows that plain nesting is allowed.
    const struct {
        const char* id;
        const char* name;
        const char* file;
    } entries[] = {
        {"up", "Up", "../font.ttf"},         {"inner", "Inner", "font/../../x.ttf"},
        {"rooted", "Rooted", "/font.ttf"},   {"drive", "Drive", "c:font.ttf"},
        {"back", "Back", "font\\x.ttf"},     {"nofile", "No file", ""},
        {"noname", "", "font/x.ttf"},        {"", "No id", "font/x.ttf"},
        {"default", "Again", "font/x.ttf"},  {"good", "Good", "font/sub/good.ttf"},
        {"good", "Second good", "font/y.ttf"},
    };
    // The count comes from the table, so a row added later is read too and not passed over.
    std::string list = "[Fonts]\nCount=" + std::to_string(std::size(entries)) + "\n";
    int index = 0;
    for (const auto& e : entries)
        list += entry(index++, e.id, e.name, e.file);
    writeList(list);

    const std::vector<FontListEntry> fonts = listAvailableFonts();
    // Comparing the whole id list checks the order as well, with the default in front, and a
    // failure prints the id that slipped through.
    EXPECT_EQ(idsOf(fonts), (std::vector<std::string>{"default", "good"}));
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[1].name, "Good");  // the first with the id wins
    EXPECT_EQ(fonts[1].file, "font/sub/good.ttf");
}

TEST_F(FontSelectionTest, AListedFontLoadsOnlyWhenItIsAFont)
{
    // The list's File value is relative to the engine folder: "font/sub/good.ttf" is the file put
    // at engine/font/sub/good.ttf.
    put("engine/font/sub/good.ttf", kBoldFont);
    folder.writeFile("assets/engine/font/bad.ttf", "not a font at all");
    folder.writeFile("assets/engine/font/empty.ttf", "");
    writeList("[Fonts]\nCount=4\n" + entry(0, "good", "Good", "font/sub/good.ttf") +
              entry(1, "bad", "Bad", "font/bad.ttf") + entry(2, "empty", "Empty", "font/empty.ttf") +
              entry(3, "missing", "Missing", "font/missing.ttf"));

    FileBuffer bytes;
    std::int32_t size = -1;
    ASSERT_TRUE(loadListedFontData("good", bytes, size));
    EXPECT_EQ(size, static_cast<std::int32_t>(FontTest::fileBytes(kBoldFont).size()));
    // The buffer and size still hold the good font when the loop begins, so the first failure has
    // to clear both. The default is in the list but names no file, so it is refused here too.
    for (const char* id : {"bad", "empty", "missing", "unknown", "default"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(loadListedFontData(id, bytes, size));
        EXPECT_FALSE(bytes);
        EXPECT_EQ(size, 0);
    }
}

TEST_F(FontSelectionTest, PackFontEngineFontAndTheChoiceMakePrimaryAndFallback)
{
    put("engine/font/bold.ttf", kBoldFont);
    writeList("[Fonts]\nCount=1\n" + entry(0, "bold", "Bold", "font/bold.ttf"));
    // Sizes tell the cases below which font was chosen. That works as long as the engine font, the
    // bold font and the pack font differ in length.
    const std::int32_t engineSize = static_cast<std::int32_t>(FontTest::fileBytes(FontTest::kLatinFont).size());
    const std::int32_t boldSize = static_cast<std::int32_t>(FontTest::fileBytes(kBoldFont).size());
    // These 15 bytes are no font, yet the case where the pack font wins expects them as primary,
    // so pack bytes are handed on without being tried as a font.
    const std::string packFont = "pack font bytes";
    const std::int32_t packSize = static_cast<std::int32_t>(packFont.size());
    const std::string unavailable = "Font: selected font gone is unavailable; using the original font\n";

    const struct {
        const char* name;
        const char* id;
        bool usePackFont;
        const char* packFontContent;  // null: the pack brings none
        std::int32_t primarySize;
        std::int32_t fallbackSize;
        bool logsUnavailable;
    } cases[] = {
        {"default choice", "default", false, nullptr, engineSize, 0, false},
        {"listed choice", "bold", false, nullptr, boldSize, engineSize, false},
        {"unavailable choice", "gone", false, nullptr, engineSize, 0, true},
        {"pack font wins", "bold", true, packFont.c_str(), packSize, 0, false},
        {"pack font not used", "bold", false, packFont.c_str(), boldSize, engineSize, false},
        {"empty pack font keeps the choice out", "bold", true, "", engineSize, 0, false},
        {"no pack font", "bold", true, nullptr, boldSize, engineSize, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case wrote. A null content then leaves no file, while an empty
        // string writes a file of no bytes; the two give different results when the pack font is
        // in use.
        std::filesystem::remove(folder / "assets/pack/font/font.ttf");
        if (c.packFontContent)
            folder.writeFile("assets/pack/font/font.ttf", c.packFontContent);
        CaptureStderr();
        const SelectedFontData selected = loadSelectedFontData(c.id, c.usePackFont);
        const std::string logged = GetCapturedStderr();
        EXPECT_EQ(selected.primarySize, c.primarySize);
        // Buffer and size must agree: a size of 0 goes with an empty buffer, so callers may test
        // either.
        EXPECT_EQ(bool(selected.primary), c.primarySize > 0);
        EXPECT_EQ(selected.fallbackSize, c.fallbackSize);
        EXPECT_EQ(bool(selected.fallback), c.fallbackSize > 0);
        // Checked both ways: the message must appear for the unavailable choice and must be absent
        // in the other cases.
        EXPECT_EQ(logged.find("]:" + unavailable) != std::string::npos, c.logsUnavailable) << logged;
    }

    // Without the engine font the primary is empty.
    std::filesystem::remove(folder / "assets/engine/font/font.ttf");
    // The default choice has nothing else to turn to, so the result is empty and the caller has to
    // cope with having no font.
    const SelectedFontData none = loadSelectedFontData("default", false);
    EXPECT_FALSE(none.primary);
    EXPECT_EQ(none.primarySize, 0);
}

}  // namespace
