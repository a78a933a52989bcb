// The map window's markers where the pack fails them: a missing sprite and a
// sprite file over the read cap both leave a flat square of the kind's
// colour; the player's marker fading at the picture's edge; and the
// picture following a map change.
#include "MapWindowWorld.h"
#include "SamplePackCopy.h"
#include "SdlInput.h"

#include "menus/hud/map/MapThumbnailMenu.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "ui/components/containers/ImageContainer.h"
#include "world/map/Map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace MapThumbnailTest {
namespace {

using TestSupport::readScreenPixel;

// The pixels of a square of `half` round the point: its two opposite
// corners inside, and the first pixel past its right, left and lower edges.
struct SquareEdges {
    std::uint32_t topLeft;
    std::uint32_t bottomRight;
    std::uint32_t pastRight;
    std::uint32_t pastLeft;
    std::uint32_t pastBottom;
};

SquareEdges readSquare(PointI p, int half)
{
    return {readScreenPixel(p.x - half, p.y - half), readScreenPixel(p.x + half - 1, p.y + half - 1),
            readScreenPixel(p.x + half, p.y), readScreenPixel(p.x - half - 1, p.y),
            readScreenPixel(p.x, p.y + half)};
}

TEST_F(MapWindowTest, AMarkerWithoutItsSpriteIsAFlatSquareOfItsKindsColour)
{
    struct Case {
        const char* label;
        MapMarkerKind kind;
        bool oversized;  // a 200 MiB file in place of the sprite, else none
        std::uint32_t colour;
        int half;
    };
    const std::vector<Case> cases{
        {"player, missing", MapMarkerKind::Player, false, 0x00FF00u, 4},
        {"hostile, missing", MapMarkerKind::Hostile, false, 0xFF0000u, 3},
        {"neutral, over the read cap", MapMarkerKind::Neutral, true, 0xFFFF00u, 3},
        {"hostile, over the read cap", MapMarkerKind::Hostile, true, 0xFF0000u, 3},
    };
    for (const Case& c : cases) {
        TestSupport::SamplePackCopy pack;
        const std::string file = MapThumbnailMenu::markerFiles()[static_cast<std::size_t>(c.kind)];
        if (c.oversized) {
            // Sparse: the file reports 200 MiB and takes no room on the disk.
            pack.write(file, "");
            std::filesystem::resize_file(pack.root() + file, std::uintmax_t{200} << 20);
        } else {
            pack.remove(file);
        }
        MapWorld w([&](Global&) { File::setActivePackRoot(pack.root()); });
        w.player().tileX = 20;
        w.player().tileY = 40;
        const TileCoord at{10, 20};
        auto character = w.world.world->addNpc(at, 0);
        character->Relation = c.kind == MapMarkerKind::Neutral ? 2 : 1;
        w.show();
        const PointI p = c.kind == MapMarkerKind::Player ? w.map().worldToThumbnailPoint({20, 40}, w.player().offset())
                                                          : w.map().worldToThumbnailPoint(at, character->offset());
        SquareEdges seen{};
        bool spriteRead = true;
        bool otherRead = false;
        // The other kinds keep their sprites.
        const auto other = c.kind == MapMarkerKind::Player ? MapMarkerKind::Hostile : MapMarkerKind::Player;
        w.world.runFrames({{{}, [&] {
                                seen = readSquare(p, c.half);
                                spriteRead = w.map().markerImages[static_cast<std::size_t>(c.kind)] != nullptr;
                                otherRead = w.map().markerImages[static_cast<std::size_t>(other)] != nullptr;
                            }}});
        EXPECT_FALSE(spriteRead) << c.label;
        EXPECT_TRUE(otherRead) << c.label;
        EXPECT_EQ(seen.topLeft, c.colour) << c.label << " " << std::hex << seen.topLeft;
        EXPECT_EQ(seen.bottomRight, c.colour) << c.label << " " << std::hex << seen.bottomRight;
        EXPECT_NE(seen.pastRight, c.colour) << c.label;
        EXPECT_NE(seen.pastLeft, c.colour) << c.label;
        EXPECT_NE(seen.pastBottom, c.colour) << c.label;
    }
}

TEST_F(MapWindowTest, ThePlayersMarkerFadesAtThePicturesEdge)
{
    MapWorld w;
    ASSERT_TRUE(w.world.game().map()->thumbnailImage()) << "the fade needs the map's picture";
    w.show();
    MapThumbnailMenu& map = w.map();
    const Rect c = w.container();
    // The fade border is 16/320 of the picture's width: 16 pixels here.
    ASSERT_EQ(c.w, 320);
    // A tile in the middle row, its offset moved until the marker stands
    // 8 pixels inside the left edge: half the border, half the alpha.
    const TileCoord tile{1, 41};
    PointF offset{0.0f, 0.0f};
    for (float dx = -64.0f; dx <= 64.0f; dx += 0.25f)
        if (map.worldToThumbnailPoint(tile, {dx, 0.0f}).x == c.x + 8) {
            offset = {dx, 0.0f};
            break;
        }
    const PointI edge = map.worldToThumbnailPoint(tile, offset);
    ASSERT_EQ(edge.x, c.x + 8);
    const TileCoord middle{20, 41};
    std::uint32_t ground = 0;
    std::uint32_t faded = 0;
    std::uint32_t full = 0;
    PointI centre{};
    w.world.runFrames({
        {[&] {
             w.player().tileX = middle.x;
             w.player().tileY = middle.y;
         },
         [&] {
             ground = readScreenPixel(edge.x, edge.y);
             centre = map.worldToThumbnailPoint(middle, w.player().offset());
             full = readScreenPixel(centre.x, centre.y);
         }},
        {[&] {
             w.player().tileX = tile.x;
             w.player().tileY = tile.y;
             w.player().offsetX = offset.x;
             w.player().offsetY = offset.y;
         },
         [&] { faded = readScreenPixel(edge.x, edge.y); }},
    });
    EXPECT_EQ(full, SampleGen::kSampleMarkerColours[0]) << std::hex << full;
    // Half the marker over what lies below it.
    EXPECT_TRUE(TestSupport::nearScreenColour(
        faded, TestSupport::blendedScreenColour(ground, SampleGen::kSampleMarkerColours[0], 128), 4))
        << std::hex << faded << " over " << ground;
}

TEST_F(MapWindowTest, ThePictureFollowsAMapChange)
{
    MapWorld w;
    MapThumbnailMenu& map = w.map();
    Map& world = *w.world.game().map();
    const IMPImagePtr first = world.thumbnailImage();
    ASSERT_TRUE(first);
    const auto commit = [&world](std::int32_t columns, std::int32_t rows) {
        world.commitPreparedMap(TestSupport::GameWorld::openGround(columns, rows), {}, {});
    };
    std::vector<IMPImagePtr> shownImages;
    std::vector<IMPImagePtr> mapImages;
    const auto note = [&] {
        shownImages.push_back(map.thumbnailContainer->image);
        mapImages.push_back(world.thumbnailImage());
    };
    w.world.runFrames({
        {[&] { w.show(); }, note},
        // Shown: the next update takes the new map's picture.
        {[&] { commit(30, 60); }, note},
        // Hidden: the picture stays until the window shows again.
        {[&] {
             w.world.controller().showMapThumbnail(false);
             commit(20, 40);
         },
         note},
        {[&] { w.show(); }, note},
    });
    ASSERT_EQ(shownImages.size(), 4u);
    EXPECT_EQ(shownImages[0], first);
    EXPECT_NE(mapImages[1], first);
    EXPECT_EQ(shownImages[1], mapImages[1]);
    EXPECT_EQ(shownImages[2], mapImages[1]) << "a hidden window keeps the old picture";
    EXPECT_NE(mapImages[2], mapImages[1]);
    EXPECT_EQ(shownImages[3], mapImages[2]);
}

}  // namespace
}  // namespace MapThumbnailTest
