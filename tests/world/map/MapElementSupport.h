#pragma once

// Shared by the tests of tile sets, the map element and its loads: a
// temporary pack as the active pack, MPC tile sets written into it, images
// made in memory, prepared maps built from a description, and a running
// offscreen engine for frame textures.
#include "Headless.h"
#include "MapTestSupport.h"
#include "SavedRouting.h"
#include "SpriteFixtures.h"
#include "TempDir.h"

#include "engine/Engine.h"
#include "platform/routing/RoutingState.h"
#include "world/map/Map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MapTest {

// An MPC file of `frames` frames of 4 x 3 pixels, each frame its own colour.
inline Bytes mpcFile(std::int32_t frames, std::int32_t interval = 80, int seed = 1)
{
    std::vector<SpriteFixtures::SpriteFrame> pictures;
    for (std::int32_t i = 0; i < frames; ++i)
        pictures.push_back(SpriteFixtures::makeMpcFrame(4, 3, seed * 16 + i));
    SpriteFixtures::MpcOptions options;
    options.interval = interval;
    options.bottom = 1;
    return SpriteFixtures::encodeMpc(pictures, options).bytes;
}

// An image of `count` 1 x 1 frames held as pixels (no texture yet), frame i
// with the draw offset (i + 1, -i).
inline IMPImagePtr pixelImage(std::int32_t count, std::int32_t interval)
{
    auto image = std::make_shared<IMPImage>();
    image->interval = interval;
    for (std::int32_t i = 0; i < count; ++i) {
        IMPFrame& frame = image->frames.emplace_back();
        frame.offsetX = i + 1;
        frame.offsetY = -i;
        frame.width = 1;
        frame.height = 1;
        frame.pixels.assign(1, 0xFF000000u | static_cast<std::uint32_t>(i + 1));
    }
    return image;
}

// The description parsed, with `sets` as its ready tile sets.
inline PreparedMap preparedWith(const MapDescription& description, MapMpcPtr sets)
{
    PreparedMap prepared;
    const Bytes bytes = MapFixtures::encodeMap(description).bytes;
    EXPECT_TRUE(parseBytes(bytes, prepared));
    prepared.tileSets = std::move(sets);
    prepared.tileSetsReady = true;
    return prepared;
}

inline std::string asText(const Bytes& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// A temporary pack as the collection and the active pack; the routing
// roots come back afterwards.
class TempPack {
public:
    TempPack()
    {
        File::setCollectionRoot(dir_.path().string() + "/pack/");
        File::setActivePackRoot(dir_.path().string() + "/pack/");
    }
    ~TempPack()
    {
        saved_.restore();
    }
    TempPack(const TempPack&) = delete;
    TempPack& operator=(const TempPack&) = delete;

    void write(const std::string& path, const Bytes& bytes) const { dir_.writeFile("pack/" + path, asText(bytes)); }
    // A file beside the pack, which no pack path may reach.
    void writeOutside(const std::string& path, const Bytes& bytes) const { dir_.writeFile(path, asText(bytes)); }

private:
    SavedRouting saved_;
    TestSupport::TempDir dir_;
};

// A map that builds no thumbnail at commit. The thumbnail draws every tile
// and so creates every frame texture; tests of the texture warm-up and of
// the frame lookups start from a commit that has created none.
class MapWithoutThumbnail : public Map {
public:
    void refreshThumbnail() override {}
};

// A running offscreen engine: this thread is its main thread, and frame
// textures can be made.
class EngineRunning : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(engine.init("map test", 640, 480, FullScreenMode::Windowed, FullScreenSolutionMode::FixedResolution, 0),
                  0);
    }
    void TearDown() override { engine.shutdown(); }

    Engine& engine = Engine::getInstance();
};

// A running engine with the sample collection the build wrote as the active
// pack; the routing is put back afterwards.
class SamplePackRunning : public EngineRunning {
protected:
    void SetUp() override
    {
        EngineRunning::SetUp();
        File::setCollectionRoot(TestSupport::sampleAssetsRoot().string() + "/");
        File::setActivePackRoot((TestSupport::sampleAssetsRoot() / "sample").string() + "/");
    }
    void TearDown() override
    {
        saved_.restore();
        EngineRunning::TearDown();
    }

private:
    SavedRouting saved_;
};

}  // namespace MapTest
