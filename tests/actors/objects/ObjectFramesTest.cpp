/*
 * Checks which frame an object shows for its kind, state and age, and how that frame is drawn and
 * hit by the pointer. The first group sets an object's clock by hand and asks for frame numbers,
 * so it needs no renderer. The second group starts the engine, paints into a small render target
 * and reads the pixels back. It compares single pixels, or whole pictures with ones painted by
 * direct engine calls. Render target and frame textures must be released before the engine is shut
 * down.
 */
#include "ObjectFixture.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageTextures.h"
#include "world/camera/Camera.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace ObjectTest {
namespace {

// 4 directions of 3 frames, 100 ms each: direction 2 holds frames 6 to 8.
class ObjectFrameChoiceTest : public ObjectFixture {
protected:
    // The state began `elapsed` ms before the clock's 10000, so 450 gives a start of 9550. Frame
    // is 10, outside the 6 to 8 of direction 2, so a fixed frame cannot be mistaken for an
    // animated one.
    std::shared_ptr<Object> shownAt(std::int32_t kind, std::int32_t state, std::uint64_t elapsed)
    {
        auto object = std::make_shared<Object>();
        object->Kind = kind;
        object->State = state;
        object->direction = 2;
        object->Frame = 10;
        object->image = sprite;
        object->shade = shadeSprite;
        object->setTime(10000);
        object->stateStart() = 10000 - elapsed;
        return object;
    }
    // The anchor offsets are required by the call but dropped here; an object that shows nothing
    // yields index -1.
    std::int32_t frameAt(std::int32_t kind, std::int32_t state, std::uint64_t elapsed)
    {
        std::int32_t fx = 0;
        std::int32_t fy = 0;
        return shownAt(kind, state, elapsed)->currentFrame(fx, fy).index;
    }

    IMPImagePtr sprite = objectSprite(12, 4);
    IMPImagePtr shadeSprite = objectSprite(12, 4);
    IMPImagePtr fall = objectSprite(8, 4);  // 2 frames a direction: frames 4 and 5
};

TEST_F(ObjectFrameChoiceTest, KindAndStateChooseTheFrame)
{
    struct Case {
        std::int32_t kind;
        std::int32_t state;
        std::int32_t frame;  // at 450 ms: looping 7, once 8, once backwards 6
    };
    // At 450 ms four steps of 100 ms have passed. Looping gives 6 + 4 mod 3 = 7, playing once
    // stops at the last frame, 8, and playing backwards ends at the first, 6. The rows with 10
    // show the object's own Frame, and a trap ignores the direction and shows frame 4.
    const Case cases[] = {
        {0, 0, 7},  {2, 0, 7},  {1, 0, 10}, {1, 1, 7},  {1, 2, 8},  {1, 3, 6},  {1, 4, -1}, {3, 0, 10},
        {4, 0, 10}, {5, 0, 10}, {6, 0, 4},  {6, 2, 4},  {7, 0, 7},  {8, 1, 7},  {9, 0, -1}, {-1, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameAt(c.kind, c.state, 450), c.frame) << c.kind << "/" << c.state;
    // A trap runs over all twelve frames and starts again.
    EXPECT_EQ(frameAt(6, 0, 1150), 11);
    // Twelve frames of 100 ms make a cycle of 1200 ms, so 1250 ms is 50 ms into the next one.
    EXPECT_EQ(frameAt(6, 0, 1250), 0);
    // A frame number past the image shows nothing.
    const std::shared_ptr<Object> door = shownAt(5, 0, 0);
    // The image has frames 0 to 11, so 12 is the first number past its end.
    door->Frame = 12;
    std::int32_t fx = 0;
    std::int32_t fy = 0;
    EXPECT_TRUE(door->currentFrame(fx, fy).isEmpty());
}

TEST_F(ObjectFrameChoiceTest, DropPlaysItsAnimationOnceAndTheShadeFollowsItsOwnAnimation)
{
    const std::shared_ptr<Object> drop = shownAt(7, ObjectState::Playing, 450);
    drop->animation = fall;
    std::int32_t fx = 0;
    std::int32_t fy = 0;
    // The falling image has two frames a direction, so direction 2 starts at 4. After four steps a
    // loop would be back at 4; playing once holds the last frame, 5.
    const ActionFrame shown = drop->currentFrame(fx, fy);
    EXPECT_EQ(shown.image, fall);
    EXPECT_EQ(shown.index, 5);
    EXPECT_EQ(fx, 10);
    EXPECT_EQ(fy, 20);
    // Without an animation shade the shade shows as a body's.
    ActionFrame shadow = drop->currentShadowFrame(fx, fy);
    EXPECT_EQ(shadow.image, shadeSprite);
    EXPECT_EQ(shadow.index, 7);
    // With its own falling shade the drop times the shade like the body, and both stop at frame 5.
    drop->animationShade = fall;
    shadow = drop->currentShadowFrame(fx, fy);
    EXPECT_EQ(shadow.image, fall);
    EXPECT_EQ(shadow.index, 5);
}

TEST_F(ObjectFrameChoiceTest, TrapsShareTheirImageWithoutTakingItsDirectionsAway)
{
    const std::shared_ptr<Object> obstacle = addObject({10, 20});
    const std::shared_ptr<Object> first = addObject({11, 20});
    const std::shared_ptr<Object> second = addObject({12, 20});
    for (const auto& object : {obstacle, first, second}) {
        object->image = sprite;
        object->direction = 2;
        // Starts each state at the clock's current 10000, so that moving the clock to 10450 below
        // makes all three 450 ms old.
        object->restartStateClock();
    }
    // The kind is set after the image because the cycle length follows from its frames: 12 x 100
    // ms = 1200.
    first->setKind(ObjectKind::Trap);
    second->setKind(ObjectKind::Trap);
    // The image is shared, so a trap must not flatten it to one direction in order to run through
    // all frames. The obstacle would then show frame 4 instead of 7.
    EXPECT_EQ(sprite->directions, 4);
    EXPECT_EQ(first->trapCycleLength, 1200u);
    for (const auto& object : {obstacle, first, second})
        object->setTime(10000 + 450);
    std::int32_t fx = 0;
    std::int32_t fy = 0;
    EXPECT_EQ(first->currentFrame(fx, fy).index, 4);
    EXPECT_EQ(second->currentFrame(fx, fy).index, 4);
    EXPECT_EQ(obstacle->currentFrame(fx, fy).index, 7);
}

// Objects drawn on an offscreen software renderer and read back.
constexpr int kSide = 120;
// With the anchor at (10, 20), a 20 x 20 frame drawn here covers x 50 to 69 and y 40 to 59, well
// inside the target.
constexpr PointI kCentre{60, 60};
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

// Gives each test a started engine, a render target and one scripted object with the camera on its
// tile.
class ObjectDrawTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        ASSERT_EQ(engine.init("object draw test", 640, 480, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        target = engine.createRenderTargetImage(kSide, kSide);
        ASSERT_TRUE(target);
        ASSERT_TRUE(engine.setRenderTarget(target));
        object = addObject({20, 40});
        object->image = objectSprite(1, 1, 100, kWhite);
        object->shade = shadeOfWholeSquare();
        // Having a script makes the object interactive, which the hover colour and the hit
        // rectangle depend on.
        object->ScriptFile = "use.lua";
        Camera& camera = *world->manager->camera();
        camera.tileX = 20;
        camera.tileY = 40;
    }
    // The object outlives the engine here, so its frames must give up their textures first, then
    // the target goes, and only then the engine shuts down.
    void TearDown() override
    {
        for (const IMPImagePtr& image : {object->image, object->shade})
            if (image)
                for (IMPFrame& made : image->frames)
                    made.image.reset();
        target.reset();
        engine.shutdown();
        ObjectFixture::TearDown();
    }

    // A blue 20 x 20 square on the image's anchor, opaque everywhere.
    static IMPImagePtr shadeOfWholeSquare()
    {
        IMPImagePtr shade = objectSprite(1, 1, 100, kBlue);
        // The sprite helper leaves the right five columns transparent, so all 400 pixels are
        // overwritten to let the shade show there.
        shade->frames[0].pixels.assign(400, kBlue);
        return shade;
    }
    std::vector<std::uint32_t> painted(const std::function<void()>& paint)
    {
        // Covers the whole target with opaque grey, so nothing from an earlier painting shows
        // through and untouched pixels read 0xFF646464.
        engine.fillRect(0, 0, kSide, kSide, 0x64, 0x64, 0x64, 255);
        paint();
        std::vector<std::uint8_t> bytes;
        // The result is the byte count, 120 x 120 x 4 = 57600. EXPECT is used because a fatal
        // assertion cannot be used in a function that returns a value.
        EXPECT_EQ(engine.saveImageToPixels(target, kSide, kSide, bytes), kSide * kSide * 4);
        std::vector<std::uint32_t> words(bytes.size() / 4);
        std::memcpy(words.data(), bytes.data(), words.size() * 4);
        return words;
    }
    std::vector<std::uint32_t> drawn()
    {
        return painted([&] { object->drawInWorld(object->tile(), kCentre, 0xFFFFFF, {0.0f, 0.0f}); });
    }
    static std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y)
    {
        return pixels[static_cast<std::size_t>(y * kSide + x)];
    }
    // Looks the texture up at the time of the call, so a reference painting uses whatever image
    // the test has put on the object.
    Image imageFrame() { return IMP::getFrame(object->image, 0); }

    Engine& engine = Engine::getInstance();
    Image target;
    std::shared_ptr<Object> object;
};

TEST_F(ObjectDrawTest, ShadeLiesUnderTheImageAtTheRoundedOffset)
{
    // Rounding gives 3 and -1, where cutting off the fraction would turn 2.5 into 2.
    object->offsetX = 2.5f;
    object->offsetY = -1.4f;
    const std::vector<std::uint32_t> pixels = drawn();
    // The frame's top left is the anchor (63, 59) minus (10, 20).
    EXPECT_EQ(at(pixels, 53, 39), kWhite);
    // The last opaque column, 53 + 14 = 67, in the bottom row, 39 + 19 = 58.
    EXPECT_EQ(at(pixels, 67, 58), kWhite);
    // The image's transparent right columns show the shade.
    EXPECT_EQ(at(pixels, 68, 39), kBlue);
    EXPECT_EQ(at(pixels, 72, 58), kBlue);
    // One column past the frame, which ends at 72, the background is untouched.
    EXPECT_EQ(at(pixels, 73, 58), 0xFF646464u);
}

TEST_F(ObjectDrawTest, HoveredInteractiveObjectIsDrawnInTheAdditiveHoverColour)
{
    object->shade.reset();
    // A darker colour than white, because adding light to white would change nothing visible.
    object->image = objectSprite(1, 1, 100, 0xFF204060u);
    object->hovered = true;
    const std::vector<std::uint32_t> hover = drawn();
    const std::vector<std::uint32_t> expected =
        painted([&] { engine.renderCopyAddColor(imageFrame(), 50, 40, 200, 200, 0, 150); });
    EXPECT_EQ(hover, expected);
    object->ScriptFileJustTouch = 1;  // a step-on trigger is never highlighted
    EXPECT_EQ(at(drawn(), 50, 40), 0xFF204060u);
    // Shows that the hover picture really differs from the plain one, so the comparison above is
    // not met by two unhighlighted drawings.
    EXPECT_NE(at(hover, 50, 40), 0xFF204060u);
}

TEST_F(ObjectDrawTest, HighlightDrawsTheImageAtHalfAlphaAndRestoresIt)
{
    object->image = objectSprite(1, 1, 100, 0xFF20A0E0u);
    const std::vector<std::uint32_t> highlight =
        painted([&] { object->drawHighlight(object->tile(), kCentre, {0.0f, 0.0f}); });
    // Alpha stays set on the texture after a drawing, so the reference painting also has to put it
    // back to 255.
    const std::vector<std::uint32_t> expected = painted([&] {
        engine.setImageAlpha(imageFrame(), 128);
        engine.renderCopy(imageFrame(), 50, 40);
        engine.setImageAlpha(imageFrame(), 255);
    });
    EXPECT_EQ(highlight, expected);
    EXPECT_NE(at(highlight, 50, 40), 0xFF20A0E0u);
    // No shade in the highlight, and the image is opaque again afterwards.
    EXPECT_EQ(at(highlight, 70, 40), 0xFF646464u);
    EXPECT_EQ(at(drawn(), 50, 40), 0xFF20A0E0u);
}

TEST_F(ObjectDrawTest, OnlyInteractiveObjectsInViewGetARectangleAndOnlyOpaquePixelsHit)
{
    int width = 0;
    int height = 0;
    engine.getLogicalSize(width, height);
    // The rectangle is worked out during the update, so a frame must pass before its position can
    // be read.
    frame(*object, 16);
    EXPECT_EQ(object->x, width / 2 - 10);
    EXPECT_EQ(object->y, height / 2 - 20);
    EXPECT_EQ(object->w, 20);
    EXPECT_EQ(object->h, 20);
    EXPECT_TRUE(object->hitTest(object->x + 2, object->y + 2));
    EXPECT_FALSE(object->hitTest(object->x + 17, object->y + 2));  // transparent column
    // The same point is refused while the world's canvas is not current, although the rectangle
    // has not moved.
    world->manager->canvasCurrent = false;
    EXPECT_FALSE(object->hitTest(object->x + 2, object->y + 2));
    world->manager->canvasCurrent = true;

    // Scrolled out of view: the rectangle leaves the screen.
    const int inViewX = object->x;
    // Moves the camera down by a number of rows that grows with the view's height; a height of 480
    // gives 2 x 7 + 3 = 17 rows.
    world->manager->camera()->tileY = 40 + 2 * (height / 64) + 3;
    frame(*object, 16);
    EXPECT_EQ(object->x, -120);
    EXPECT_EQ(object->y, -120);
    // Probes the spot that was a hit before the scroll, so a stale rectangle would be caught.
    EXPECT_FALSE(object->hitTest(inViewX + 2, height / 2 - 18));

    // In view again but a step-on trigger: no rectangle either.
    world->manager->camera()->tileY = 40;
    object->ScriptFileJustTouch = 1;
    frame(*object, 16);
    EXPECT_EQ(object->x, -120);
}

TEST_F(ObjectDrawTest, ObjectWithoutAFrameIsNeverHit)
{
    frame(*object, 16);
    const int px = object->x + 2;
    const int py = object->y + 2;
    // Changed after the update, so the rectangle still covers the point and the refusal must come
    // from the missing frame. The shade is not drawn either, since the picture equals the bare
    // background.
    object->Kind = 9;
    EXPECT_FALSE(object->hitTest(px, py));
    EXPECT_EQ(drawn(), painted([] {}));
}

}  // namespace
}  // namespace ObjectTest
