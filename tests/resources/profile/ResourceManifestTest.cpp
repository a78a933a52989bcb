/*
 * Feeds manifest text to ResourceManifest through an in-memory reader and checks the filled
 * profile together with what reaches stderr. A reader that yields no bytes, or no reader at all,
 * must give false, one known log line and an unchanged profile. The last test takes the sample
 * pack's manifest from disk and passes its bytes through the same reader, so real pack data meets
 * the same parser.
 */
#include "platform/ini/IniDocument.h"
#include "resources/profile/ResourceManifest.h"

#include "Headless.h"
#include "SampleCollection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

// A file layer in memory: resource path -> bytes.
ResourceFileReader readerOver(const std::map<std::string, std::string>& files)
{
    // Captures the map by value, because callers pass a temporary that is gone before the reader
    // runs. A path not in the map reads as an empty string, just like an empty file.
    return [files](const std::string& path) {
        const auto found = files.find(path);
        return found == files.end() ? std::string() : found->second;
    };
}

TEST(ResourceManifest, ParsesTheFileTheReaderFinds)
{
    GameProfile p;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ResourceManifest(p, "pack/game_profile.ini",
                                 readerOver({{"pack/game_profile.ini", "[Game]\nId=pack\nType=2\n"}})));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(p.id, "pack");
    EXPECT_EQ(p.damageProfile(), 3);
}

TEST(ResourceManifest, AnUnreadableManifestIsLoggedAndLeavesTheProfileUntouched)
{
    const struct {
        const char* label;
        ResourceFileReader reader;
    } cases[] = {
        {"missing", readerOver({})},
        {"empty", readerOver({{"game_profile.ini", ""}})},
        {"no reader", ResourceFileReader()},
    };
    for (const auto& c : cases) {
        // Starts from a filled profile, with the id VESK2 and two startup videos, so that a reset
        // or a partial write on failure would show.
        GameProfile p = GameProfile::builtInDefault("");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ResourceManifest(p, "game_profile.ini", c.reader)) << c.label;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("ResourceManifest: can not open game_profile.ini\n"), std::string::npos)
            << c.label << ": " << log;
        EXPECT_EQ(p.id, "VESK2") << c.label;
        EXPECT_EQ(p.startupVideos.size(), 2u) << c.label;
    }
}

TEST(ResourceManifest, TheSamplePacksManifestParsesWithoutDiagnostics)
{
    const std::filesystem::path file = TestSupport::sampleAssetsRoot() / SampleGen::kSamplePackFolder / "game_profile.ini";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    EXPECT_EQ(IniDocument(bytes).parseResult, 0);
    GameProfile p;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(ResourceManifest(p, "game_profile.ini", readerOver({{"game_profile.ini", bytes}})));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(p.id, SampleGen::kSamplePackId);
    EXPECT_EQ(p.name, SampleGen::kSamplePackName);
    EXPECT_TRUE(p.hasGameType);
    EXPECT_TRUE(p.isStandaloneKnownGame());
    EXPECT_FALSE(p.saveNamespace.empty());
    EXPECT_TRUE(p.invalidFrameRatioKeys.empty());
}

}  // namespace
