// The sample pack's hand-drawn area magic loads its region file and
// launches one effect per point of the aimed direction.

#include "MagicFixture.h"
#include "SampleRegionMagic.h"

#include "effects/Effect.h"
#include "magic/dispatch/MagicLaunchTable.h"

#include <gtest/gtest.h>

namespace {

class SampleRegionMagic : public MagicTest::MagicFixture {
protected:
    void SetUp() override
    {
        MagicFixture::SetUp();
        for (const SampleGen::SampleTextFile& file : SampleGen::sampleRegionMagicFiles())
            writePack(file.path, file.text);
    }
};

TEST_F(SampleRegionMagic, RingLoadsAndLaunchesItsPattern)
{
    startWorld(false);
    std::string log;
    const auto ring = load("sample-ring.ini", &log);
    ASSERT_TRUE(ring->loaded);
    EXPECT_EQ(log.find("Magic:"), std::string::npos) << log;
    ASSERT_TRUE(ring->regionLoaded);
    ASSERT_EQ(ring->regionPattern.size(), 8U);
    for (const RegionPattern::List& list : ring->regionPattern)
        EXPECT_EQ(list.size(), 8U);  // four ring cells, one toward, the centre three times
    EXPECT_EQ(ring->levels[1].Region, 6);

    MagicLaunchArguments arguments;
    arguments.magic = ring;
    arguments.origin = {10, 30};
    arguments.destination = {10, 40};
    const EffectList launched =
        runLaunchRow(MagicLaunchTable::instance().regionRow(6), arguments, 0, nullptr, nullptr);
    ASSERT_EQ(launched.size(), 8U);
    EXPECT_EQ(launched.back()->tile(), (TileCoord{10, 44}));  // the cell toward direction 0
}

}  // namespace
