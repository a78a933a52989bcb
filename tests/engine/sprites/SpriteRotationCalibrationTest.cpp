/*
 * Checks the pivot and per-direction angle offsets that IMP::getRotationCalibration measures from
 * a sprite's pixels. Most tests fill a Synthetic with known values, let syntheticSprite draw it
 * through barFrame, and compare the measurement with what went in. The rest hand-build small
 * images for the cases where there is little or nothing to measure. The result is kept with the
 * image, so a test that changes a sprite after the first call sees the earlier answer again.
 */
#include "engine/sprites/IMPImageEditing.h"
#include "engine/sprites/SpriteRotationCalibration.h"

#include "image/PictureFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// With the default spec the bar's farthest corner is about 22.5 pixels from a pivot at (43, 39),
// so no turn clips it at the frame's edge. Clipping would shift the visible centre and with it the
// expected pivot.
constexpr int kFrameSize = 80;
constexpr int kAnchorX = 40;
constexpr int kAnchorY = 44;

// A bar turned by `angle` about its centre, anti-aliased by 4 x 4 sampling.
// `length` equal to `thickness` gives a square, which has no long axis.
IMPFrame barFrame(double centreX, double centreY, double angle, double length, double thickness)
{
    IMPFrame frame;
    frame.width = kFrameSize;
    frame.height = kFrameSize;
    frame.offsetX = kAnchorX;
    frame.offsetY = kAnchorY;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (int y = 0; y < kFrameSize; ++y) {
        for (int x = 0; x < kFrameSize; ++x) {
            int covered = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    // Pixel centres sit at whole coordinates, so the four samples fall at x -
                    // 0.375, x - 0.125, x + 0.125 and x + 0.375.
                    const double px = x + (sx + 0.5) / 4 - 0.5 - centreX;
                    const double py = y + (sy + 0.5) / 4 - 0.5 - centreY;
                    // Turns the sample back by `angle`, so that the bar can be tested as an
                    // upright rectangle around the origin.
                    const double along = px * c + py * s;
                    const double across = -px * s + py * c;
                    covered += std::abs(along) <= length / 2 && std::abs(across) <= thickness / 2;
                }
            }
            // Coverage runs from 0 to 16 samples, giving alpha 0 to 255; a half-covered pixel gets
            // 8 * 255 / 16 = 127.
            const auto alpha = static_cast<std::uint32_t>(covered * 255 / 16);
            frame.pixels.push_back(alpha == 0 ? 0u : alpha << 24 | 0x336699u);
        }
    }
    return frame;
}

struct Synthetic {
    double pivotX = 3;   // relative to the anchor
    double pivotY = -5;
    double armX = 9;     // the bar's centre seen from the pivot, before turning
    double armY = 2;
    // In radians, one entry per direction; the number of entries also sets the sprite's direction
    // count.
    std::vector<double> deviations;
    double length = 26;
    double thickness = 5;
};

// An 8-direction sprite, two frames per direction, turning a bar about a
// known pivot by j steps of pi / 4 plus a known deviation.
IMPImagePtr syntheticSprite(const Synthetic& spec)
{
    auto image = std::make_shared<IMPImage>();
    const int directions = static_cast<int>(spec.deviations.size());
    image->directions = directions;
    for (int j = 0; j < directions; ++j) {
        // Direction 1 of 8 with deviation 0.5 is drawn at 0.785 + 0.5 = 1.285 radians.
        const double phi = j * 2 * std::numbers::pi / directions + spec.deviations[static_cast<std::size_t>(j)];
        // The arm turns with the bar and is then added to the pivot. Undeviated, direction 0 has
        // its centre at (40 + 3 + 9, 44 - 5 + 2) = (52, 41).
        const double centreX = kAnchorX + spec.pivotX + std::cos(phi) * spec.armX - std::sin(phi) * spec.armY;
        const double centreY = kAnchorY + spec.pivotY + std::sin(phi) * spec.armX + std::cos(phi) * spec.armY;
        // Frames are stored direction by direction, so both frames of a direction are neighbours.
        for (int f = 0; f < 2; ++f) {
            image->frames.push_back(barFrame(centreX, centreY, phi, spec.length, spec.thickness));
        }
    }
    return image;
}

TEST(SpriteRotationCalibration, RecoversPivotAndDeviations)
{
    Synthetic spec;
    spec.deviations = {0.1, 0.5, -0.3, 0.2, 0.0, -0.5, 0.35, -0.1};
    const IMPImagePtr image = syntheticSprite(spec);
    const ImageRotationCalibration* calibration = IMP::getRotationCalibration(image);
    ASSERT_NE(calibration, nullptr);
    ASSERT_EQ(calibration->angleOffsets.size(), 8u);
    // Angles are measured against direction 0's nearest right angle, so
    // direction 0's own deviation is part of what is reported.
    for (std::size_t j = 0; j < 8; ++j) {
        EXPECT_NEAR(calibration->angleOffsets[j], spec.deviations[j], 0.02) << "direction " << j;
    }
    EXPECT_NEAR(calibration->pivotX, spec.pivotX, 0.25);
    EXPECT_NEAR(calibration->pivotY, spec.pivotY, 0.25);
}

TEST(SpriteRotationCalibration, MeasuresEncodedFramesAlike)
{
    Synthetic spec;
    spec.deviations = {0.0, 0.2, -0.2, 0.1, 0.0, 0.3, -0.1, 0.15};
    const IMPImagePtr raw = syntheticSprite(spec);
    auto encoded = std::make_shared<IMPImage>();
    encoded->directions = raw->directions;
    for (const IMPFrame& frame : raw->frames) {
        // Only the anchor is copied. Width, height and pixels stay unset, so the size has to come
        // from the encoded picture itself.
        IMPFrame picture;
        picture.offsetX = frame.offsetX;
        picture.offsetY = frame.offsetY;
        picture.encodedBytes = PictureFixtures::encodePng(
            {frame.width, frame.height, std::vector<std::uint32_t>(frame.pixels.begin(), frame.pixels.end())});
        picture.encodedSize = static_cast<std::int32_t>(picture.encodedBytes.size());
        encoded->frames.push_back(picture);
    }
    const ImageRotationCalibration* fromPixels = IMP::getRotationCalibration(raw);
    const ImageRotationCalibration* fromPictures = IMP::getRotationCalibration(encoded);
    ASSERT_NE(fromPixels, nullptr);
    ASSERT_NE(fromPictures, nullptr);
    EXPECT_NEAR(fromPictures->pivotX, fromPixels->pivotX, 1e-4);
    EXPECT_NEAR(fromPictures->pivotY, fromPixels->pivotY, 1e-4);
    for (std::size_t j = 0; j < 8; ++j) {
        EXPECT_NEAR(fromPictures->angleOffsets[j], fromPixels->angleOffsets[j], 1e-5);
    }
}

TEST(SpriteRotationCalibration, SquaresGiveNoAnglesButAPivot)
{
    Synthetic spec;
    spec.deviations = std::vector<double>(8, 0.0);
    // Equal sides leave only the movement of the centres to measure: they circle the pivot at a
    // distance of 9 pixels.
    spec.length = 6;
    spec.thickness = 6;
    spec.armY = 0;
    const IMPImagePtr image = syntheticSprite(spec);
    const ImageRotationCalibration* calibration = IMP::getRotationCalibration(image);
    ASSERT_NE(calibration, nullptr);
    // Exact zeros, not merely small values: an angle measured from sampling noise would fail here.
    for (float offset : calibration->angleOffsets) {
        EXPECT_EQ(offset, 0.0f);
    }
    EXPECT_NEAR(calibration->pivotX, spec.pivotX, 0.25);
    EXPECT_NEAR(calibration->pivotY, spec.pivotY, 0.25);
}

TEST(SpriteRotationCalibration, DirectionZeroFarFromARightAngleMeasuresNoAngles)
{
    Synthetic spec;
    spec.deviations = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};  // 0.5 > pi / 8 off the axis
    const IMPImagePtr image = syntheticSprite(spec);
    const ImageRotationCalibration* calibration = IMP::getRotationCalibration(image);
    ASSERT_NE(calibration, nullptr);
    // Each direction is really 0.5 off, so zeros throughout show that the whole set is dropped,
    // not just direction 0.
    for (float offset : calibration->angleOffsets) {
        EXPECT_EQ(offset, 0.0f);
    }
}

TEST(SpriteRotationCalibration, UndirectedOrEmptySpritesGiveNone)
{
    EXPECT_EQ(IMP::getRotationCalibration(nullptr), nullptr);

    Synthetic spec;
    spec.deviations = {0.0, 0.0};
    IMPImagePtr oneDirection = syntheticSprite(spec);
    oneDirection->directions = 1;
    EXPECT_EQ(IMP::getRotationCalibration(oneDirection), nullptr);

    // A fresh sprite, so that no answer kept from the call above can decide this one.
    IMPImagePtr tooFew = syntheticSprite(spec);
    tooFew->directions = 5;  // 4 frames
    EXPECT_EQ(IMP::getRotationCalibration(tooFew), nullptr);
    // Having no result also counts as computed, which is why correcting the direction count below
    // changes nothing.
    EXPECT_TRUE(tooFew->rotationCalibrationComputed);
    tooFew->directions = 2;  // now measurable, but the answer is cached
    EXPECT_EQ(IMP::getRotationCalibration(tooFew), nullptr);

    auto transparent = std::make_shared<IMPImage>();
    transparent->directions = 2;
    for (int i = 0; i < 2; ++i) {
        IMPFrame frame;
        frame.width = 3;
        frame.height = 3;
        frame.pixels.assign(9, 0x00FFFFFFu);  // colour without alpha
        transparent->frames.push_back(frame);
    }
    EXPECT_EQ(IMP::getRotationCalibration(transparent), nullptr);

    // Frames that are textures or undecodable pictures are skipped.
    auto unreadable = std::make_shared<IMPImage>();
    unreadable->directions = 2;
    // The second frame stays as constructed and the first gets only encoded bytes, so neither
    // direction has a frame to measure.
    unreadable->frames.resize(2);
    unreadable->frames[0].encodedBytes = {'q', 'o', 'i', 'f', 0, 0, 0, 9, 0, 0, 0, 9, 4, 0};
    unreadable->frames[0].encodedSize = 14;
    EXPECT_EQ(IMP::getRotationCalibration(unreadable), nullptr);
}

// A frame of one visible pixel has no spread at all; it must count as not
// elongated rather than turn its zero spread into a division by zero.
TEST(SpriteRotationCalibration, SinglePixelFramesStayFinite)
{
    auto image = std::make_shared<IMPImage>();
    image->directions = 2;
    for (int j = 0; j < 2; ++j) {
        IMPFrame frame;
        frame.width = 4;
        frame.height = 4;
        frame.offsetX = 1;
        frame.pixels.assign(16, 0u);
        // In a frame 4 wide, index 5 is column 1 of row 1 and index 6 is column 2, so the centre
        // still moves between the directions.
        frame.pixels[static_cast<std::size_t>(5 + j)] = 0xFF000000u;
        image->frames.push_back(frame);
    }
    const ImageRotationCalibration* calibration = IMP::getRotationCalibration(image);
    ASSERT_NE(calibration, nullptr);
    EXPECT_EQ(calibration->angleOffsets, (std::vector<float>{0.0f, 0.0f}));
    EXPECT_TRUE(std::isfinite(calibration->pivotX));
    EXPECT_TRUE(std::isfinite(calibration->pivotY));
}

TEST(SpriteRotationCalibration, KeepsTheFirstResult)
{
    Synthetic spec;
    spec.deviations = {0.0, 0.2, -0.2, 0.1, 0.0, 0.3, -0.1, 0.15};
    const IMPImagePtr image = syntheticSprite(spec);
    const ImageRotationCalibration* first = IMP::getRotationCalibration(image);
    ASSERT_NE(first, nullptr);
    // Copied before trimming, because `second` is expected to be the same object as `first`;
    // comparing through the two pointers would then prove nothing.
    const float pivotX = first->pivotX;
    IMP::trimFrames(image);
    const ImageRotationCalibration* second = IMP::getRotationCalibration(image);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->pivotX, pivotX);
}

}  // namespace
