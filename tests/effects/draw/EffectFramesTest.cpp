// Which sprite and frame an effect shows in each state, and how a
// projectile's sprite is turned toward its flight.
#include "EffectDrawSupport.h"

#include "engine/sprites/SpriteRotationCalibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace EffectDrawTest {
namespace {

// Checks frame choice without drawing: the tests set an effect's state, clock and flight vector,
// ask it for an EffectFrameChoice and read back the anchor, angle and turning centre. Painted
// sprites number their frames through the anchor, so one integer tells both which sprite and which
// frame was taken. The first half covers state and time through currentFrame; the second covers
// direction and rotation through spriteFrame, which is given the sprite directly.
class EffectFramesTest : public EffectEngineTest {
protected:
    // An effect whose every level has MoveKind `kind`, its phase begun at
    // 1000 ms; the sprites' frames carry anchors 101.. (flying), 201..
    // (vanish), 301.. (super mode) and 401.. (leap), one direction of four
    // 100 ms frames each.
    std::shared_ptr<Effect> effectOfKind(std::int32_t kind, bool withLeap = true)
    {
        auto effect = std::make_shared<Effect>();
        for (MagicLevelData& level : effect->magic.levels)
            level.MoveKind = kind;
        effect->Level = 1;
        MagicSprites& s = effect->magic.sprites;
        s.flying = paintedSprite(1, 4, 1, 1, 0xFFFFFFFFu, 101);
        s.vanish = paintedSprite(1, 4, 1, 1, 0xFFFFFFFFu, 201);
        s.superMode = paintedSprite(1, 4, 1, 1, 0xFFFFFFFFu, 301);
        // Without a leap sprite the pointer stays null, which lets a case test the fallback to the
        // flying sprite.
        if (withLeap)
            s.leap = paintedSprite(1, 4, 1, 1, 0xFFFFFFFFu, 401);
        effect->BeginTime = 1000;
        return effect;
    }
};

TEST_F(EffectFramesTest, TheStateChoosesTheSpriteAndTheTimeItsFrame)
{
    struct Case {
        const char* label;
        std::int32_t doing;
        std::int32_t kind;
        bool vanishing;
        bool leapFlying;
        bool leapSprite;
        std::int32_t timingMode;
        std::uint64_t countedFrames;
        std::uint64_t t;
        std::int32_t anchor;  // 0: no frame
    };
    // The frame is the elapsed time over 100 ms: at 150 ms frame 1 is due, so the flying sprite
    // gives 101 + 1 = 102. A summoning plays once, so at 400 ms, after its four frames, it has
    // none. Modes 2 and 3 use the counted frames instead: 5 wraps to 5 - 4 = 1, anchor 102. In the
    // last row 2^63 - 1 frames of 100 ms don't fit a 64-bit time, and the first frame is expected.
    const Case cases[] = {
        {"waiting draws nothing", 2, 2, false, false, true, 0, 0, 150, 0},
        {"an unknown state draws nothing", 7, 2, false, false, true, 0, 0, 150, 0},
        {"a summoning plays its flying sprite", 0, 22, false, false, true, 0, 0, 150, 102},
        {"once", 0, 22, false, false, true, 0, 0, 400, 0},
        {"once, standing too", 1, 22, false, false, true, 0, 0, 450, 0},
        {"a vanishing summoning", 1, 22, true, false, true, 0, 0, 50, 201},
        {"MoveKind 1 stands with its flying sprite", 1, 1, false, false, true, 0, 0, 250, 103},
        {"so does 13", 1, 13, false, false, true, 0, 0, 0, 101},
        {"and 23", 1, 23, false, false, true, 0, 0, 100, 102},
        {"other kinds stand with the vanish sprite", 1, 2, false, false, true, 0, 0, 0, 201},
        {"vanishing shows the vanish sprite", 1, 1, true, false, true, 0, 0, 100, 202},
        {"super mode", 3, 2, false, false, true, 0, 0, 100, 302},
        {"on a path: flying", 4, 17, false, false, true, 0, 0, 300, 104},
        {"leaping", 0, 2, false, true, true, 0, 0, 0, 401},
        {"leaping without a leap sprite", 0, 2, false, true, false, 0, 0, 0, 101},
        {"a path effect flies with its vanish sprite", 0, 17, false, false, true, 0, 0, 100, 202},
        {"the clock runs the animation", 0, 2, false, false, true, 1, 5, 250, 103},
        {"counted animation frames", 0, 2, false, false, true, 2, 2, 0, 103},
        {"standing still with the counter", 0, 2, false, false, true, 2, 2, 350, 103},
        {"mode 3 counts too and wraps", 0, 2, false, false, true, 3, 5, 0, 102},
        {"a frame counter past any time", 0, 2, false, false, true, 3, ~std::uint64_t{0} / 2, 0, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto effect = effectOfKind(c.kind, c.leapSprite);
        effect->Doing = c.doing;
        effect->Vanishing = c.vanishing;
        effect->LeapFlying = c.leapFlying;
        effect->lifeTiming.mode = c.timingMode;
        effect->lifeTiming.animationFrame = c.countedFrames;
        // The phase began at 1000, so t is the time elapsed within it.
        effect->setTime(1000 + c.t);
        EffectFrameChoice choice;
        // A value no case expects, so the check for 0 below proves that the call resets the choice
        // even when it finds no frame.
        choice.anchorX = -1;
        effect->currentFrame(choice);
        if (c.anchor == 0) {
            EXPECT_FALSE(choice.frame);
            EXPECT_EQ(choice.anchorX, 0) << "the choice is emptied";
        } else {
            EXPECT_TRUE(choice.frame);
            EXPECT_EQ(choice.anchorX, c.anchor);
        }
    }
}

TEST_F(EffectFramesTest, MissingSpritesAndAClockBeforeTheBeginShowNothingOrTheFirstFrame)
{
    const auto effect = effectOfKind(2);
    // Replaces the whole set, so all four sprite pointers are null.
    effect->magic.sprites = MagicSprites{};
    effect->Doing = 0;
    effect->setTime(5000);
    EffectFrameChoice choice;
    effect->currentFrame(choice);
    EXPECT_FALSE(choice.frame);

    const auto early = effectOfKind(2);
    early->Doing = 0;
    // The times are unsigned: 10 - 1000 would wrap to a huge number and pick an arbitrary frame.
    // The elapsed time must count as zero, which gives anchor 101.
    early->setTime(10);  // before BeginTime: no wrap-around to a huge time
    early->currentFrame(choice);
    EXPECT_EQ(choice.anchorX, 101);
}

// The sector angle of direction i of 8 on the isometric ground.
double groundSectorAngle(int i)
{
    // Direction i stands at i x 45 degrees on flat ground, and the doubled sine stretches it to
    // the 2:1 tiles. Direction 1 becomes atan2(2, 1), about 63.4 degrees, not 45.
    const double b = i * 2.0 * 3.14159265358979323846 / 8.0;
    return std::atan2(2.0 * std::sin(b), std::cos(b));
}

TEST_F(EffectFramesTest, AProjectileTurnsTowardItsFlightWhereItsSpriteHasTooFewDirections)
{
    struct Case {
        const char* label;
        std::int32_t compensation;
        std::int32_t kind;
        std::int32_t speed;
        std::int32_t dx, dy;
        std::size_t calibrationEntries;  // 0: none
        int perDirection;                // frames per direction (0: four frames in all)
        float angle;
        float centreX, centreY;
        std::int32_t anchor;
    };
    // Flight vector (-88, 1000): atan2(5632, 32000) is about 0.174 radians. The first component is
    // negated, so a positive angle means a negative x step.
    const float heading10 = std::atan2(88.0f * 64.0f, 1000.0f * 32.0f);  // 10 degrees off direction 0
    const float heading1 = std::atan2(64.0f, 32.0f);                      // along direction 1
    // Frame i has anchor 1 + i, so 2 means direction 1 and 4 means the effect's stored direction
    // 3. An uncalibrated turn is about the middle of the 4 x 6 frame, (2, 3). The calibrated one
    // is about anchor plus pivot, (2 + 0.5, 5 - 2) = (2.5, 3), by 1.107 - (0.785 + 0.05), about
    // 0.272. Where no turn applies, both angle and centre stay zero.
    const Case cases[] = {
        {"along a sprite direction: unrotated", 2, 2, 8, -1, 1, 0, 1, 0.0f, 2.0f, 3.0f, 2},
        {"10 degrees off, about the frame centre", 2, 2, 8, -88, 1000, 0, 1, heading10, 2.0f, 3.0f, 1},
        {"calibrated: measured angle about anchor + pivot", 1, 2, 8, -1, 1, 8, 1,
         static_cast<float>(heading1 - (2.0 * 3.14159265358979323846 / 8.0 + 0.05)), 2.5f, 3.0f, 2},
        {"a calibration without this direction", 1, 2, 8, -1, 1, 1, 1, 0.0f, 0.0f, 0.0f, 2},
        {"compensation 1 without a calibration", 1, 2, 8, -1, 1, 0, 1, 0.0f, 0.0f, 0.0f, 2},
        {"compensation 0", 0, 2, 8, -88, 1000, 0, 1, 0.0f, 0.0f, 0.0f, 1},
        {"one frame group", 2, 2, 8, -88, 1000, 0, 0, 0.0f, 0.0f, 0.0f, 1},
        {"speed below 1", 2, 2, 0, -88, 1000, 0, 1, 0.0f, 0.0f, 0.0f, 1},
        {"no flight vector: the Direction's frame", 2, 2, 8, 0, 0, 0, 1, 0.0f, 0.0f, 0.0f, 4},
        {"MoveKind 1 never turns", 2, 1, 8, -88, 1000, 0, 1, 0.0f, 0.0f, 0.0f, 1},
        {"MoveKind 24 does", 2, 24, 8, -88, 1000, 0, 1, heading10, 2.0f, 3.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto effect = std::make_shared<Effect>();
        for (MagicLevelData& level : effect->magic.levels)
            level.MoveKind = c.kind;
        effect->Level = 1;
        effect->magic.FlyingImageDirectionCompensation = c.compensation;
        effect->speed = c.speed;
        effect->directionVectorX = c.dx;
        effect->directionVectorY = c.dy;
        effect->direction = 3;
        // Eight directions of 4 x 6 frames; frame i anchored at (1 + i, 5).
        IMPImagePtr sprite = c.perDirection == 0 ? paintedSprite(1, 4, 4, 6, 0xFFFFFFFFu, 1, 5)
                                                 : paintedSprite(8, c.perDirection, 4, 6, 0xFFFFFFFFu, 1, 5);
        // Claims eight directions for four frames, so a whole-number division leaves no frames per
        // direction. The first frame is still expected, unturned.
        if (c.perDirection == 0)
            sprite->directions = 8;
        if (c.calibrationEntries > 0) {
            auto calibration = std::make_shared<ImageRotationCalibration>();
            calibration->pivotX = 0.5f;
            calibration->pivotY = -2.0f;
            // One offset per direction. With a single entry only direction 0 is covered, so a
            // flight along direction 1 finds none and isn't turned.
            calibration->angleOffsets.assign(c.calibrationEntries, 0.05f);
            sprite->rotationCalibration = calibration;
            sprite->rotationCalibrationComputed = true;
        }
        EffectFrameChoice choice;
        effect->spriteFrame(sprite, 0, choice);
        ASSERT_TRUE(choice.frame);
        EXPECT_EQ(choice.anchorX, c.anchor) << "the direction's frame";
        EXPECT_NEAR(choice.angle, c.angle, 1e-5);
        EXPECT_FLOAT_EQ(choice.centreX, c.centreX);
        EXPECT_FLOAT_EQ(choice.centreY, c.centreY);
    }
    // Checks the table's own constants: the first heading is close to 10 degrees, and the second
    // equals the ground angle of direction 1, which is why that case needs no turn.
    EXPECT_NEAR(heading10, 0.1745, 1e-3);
    EXPECT_NEAR(heading1, groundSectorAngle(1), 1e-6) << "(-1, 1) flies along direction 1";

    auto effect = std::make_shared<Effect>();
    EffectFrameChoice none;
    // A null sprite is allowed and leaves the choice empty.
    effect->spriteFrame(nullptr, 0, none);
    EXPECT_FALSE(none.frame);
    EXPECT_EQ(none.angle, 0.0f);
}

TEST_F(EffectFramesTest, TheTurnStaysWithinAHalfTurn)
{
    // Flying up-left against direction 0 (down) of a two-direction sprite:
    // the turn is the short way round.
    auto effect = std::make_shared<Effect>();
    for (MagicLevelData& level : effect->magic.levels)
        level.MoveKind = 2;
    effect->Level = 1;
    effect->magic.FlyingImageDirectionCompensation = 2;
    effect->speed = 4;
    effect->directionVectorX = 10;
    effect->directionVectorY = -1;
    EffectFrameChoice choice;
    effect->spriteFrame(paintedSprite(2, 1, 4, 4, 0xFFFFFFFFu), 0, choice);
    const double heading = std::atan2(-640.0, -32.0);
    const double sector = std::atan2(2.0 * std::sin(3.14159265358979323846), std::cos(3.14159265358979323846));
    // The heading is about -92.9 degrees and the sector angle 180, a raw difference of -272.9.
    // Taking the remainder by a full turn gives 87.1 degrees, the same orientation by the shorter
    // way.
    EXPECT_NEAR(choice.angle, std::remainder(heading - sector, 2.0 * 3.14159265358979323846), 1e-5);
    EXPECT_LE(std::fabs(choice.angle), 3.1416f);
}

}  // namespace
}  // namespace EffectDrawTest
