// Validating a map without keeping it: from bytes, and from a pack file read
// under the same 16 MiB cap as a load.
#include "world/map/MapValidation.h"

#include "platform/routing/RoutingState.h"

#include "MapTestSupport.h"
#include "SavedRouting.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace MapTest;
using MapFixtures::encodeMap;

std::string asText(const Bytes& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// A temporary pack as the active pack; the routing roots come back afterwards.
class MapValidationFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        File::setCollectionRoot(pack_.path().string());
        File::setActivePackRoot(pack_.path().string());
    }
    void TearDown() override
    {
        saved_.restore();
    }

    void write(const std::string& path, const Bytes& bytes) { pack_.writeFile(path, asText(bytes)); }

private:
    SavedRouting saved_;
    TestSupport::TempDir pack_;
};

TEST(MapValidationBytesTest, AnswersLikeTheParse)
{
    const Bytes good = encodeMap(smallMap()).bytes;
    EXPECT_TRUE(validateMapBytes(good.data(), static_cast<std::int32_t>(good.size())));
    EXPECT_FALSE(validateMapBytes(good.data(), static_cast<std::int32_t>(good.size()) - 1));
    EXPECT_FALSE(validateMapBytes(nullptr, 0));

    MapDescription wrongMagic = smallMap();
    wrongMagic.magic[15] = 'x';
    const Bytes bad = encodeMap(wrongMagic).bytes;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(validateMapBytes(bad.data(), static_cast<std::int32_t>(bad.size())));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("unsupported map format: MAP File Ver3.0 is required"),
              std::string::npos);
}

TEST_F(MapValidationFileTest, ReadsThePackFile)
{
    write("map/good.map", encodeMap(smallMap()).bytes);
    MapDescription broken = smallMap();
    broken.rows = 3;
    broken.tileCount = 6;  // one row short
    write("map/short.map", encodeMap(broken).bytes);
    write("map/empty.map", {});

    EXPECT_TRUE(validateMapFile("map/good.map"));
    EXPECT_TRUE(validateMapFile("map\\good.map"));
    EXPECT_FALSE(validateMapFile("map/short.map"));
    EXPECT_FALSE(validateMapFile("map/empty.map"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(validateMapFile("map/missing.map"));
    testing::internal::GetCapturedStderr();
}

// The file is refused past the cap, not cut to it: cut, this one would parse.
TEST_F(MapValidationFileTest, CapsTheReadAt16MiB)
{
    Bytes bytes = encodeMap(smallMap()).bytes;
    bytes.resize(16 * 1024 * 1024, 0);
    write("map/full.map", bytes);
    bytes.push_back(0);
    write("map/over.map", bytes);

    EXPECT_TRUE(validateMapFile("map/full.map"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(validateMapFile("map/over.map"));
    testing::internal::GetCapturedStderr();
}

}  // namespace
