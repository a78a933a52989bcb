// The notice overlays when text cannot be rendered: no font bytes at all,
// a talk drawing holding the canvas, and a script message far too long for
// any texture.
#include "NoticeWorld.h"

#include "SampleNotices.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace NoticeTest {
namespace {

TEST(SystemNoticeWithoutFont, LogsOnceAndStillDrawsTheBand)
{
    MenuWorld world(realNotices(false));
    MenuTest::MenuPack pack;  // no engine font, no pack font
    testing::internal::CaptureStderr();
    SystemNotice band(NoticeLayout::kSystemNoticeMode);
    band.push("a notice", 1000);
    const Picture picture = drawAlone(world.engine, band);
    band.push("another", 1000);
    band.draw();
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_EQ(countOf(log, "SystemNotice: resource and engine fonts are unavailable\n"), 1) << log;
    EXPECT_FALSE(band.hasFont());
    EXPECT_FALSE(band.textImage);
    EXPECT_TRUE(band.visible);
    // The default top border is opaque; the band is drawn with its own alpha.
    EXPECT_EQ(picture.rgb(band.x + 2, band.y), 0x9AA2AEu);
    EXPECT_EQ(picture.rgb(band.x + 2, band.y + band.h - 1), 0x525862u);
    EXPECT_NE(picture.rgb(band.x + 2, band.y + band.h / 2), 0u);
    EXPECT_FALSE(inkBounds(picture, {band.x, band.y + 1, band.w, band.h - 2},
                           picture.rgb(band.x + 2, band.y + band.h / 2)))
        << "no text";
}

TEST(SystemNoticeDuringTalk, TheTextAppearsOnceTheTalkDrawingEnds)
{
    MenuWorld world(realNotices());
    SystemNotice& band = *world.controller().systemNotice;
    ASSERT_TRUE(world.engine.beginDrawTalkCanvas(8, 8));
    band.push("<color=255,0,0>WWW", 1000);
    EXPECT_TRUE(band.visible);
    EXPECT_FALSE(band.textImage) << "the canvas is taken";
    band.draw();  // draws the band; the text is tried again and fails again
    EXPECT_FALSE(band.textImage);
    world.engine.endDrawTalk();

    const Picture picture = drawAlone(world.engine, band);
    EXPECT_TRUE(band.textImage);
    EXPECT_TRUE(inkBounds(picture, {band.x, band.y + 1, band.w, band.h - 2}, SampleGen::kSampleNoticeBand));
}

TEST(ScriptMessageSafety, AMessageTooTallForAnyTextureRendersOnce)
{
    MenuWorld world(realNotices(false));
    MenuTest::MenuPack pack;
    giveEngineFont(pack);
    // An area 100000 pixels high ending at row 400: room for 5555 lines.
    writeProfile(pack, NoticeLayout::kScriptMessagesMode,
                 {{"Left", "16"}, {"Top", "-99600"}, {"Width", "608"}, {"Height", "100000"}},
                 {{"Font", "18"}, {"LineGap", "0"}});
    world.recreateMenus();
    const std::shared_ptr<SystemNotice> log = world.controller().scriptMessages;
    ASSERT_EQ(log->areaY + log->areaHeight, 400);

    // A 1 MiB message of short lines, the last one wide.
    std::string message;
    while (message.size() < (1u << 20))
        message += "aaaaaaaa\n";
    const std::string last(20, 'W');
    message += last;

    std::vector<const void*> images;
    std::vector<MenuWorld::Frame> frames(5);
    frames.front().check = [&] { log->push(message, 100000); };
    for (MenuWorld::Frame& frame : frames) {
        const auto push = frame.check;
        frame.check = [&, push] {
            if (push)
                push();
            images.push_back(log->textImage.get());
        };
    }
    testing::internal::CaptureStderr();
    world.runFrames(std::move(frames));
    const std::string logged = testing::internal::GetCapturedStderr();

    // Cut once to what 16384 rows hold, then drawn from the same image.
    EXPECT_EQ(countOf(logged, "SystemNotice: text cut to 910 of 5555 lines to fit the largest texture\n"), 1)
        << logged;
    ASSERT_EQ(images.size(), 5u);
    EXPECT_NE(images.front(), nullptr);
    for (const void* image : images)
        EXPECT_EQ(image, images.front());
    int width = 0;
    int height = 0;
    ASSERT_TRUE(world.engine.getImageSize(log->textImage, width, height));
    EXPECT_EQ(height, 910 * 18);

    // The newest line stands on the area's bottom, the short ones above it.
    const Picture picture = drawAlone(world.engine, *log);
    const std::optional<Rect> newest = inkBounds(picture, {0, 400 - 18, 640, 18});
    const std::optional<Rect> above = inkBounds(picture, {0, 400 - 36, 640, 18});
    ASSERT_TRUE(newest);
    ASSERT_TRUE(above);
    EXPECT_GT(newest->w, 2 * above->w);
    EXPECT_FALSE(inkBounds(picture, {0, 400, 640, 80})) << "nothing below the area";
}

}  // namespace
}  // namespace NoticeTest
