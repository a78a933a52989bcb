/*
 * Copies the sample holding and passing flights into the fixture's pack, loads them back by name
 * and compares the field that sets each flight apart. The pack has to be filled before a load, so
 * SetUp does it after the fixture's own setup. loadClean carries the shared checks: the magic
 * reports loaded and nothing tagged "Magic:" reached the log.
 */
#include "MagicFixture.h"
#include "SampleHoldMagic.h"

namespace MagicTest {
namespace {

// The sample pack's holding and passing flights in the fixture's pack.
class SampleHoldMagicTest : public MagicFixture {
protected:
    void SetUp() override
    {
        MagicFixture::SetUp();
        for (const SampleGen::SampleTextFile& file : SampleGen::sampleHoldMagicFiles())
            writePack(file.path, file.text);
    }

    std::shared_ptr<Magic> loadClean(const std::string& path)
    {
        std::string log;
        // The pack path is cut by the prefix's length, not its content, so a path outside
        // ini/magic/ would give a wrong name.
        auto magic = load(path.substr(std::string("ini/magic/").size()), &log);
        EXPECT_TRUE(magic->loaded) << path;
        EXPECT_EQ(log.find("Magic:"), std::string::npos) << log;
        return magic;
    }
};

TEST_F(SampleHoldMagicTest, EachFlightLoadsWithItsHoldKey)
{
    startWorld(false);
    EXPECT_EQ(loadClean(SampleGen::kSampleStickyMagic)->Sticky, 1);
    EXPECT_EQ(loadClean(SampleGen::kSamplePassThroughMagic)->PassThrough, 1);
    EXPECT_EQ(loadClean(SampleGen::kSampleAttackAllMagic)->AttackAll, 1);
    const auto leap = loadClean(SampleGen::kSampleLeapMagic);
    EXPECT_EQ(leap->levels[1].LeapTimes, 3);
    EXPECT_EQ(leap->levels[10].LeapTimes, 3);
    for (int carry = 1; carry <= 4; ++carry) {
        SCOPED_TRACE(carry);
        const auto magic = loadClean(SampleGen::sampleCarryMagicPath(carry));
        EXPECT_EQ(magic->CarryUser, carry);
        EXPECT_EQ(magic->HideUserWhenCarry, carry == 3 ? 1 : 0);
        EXPECT_EQ(magic->levels[1].MoveKind, 1);
    }
}

}  // namespace
}  // namespace MagicTest
