// Pointer hit tests of the world's characters and objects through the zoom:
// a press meets a sprite where the enlarged picture shows it, not where the
// world drew it into the canvas.
#include "TestActionState.h"
#include "ZoomFixture.h"

#include "actors/objects/Object.h"
#include "engine/sprites/IMPImage.h"
#include "npc/core/NPC.h"
#include "npc/update/NPCUpdateSteps.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ZoomTest;

constexpr std::uint32_t kSpriteColour = 0x10E0F0;
constexpr int kSpriteSide = 16;

// One opaque frame of the sprite colour anchored at its bottom middle.
IMPImagePtr solidSprite()
{
    auto image = std::make_shared<IMPImage>();
    image->interval = 100;
    IMPFrame& frame = image->frames.emplace_back();
    frame.width = kSpriteSide;
    frame.height = kSpriteSide;
    frame.offsetX = kSpriteSide / 2;
    frame.offsetY = kSpriteSide;
    frame.pixels.assign(static_cast<std::size_t>(kSpriteSide) * kSpriteSide, 0xFF000000u | kSpriteColour);
    return image;
}

// A standing character that shows the one frame.
class SolidSpriteState : public TestSupport::TestActionState {
public:
    SolidSpriteState(NPC* owner, IMPImagePtr image) : TestActionState(owner, 0), image_(std::move(image)) {}
    ActionFrame draw(std::int32_t& fx, std::int32_t& fy) override
    {
        return ActionFrame::atTime(image_, 0, 0, fx, fy, false);
    }

private:
    IMPImagePtr image_;
};

PointI floored(PointF point)
{
    return {static_cast<int>(std::floor(point.x)), static_cast<int>(std::floor(point.y))};
}

class WorldZoomHitTest : public ZoomWorldTest {
protected:
    void TearDown() override
    {
        for (IMPFrame& made : sprite->frames)
            made.image.reset();
        ZoomWorldTest::TearDown();
    }

    // Where the window shows the canvas pixel (x, y).
    PointI shownAt(int x, int y) const
    {
        return floored(manager->zoomCanvasToWindow({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}));
    }

    IMPImagePtr sprite = solidSprite();
};

TEST_F(WorldZoomHitTest, ACharacterIsHitWhereTheZoomedPictureShowsIt)
{
    // Up and left of the camera, where the zoom moves it far.
    const std::shared_ptr<NPC> npc = world->addNpc({8, 12});
    npc->ScriptFile = "talk.txt";  // clickable
    npc->actionController->installAction(std::make_shared<SolidSpriteState>(npc.get(), sprite), false);
    setZoom(150);
    step();  // the zoom's first frame lets the camera settle
    NPCUpdateSteps::placeScreenRectangle(*npc);
    ASSERT_EQ(npc->w, kSpriteSide);
    const Picture screen = frame();

    const int canvasX = npc->x + kSpriteSide / 2;
    const int canvasY = npc->y + kSpriteSide / 2;
    const PointI window = shownAt(canvasX, canvasY);
    EXPECT_EQ(screen.rgb(window.x, window.y), kSpriteColour) << "drawn enlarged there";
    EXPECT_TRUE(npc->hitTest(window.x, window.y));
    EXPECT_FALSE(npc->hitTest(canvasX, canvasY)) << "its place in the canvas is not where it shows";

    manager->worldZoomCanvas().canvasCurrent = false;
    EXPECT_FALSE(npc->hitTest(window.x, window.y)) << "no current picture, nothing is hit";
}

TEST_F(WorldZoomHitTest, AnObjectIsHitWhereTheZoomedPictureShowsIt)
{
    auto object = std::make_shared<Object>();
    object->Kind = 3;  // shows the image's frame
    object->image = sprite;
    object->x = 900;
    object->y = 500;
    object->w = kSpriteSide;
    object->h = kSpriteSide;
    setZoom(150);
    step();

    const int canvasX = object->x + 4;
    const int canvasY = object->y + 4;
    const PointI window = shownAt(canvasX, canvasY);
    EXPECT_TRUE(object->hitTest(window.x, window.y));
    EXPECT_FALSE(object->hitTest(canvasX, canvasY));

    manager->worldZoomCanvas().canvasCurrent = false;
    EXPECT_FALSE(object->hitTest(window.x, window.y));
}

}  // namespace
