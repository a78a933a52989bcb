// The objects as the map's world draw shows them through the live manager:
// each drawn on its tile, and the first hovered one drawn once more, at half
// alpha, after everything else.
#include "ObjectFixture.h"
#include "RenderedPicture.h"

#include "engine/Engine.h"
#include "world/camera/Camera.h"
#include "world/map/Map.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace ObjectTest {
namespace {

// Half-transparent, so a second draw over the first shows.
constexpr std::uint32_t kHalfWhite = 0x80FFFFFFu;
// The opaque part of an object sprite: 15 x 20 pixels.
constexpr std::size_t kSpritePixels = 300;

class ObjectManagerWorldDrawTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        ASSERT_EQ(engine.init("object world draw test", 640, 480, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        world->manager->camera()->tileX = 20;
        world->manager->camera()->tileY = 40;
    }
    void TearDown() override
    {
        for (const auto& object : drawnObjects)
            for (IMPFrame& made : object->image->frames)
                made.image.reset();
        drawnObjects.clear();
        engine.shutdown();
        ObjectFixture::TearDown();
    }

    std::shared_ptr<Object> addDrawn(TileCoord tile)
    {
        auto object = addObject(tile);
        object->image = objectSprite(1, 1, 100, kHalfWhite);
        drawnObjects.push_back(object);
        return object;
    }
    TestSupport::Picture picture()
    {
        return TestSupport::renderPicture(engine, [&] { world->manager->map()->drawWorld(); });
    }
    static std::size_t changed(const TestSupport::Picture& before, const TestSupport::Picture& after)
    {
        std::size_t count = 0;
        for (std::size_t i = 0; i < before.pixels.size() && i < after.pixels.size(); ++i)
            count += before.pixels[i] != after.pixels[i] ? 1 : 0;
        return count;
    }

    Engine& engine = Engine::getInstance();
    std::vector<std::shared_ptr<Object>> drawnObjects;
};

TEST_F(ObjectManagerWorldDrawTest, ObjectsAreDrawnOnTheirTilesAndOnlyTheFirstHoveredIsHighlighted)
{
    const TestSupport::Picture empty = picture();
    const auto box = addDrawn({20, 40});
    const TestSupport::Picture plain = picture();
    EXPECT_EQ(changed(empty, plain), kSpritePixels);

    box->hovered = true;
    const TestSupport::Picture highlighted = picture();
    EXPECT_EQ(changed(plain, highlighted), kSpritePixels) << "drawn once more over itself";

    // A second hovered object later in the list gets no highlight.
    const auto other = addDrawn({22, 40});
    other->hovered = true;
    const TestSupport::Picture bothHovered = picture();
    other->hovered = false;
    EXPECT_EQ(changed(picture(), bothHovered), 0u);
    EXPECT_EQ(changed(highlighted, bothHovered), kSpritePixels) << "the second object itself";

    // Removed, it is no longer drawn.
    world->objects->removeObject(box);
    world->objects->removeObject(other);
    EXPECT_EQ(changed(empty, picture()), 0u);
}

}  // namespace
}  // namespace ObjectTest
