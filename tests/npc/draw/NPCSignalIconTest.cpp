// The signal icon over a character's head: how each signal type moves it,
// which file a signal index loads, and when the icon is looked up again.
#include "DrawFixture.h"

#include "SpriteFileWriter.h"
#include "TempDir.h"

#include "engine/image/ImageEncoding.h"
#include "npc/core/NPCKinds.h"
#include "platform/routing/RoutingState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace NpcSignalIconTest {

// These tests write small image files into a temporary pack, set the signal fields on the
// fixture's character and check the result in one of two ways. Either they ask the character for
// its icon frame and tell files apart by width, or they draw the scene and look for this exact
// red. The character keeps its loaded icon between calls, so a rewritten file shows up only after
// the signal index changes.
constexpr std::uint32_t kIconRed = 0xFFFF0000u;

class SignalIconFixture : public NpcDrawTest::DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        // The active pack root is set through a static call, so it outlives the fixture unless
        // TearDown clears it.
        File::setActivePackRoot((root.path() / "pack").string());
        npc->Kind = NPCKind::Plain;  // no life bar near the icon
        npc->IsSignalShow = true;
        npc->SignalIndex = 1;
    }
    void TearDown() override
    {
        // The icon's images go first, before the base fixture's own teardown runs.
        releaseIcon();
        File::setActivePackRoot("");
        DrawFixture::TearDown();
    }
    // Empties each frame's image before dropping the icon, so the images go even if another
    // pointer still holds the icon. It leaves signalIconLoaded and signalIconIndex alone, so a
    // test that wants a new lookup must also change the index.
    void releaseIcon()
    {
        if (npc->signalIcon)
            for (IMPFrame& frame : npc->signalIcon->frames)
                frame.image.reset();
        npc->signalIcon.reset();
    }

    // A red PNG of the given size in the pack.
    void writePng(const std::string& path, int width, int height)
    {
        const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), kIconRed);
        // Four bytes per pixel: a 6 x 4 icon has 24 pixels and needs 96 bytes.
        std::vector<std::uint8_t> bytes(pixels.size() * 4);
        std::memcpy(bytes.data(), pixels.data(), bytes.size());
        std::vector<std::uint8_t> png;
        // A failed ASSERT leaves only this helper: the file is not written, and the calling test
        // carries on.
        ASSERT_GT(encodePngFromPixels(bytes.data(), width, height, png), 0);
        writePack(path, std::string(png.begin(), png.end()));
    }
    void writeMpc(const std::string& path, int width, int height)
    {
        const SpriteFixtures::Bytes bytes = SpriteFixtures::encodeMpc({SpriteFixtures::makeMpcFrame(width, height, 1)}).bytes;
        writePack(path, std::string(bytes.begin(), bytes.end()));
    }
    void writePack(const std::string& path, const std::string& bytes) { root.writeFile("pack/" + path, bytes); }

    // The width of the icon the character shows for its signal index now.
    int iconWidth()
    {
        int width = 0;
        int height = 0;
        const Image frame = npc->signalIconFrame();
        // Width 0 stands for no icon: either the frame is null or its size could not be read.
        return frame && engine.getImageSize(frame, width, height) ? width : 0;
    }

    // The first row of the icon's middle column, or -1 when it is not drawn.
    int iconTop(std::uint64_t time)
    {
        npc->setTime(time);
        const std::vector<std::uint32_t> pixels = drawn();
        // The scan stops 20 rows above the anchor, the height of the body offset. With the anchor
        // at 100 it reads rows 0 to 79, enough for the lowest expected top, 71.
        for (int y = 0; y < NpcDrawTest::kView.y - 20; ++y)
            if (at(pixels, NpcDrawTest::kView.x, y) == kIconRed)
                return y;
        return -1;
    }

    // A member of the fixture, so the folder is still there while TearDown runs.
    TestSupport::TempDir root;
};

TEST_F(SignalIconFixture, TypeT1BlinksT0BobsOthersStandStill)
{
    writePng("asf/signal/1.png", 6, 4);
    // Anchor (100, 100), body offset 20, icon 4 high: top = 100 - 20 - 4 - 8.
    constexpr int kTop = 68;
    struct Case {
        const char* type;
        std::uint64_t time;
        int top;
    };
    // For T0 the angle is time / 120 in radians: 10370 / 120 = 86.42, whose sine is close to -1,
    // so the icon rises 3 rows. Mixed upper and lower case shows that the letter's case does not
    // matter.
    const std::vector<Case> cases = {
        {"T1", 10000, -1},         // 10000 / 400 is odd
        {"T1", 10400, kTop},       // even
        {"t1", 10799, kTop},       //
        {"t1", 10800, -1},         //
        {"t0", 10000, kTop + 3},   // sin(83.3) x 3 = 2.99
        {"t0", 10370, kTop - 3},   // -2.999
        {"T0", 10550, kTop},       // -0.14 rounds to 0
        {"t2", 10000, kTop},
        {"", 10370, kTop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.time));
        npc->SignalType = c.type;
        EXPECT_EQ(iconTop(c.time), c.top);
    }
    // Centred on the anchor: 6 wide from x = 97.
    npc->SignalType.clear();
    const std::vector<std::uint32_t> pixels = drawn();
    EXPECT_EQ(at(pixels, 97, kTop), kIconRed);
    EXPECT_EQ(at(pixels, 102, kTop), kIconRed);
    EXPECT_EQ(at(pixels, 96, kTop), NpcDrawTest::kGrey);
    EXPECT_EQ(at(pixels, 103, kTop), NpcDrawTest::kGrey);
}

TEST_F(SignalIconFixture, NoIconWhenHiddenOffDyingOrWithoutIndex)
{
    writePng("asf/signal/1.png", 6, 4);
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"not shown", [&] { npc->IsSignalShow = false; }},
        {"index 0", [&] { npc->SignalIndex = 0; }},
        {"dying", [&] { showKind(NpcDrawTest::Act::Death); }},
        {"hidden", [&] { showKind(NpcDrawTest::Act::Hide); }},
    };
    // Each round first restores a visible icon and checks it, so the -1 afterwards can come only
    // from that round's single change.
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        npc->IsSignalShow = true;
        npc->SignalIndex = 1;
        showKind(NpcDrawTest::Act::Stand);
        EXPECT_EQ(iconTop(10400), 68);
        change();
        EXPECT_EQ(iconTop(10400), -1);
    }
}

TEST_F(SignalIconFixture, IndexLoadsFromTheTableOrUnderTheSignalFolder)
{
    // Told apart by width: PNG 6, ASF 4, MPC 8.
    writeMpc("asf/signal/2.mpc", 8, 5);
    TestSupport::writeCountedAsf(root, "pack/asf/signal/3.asf", 1);
    writeMpc("asf/signal/3.mpc", 8, 5);
    writePng("asf/signal/4.png", 6, 4);
    TestSupport::writeCountedAsf(root, "pack/asf/signal/4.asf", 1);
    writeMpc("asf/signal/4.mpc", 8, 5);
    writePng("asf/signal/mark.png", 6, 4);
    TestSupport::writeCountedAsf(root, "pack/asf/signal/6.asf", 1);
    writeMpc("icons/seven.mpc", 8, 5);
    writePng("../x.png", 6, 4);  // beside the pack's folder: what "..\x" would reach
    TestSupport::writeCountedAsf(root, "pack/asf/signal/9.asf", 1);
    // A named entry wins over the numbered file: 6 gives mark.png (6 wide), not 6.asf (4). An
    // entry with a folder is taken from the pack root, as with 7. The "..\x" entries do not load
    // x.png: 9 falls back to its own 9.asf, while 8 has no numbered file and gives 0.
    writePack("ini/ui/tips/SignalFile.ini",
              "[SignalIcon]\n6=mark\n7=icons/seven\n8=..\\x\n9=..\\x\n10=\n");
    struct Case {
        std::int32_t index;
        int width;
    };
    // Indexes 2 to 5 have no entry and show the order of formats: PNG before ASF before MPC. Index
    // 4 has all three and gives 6, index 3 gives 4, and index 5 has no file.
    for (const Case& c : std::vector<Case>{{2, 8}, {3, 4}, {4, 6}, {5, 0}, {6, 6}, {7, 8}, {8, 0}, {9, 4}, {10, 0}}) {
        SCOPED_TRACE(c.index);
        releaseIcon();
        npc->SignalIndex = c.index;
        EXPECT_EQ(iconWidth(), c.width);
    }
}

TEST_F(SignalIconFixture, IconIsLookedUpAgainOnlyWhenTheIndexChanges)
{
    writePng("asf/signal/5.png", 6, 4);
    writeMpc("asf/signal/2.mpc", 8, 5);
    npc->SignalIndex = 5;
    EXPECT_EQ(iconWidth(), 6);
    const IMPImagePtr first = npc->signalIcon;
    // The new width of 10 would reveal a second read of the file; the result stays 6 while the
    // index stays 5.
    writePng("asf/signal/5.png", 10, 4);
    EXPECT_EQ(iconWidth(), 6);
    EXPECT_EQ(npc->signalIcon, first);
    npc->SignalIndex = 2;
    EXPECT_EQ(iconWidth(), 8);
    // Only the latest index is remembered, so coming back to 5 reads the file again and finds the
    // new width.
    npc->SignalIndex = 5;
    EXPECT_EQ(iconWidth(), 10);

    // A missing icon is remembered as missing too.
    npc->SignalIndex = 11;
    EXPECT_EQ(iconWidth(), 0);
    // This flag means the lookup was done, not that an icon was found.
    EXPECT_TRUE(npc->signalIconLoaded);
    EXPECT_EQ(npc->signalIconIndex, 11);
}

}  // namespace NpcSignalIconTest
