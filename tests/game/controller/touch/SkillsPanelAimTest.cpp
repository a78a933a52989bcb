/*
 * Checks what the skills panel draws in the world while a finger drags: an aiming arrow for a
 * skill button, a half-transparent jumping figure for the jump button. Each test makes the world,
 * puts sprites or ini files in place, and only then adds the panel. Scripted frames move the
 * finger, and pixels around the player's point and the finger are compared with the expected
 * colours or the bare backdrop. The jump cases also depend on the test clock and on the world
 * view's canvasCurrent flag.
 */
#include "TouchPanelFixture.h"

#include "SampleSprites.h"

#include "engine/sprites/IMPImageTextures.h"
#include "npc/records/NPCActionResource.h"
#include "player/core/Player.h"
#include "ui/components/buttons/DragRoundButton.h"

#include <string>

namespace TouchPanelTest {
namespace {

class SkillsPanelAimTest : public TouchPanelFixture {
protected:
    static constexpr const char* kJumpSprite = "mpc/character/jump.mpc";

    // The player jumps with the sample pack's jump sprite (32 x 32 figures
    // in 0x40A040, anchored 16 right and 47 down of their corner: the figure
    // stands on its tile's centre, 16 above the anchor).
    void giveThePlayerTheSampleJump()
    {
        // Only the jump sprite is copied from the sample set, and it must be written before
        // loadImage asks for it below.
        for (const SampleGen::SampleFile& file : SampleGen::sampleSprites())
            if (file.path == kJumpSprite)
                pack.folder.writeFile("pack/" + file.path, std::string(file.bytes.begin(), file.bytes.end()));
        jumpSprite = BaseComponent::loadImage(kJumpSprite);
        ASSERT_NE(jumpSprite, nullptr);
        // The player has to exist already, so makeWorld comes before this helper.
        world->player->actionResources[ActionResourceIndex::Jump].image = jumpSprite;
    }

    // Where the jump figure's body has its middle: 31 above the anchor.
    static constexpr int kBodyAbove = 31;

    // The jump figure drawn at half alpha over the backdrop, read back at
    // its body's middle.
    static bool isHalfJumpFigure(std::uint32_t pixel)
    {
        // Half of 0x40A040 is red 0x20 and green 0x50 before the backdrop adds its share, which
        // fits these limits. An opaque figure fails both tests, with red 0x40 and green 0xA0.
        const std::uint32_t red = pixel >> 16 & 0xFF;
        const std::uint32_t green = pixel >> 8 & 0xFF;
        return red < 0x38 && green > 0x48 && green < 0x78;
    }

    IMPImagePtr jumpSprite;
};

TEST_F(SkillsPanelAimTest, TheIndicatorPointsFromThePlayerAlongTheDrag)
{
    makeWorld();
    const auto panel = addSkillsPanel();
    ASSERT_NE(panel->indicateImage, nullptr);
    // Position 3 is the fourth skill button; the drag is measured from its centre, where the
    // finger goes down.
    const DragRoundButton& skill = *panel->skillButtons[3];
    const int x = centreX(skill);
    const int y = centreY(skill);
    // The arrow's foot stands 16 above the player's point; it is 48 long
    // pointing down and twice that pointing sideways.
    const PointI player = playerPoint();
    const int footY = player.y - 16;
    runFrames(host, {{[=] { fingerDown(x, y); },
                      [&] {
                          EXPECT_FALSE(isIndicatorPixel(pixelAt(player.x, footY + 24))) << "pressed, not dragged";
                      }},
                     {[=] { fingerMove(x, y + 40); },
                      [&] {
                          // Offsets 24 and 44 both lie within the arrow's length of 48 when it
                          // points down. The opposite side and the sideways spot must stay bare,
                          // which rules out an arrow drawn in a wrong direction.
                          EXPECT_TRUE(isIndicatorPixel(pixelAt(player.x, footY + 24)));
                          EXPECT_TRUE(isIndicatorPixel(pixelAt(player.x, footY + 44)));
                          EXPECT_FALSE(isIndicatorPixel(pixelAt(player.x, footY - 24)));
                          EXPECT_FALSE(isIndicatorPixel(pixelAt(player.x + 24, footY)));
                      }},
                     {[=] { fingerMove(x + 40, y); },
                      [&] {
                          // The finger goes from below the button to its right, so the offset is
                          // now (40, 0) and the arrow must turn within the same drag. The spot at
                          // 88 lies beyond 48 but inside 96, so it proves the doubled sideways
                          // length.
                          EXPECT_TRUE(isIndicatorPixel(pixelAt(player.x + 24, footY)));
                          EXPECT_TRUE(isIndicatorPixel(pixelAt(player.x + 88, footY)));
                          EXPECT_FALSE(isIndicatorPixel(pixelAt(player.x - 24, footY)));
                          EXPECT_FALSE(isIndicatorPixel(pixelAt(player.x, footY + 24)));
                      }},
                     {[=] { fingerUp(x + 40, y); },
                      [&] { EXPECT_FALSE(isIndicatorPixel(pixelAt(player.x + 24, footY))) << "released"; }}});
}

TEST_F(SkillsPanelAimTest, NoIndicatorNamedDrawsNoArrow)
{
    // This window file gives a place and size but no indicator, and it replaces the sample one
    // before the panel is built from it.
    writePackFile(SampleGen::kSampleSkillsWindow, "[Init]\r\nLeft=0\r\nTop=0\r\nWidth=360\r\nHeight=300\r\n"
                                                  "Align=alRBCorner\r\n");
    makeWorld();
    const auto panel = addSkillsPanel();
    EXPECT_EQ(panel->indicateImage, nullptr);
    const DragRoundButton& skill = *panel->skillButtons[3];
    const int x = centreX(skill);
    const int y = centreY(skill);
    const PointI player = playerPoint();
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    runFrames(host, {{[=] { fingerDown(x, y); }, {}},
                     {[=] { fingerMove(x, y + 40); },
                      [&] {
                          EXPECT_EQ(panel->draggedSkillButton(dx, dy), 3) << "the drag itself goes on";
                          // This is the middle of where a downward arrow would lie, 24 below its
                          // foot. Comparing with the exact backdrop colour catches any drawing
                          // there, not just the arrow's own colour.
                          EXPECT_EQ(pixelAt(player.x, player.y - 16 + 24), TouchHost::kBackdrop);
                      }},
                     {[=] { fingerUp(x, y + 40); }, {}}});
}

TEST_F(SkillsPanelAimTest, TheJumpPreviewRisesFromThePlayerAndLandsAtTheFinger)
{
    makeWorld();
    giveThePlayerTheSampleJump();
    const auto panel = addSkillsPanel();
    const int x = centreX(*panel->jumpButton);
    const int y = centreY(*panel->jumpButton);
    const PointI player = playerPoint();
    // The preview lasts the jump's 480 ms at double speed: from the player
    // in its first 80 ms, flying for 80, then at the finger for 80.
    const auto later = [this] {
        clock.advance(40);
        fingerMove(200, 150);
    };
    runFrames(host, {{[=] { fingerDown(x, y); }, {}},
                     {[] { fingerMove(200, 150); },
                      [&] {
                          // A body's middle is 31 above the anchor because the anchor is 47 below
                          // the figure's top and the middle is 16 below it. No time has been added
                          // yet, so the figure stands at the player and the finger's spot is
                          // empty.
                          EXPECT_TRUE(isHalfJumpFigure(pixelAt(player.x, player.y - kBodyAbove)));
                          EXPECT_EQ(pixelAt(200, 150 - kBodyAbove), TouchHost::kBackdrop);
                      }},
                     {later, {}},
                     {later, {}},
                     {later, {}},
                     {later, {}},
                     {later,
                      [&] {
                          // After 200 ms the preview is in its landing span, so the two spots have
                          // changed roles.
                          EXPECT_TRUE(isHalfJumpFigure(pixelAt(200, 150 - kBodyAbove)));
                          EXPECT_EQ(pixelAt(player.x, player.y - kBodyAbove), TouchHost::kBackdrop);
                      }},
                     {[] { fingerUp(200, 150); },
                      [&] { EXPECT_EQ(pixelAt(200, 150 - kBodyAbove), TouchHost::kBackdrop) << "released"; }}});
    // The shared frames stay opaque for the real jump.
    for (std::int32_t index = 0; index < static_cast<std::int32_t>(jumpSprite->frames.size()); ++index) {
        const Image frame = IMP::getFrame(jumpSprite, index);
        Uint8 alpha = 0;
        ASSERT_TRUE(frame && SDL_GetTextureAlphaMod(frame.get(), &alpha));
        EXPECT_EQ(alpha, 255) << index;
    }
}

TEST_F(SkillsPanelAimTest, TheJumpPreviewWaitsForACurrentWorldView)
{
    makeWorld();
    giveThePlayerTheSampleJump();
    // With the view not current, the drag must still latch while the preview stays undrawn.
    zoomWorld().canvasCurrent = false;
    const auto panel = addSkillsPanel();
    const int x = centreX(*panel->jumpButton);
    const int y = centreY(*panel->jumpButton);
    const PointI player = playerPoint();
    runFrames(host, {{[=] { fingerDown(x, y); }, {}},
                     {[] { fingerMove(200, 150); },
                      [&] {
                          EXPECT_TRUE(panel->jumpDragLatched);
                          EXPECT_EQ(pixelAt(player.x, player.y - kBodyAbove), TouchHost::kBackdrop);
                          // The flag is raised in the check, after this frame was drawn, so the
                          // next frame is the first that can show the figure. The test does not
                          // advance the clock, so it is expected at the player, not at the finger.
                          zoomWorld().canvasCurrent = true;
                      }},
                     {{}, [&] { EXPECT_TRUE(isHalfJumpFigure(pixelAt(player.x, player.y - kBodyAbove))); }},
                     {[] { fingerUp(200, 150); }, {}}});
}

}  // namespace
}  // namespace TouchPanelTest
