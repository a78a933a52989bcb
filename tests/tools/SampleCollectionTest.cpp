/*
 * Checks the sample collection on disk, mostly by writing it into a temporary folder and comparing
 * the files with the generator's own text functions. One test covers the single pack, one the pair
 * of packs and how their manifests differ, and one the error for a font that does not exist. The
 * last test writes nothing and looks at the collection found by sampleAssetsRoot().
 */
#include "Headless.h"
#include "SampleCollection.h"
#include "SampleSaves.h"
#include "TempDir.h"
#include "save/versions/SaveVersionRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(SampleCollection, WritesEveryFileOfTheCollection)
{
    TestSupport::TempDir dir;
    const SampleGen::Result r = SampleGen::writeSampleCollection(dir.path() / "assets");
    ASSERT_TRUE(r.ok) << r.error;

    EXPECT_EQ(dir.readFile("assets/resources.ini"), SampleGen::resourcesIniText());
    EXPECT_EQ(dir.readFile("assets/common/version.ini"), SampleGen::commonVersionIniText());
    EXPECT_EQ(dir.readFile("assets/sample/game_profile.ini"), SampleGen::sampleGameProfileText());
    EXPECT_EQ(dir.readFile("assets/sample/ini/save/traps.ini"), SampleGen::sampleTrapsIniText());
    EXPECT_EQ(dir.readFile("assets/sample/ini/save/game.ini"), SampleGen::sampleBaseGameIniText());
    // The engine font is a real TrueType file (version tag 0x00010000).
    const std::string font = dir.readFile("assets/engine/font/font.ttf");
    ASSERT_GT(font.size(), 1000u);
    // The length 4 is needed because the tag starts with a zero byte; without it the expected
    // string would end there and be empty.
    EXPECT_EQ(font.substr(0, 4), std::string("\0\1\0\0", 4));
}

TEST(SampleCollection, TheTwoPackCollectionAddsTheDuelUnderItsOwnManifest)
{
    TestSupport::TempDir dir;
    const SampleGen::Result r = SampleGen::writeTwoPackSampleCollection(dir.path() / "assets");
    ASSERT_TRUE(r.ok) << r.error;

    const std::string duel = dir.readFile("assets/duel/game_profile.ini");
    EXPECT_EQ(duel, SampleGen::duelGameProfileText());
    for (const char* line : {"Id=veskara-duel\r\n", "Name=Veskara Duel\r\n", "Version=0.9.0\r\n",
                             "Namespace=veskara-duel\r\n", "Cover=cover.png\r\n",
                             "DescriptionFile=description.txt\r\n"})
        EXPECT_NE(duel.find(line), std::string::npos) << line;
    // The sample's id may appear nowhere in this manifest, or the two packs would share part of
    // their identity.
    EXPECT_EQ(duel.find("veskara-sample"), std::string::npos);
    // Each pack's own version meets its save minimum, so a new game can start.
    const auto value = [](const std::string& text, const std::string& key) {
        // Takes the first match anywhere in the text, even at the end of a longer key, so
        // "Version=" has to occur before "MinimumCompatibleResourceVersion=".
        const std::size_t at = text.find(key + "=");
        // The value runs up to the carriage return. For "Version=0.9.0\r" at position 0 it starts
        // at 8, the return is at 13, and 13 - 0 - 7 - 1 leaves 5 characters, "0.9.0".
        return at == std::string::npos ? std::string() : text.substr(at + key.size() + 1, text.find('\r', at) - at - key.size() - 1);
    };
    for (const std::string& profile : {duel, SampleGen::sampleGameProfileText()}) {
        std::string message;
        EXPECT_TRUE(checkSaveResourceVersion("", value(profile, "Version"),
                                             value(profile, "MinimumCompatibleResourceVersion"), true, message))
            << message;
    }
    // The sample's content comes along; each pack has its own cover and text.
    EXPECT_EQ(dir.readFile("assets/duel/ini/save/traps.ini"), SampleGen::sampleTrapsIniText());
    for (const char* pack : {"sample", "duel"}) {
        SCOPED_TRACE(pack);
        const std::string cover = dir.readFile(std::string("assets/") + pack + "/cover.png");
        // More than the eight bytes of a PNG signature must be there, which also keeps the substr
        // below within the string. The letters "PNG" follow the signature's first byte, hence
        // index 1.
        ASSERT_GT(cover.size(), 8u);
        EXPECT_EQ(cover.substr(1, 3), "PNG");
        EXPECT_FALSE(dir.readFile(std::string("assets/") + pack + "/description.txt").empty());
    }
    EXPECT_NE(dir.readFile("assets/sample/cover.png"), dir.readFile("assets/duel/cover.png"));
}

TEST(SampleCollection, ReportsAMissingFont)
{
    TestSupport::TempDir dir;
    // The second argument replaces the default font; the error has to name the file that could not
    // be used.
    const SampleGen::Result r = SampleGen::writeSampleCollection(dir.path(), dir.path() / "no-such-font.ttf");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("no-such-font.ttf"), std::string::npos);
}

TEST(SampleCollection, TheBuildWritesItBesideThePrograms)
{
    const fs::path root = TestSupport::sampleAssetsRoot();
    // Stops here on an empty root, since the paths below would otherwise be looked up relative to
    // the working directory.
    ASSERT_FALSE(root.empty());
    EXPECT_TRUE(fs::is_regular_file(root / "resources.ini"));
    EXPECT_TRUE(fs::is_regular_file(root / SampleGen::kSamplePackFolder / "game_profile.ini"));
    EXPECT_TRUE(fs::is_regular_file(root / SampleGen::kDuelPackFolder / "game_profile.ini"));
}

}  // namespace
