// The slot picture: a 260 x 200 PNG of the current view in "save/shot/",
// only for slots 1 to 10, and the old picture kept when none can be made.
#include "SaveCommitFixture.h"

#include "platform/files/writing/AtomicReplace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace SaveTest;

// The width and height of a PNG's header, or {0, 0}.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::string& bytes)
{
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    const auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

TEST_F(SaveCommitTest, TheThumbnailIsAPngOfTwoHundredAndSixtyByTwoHundred)
{
    const std::string log = capturedLog([&] { manager->saveThumbnail(3); });
    ASSERT_TRUE(saveExists("shot/rpg3.png"));
    EXPECT_EQ(pngSize(readSave("shot/rpg3.png")), (std::pair<std::uint32_t, std::uint32_t>{260, 200}));
    EXPECT_NE(log.find("Save timing: slot=3 phase=thumbnail"), std::string::npos) << log;

    manager->saveThumbnail(10);
    EXPECT_EQ(pngSize(readSave("shot/rpg_auto.png")), (std::pair<std::uint32_t, std::uint32_t>{260, 200}));
}

TEST_F(SaveCommitTest, SlotsWithoutAFolderGetNoThumbnail)
{
    for (const std::int32_t slot : {0, 11, -1})
        manager->saveThumbnail(slot);
    EXPECT_FALSE(std::filesystem::exists(savePath("shot")));
}

TEST_F(SaveCommitTest, AThumbnailThatCannotBeDrawnOrWrittenKeepsTheOldOne)
{
    writeSave("shot/rpg5.png", "old picture");
    // Another drawing already holds the capture.
    ASSERT_TRUE(engine.beginScreenCapture());
    manager->saveThumbnail(5);
    engine.endScreenCapture();
    EXPECT_EQ(readSave("shot/rpg5.png"), "old picture");

    // The new picture never replaces the old one when its write fails.
    setAtomicReplaceHookForTesting([] { return false; });
    capturedLog([&] { manager->saveThumbnail(5); });
    setAtomicReplaceHookForTesting({});
    EXPECT_EQ(readSave("shot/rpg5.png"), "old picture");
    EXPECT_EQ(contentsOf(savePath("shot")).size(), 1u) << "no temporary file stays behind";

    manager->saveThumbnail(5);
    EXPECT_EQ(pngSize(readSave("shot/rpg5.png")), (std::pair<std::uint32_t, std::uint32_t>{260, 200}));
}

}  // namespace
