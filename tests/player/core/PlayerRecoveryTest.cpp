// The player's periodic recovery: thew steps, percentage regeneration and
// the mana of the recovery equipment, each one period per call.
#include "PlayerFixture.h"

namespace PlayerCoreTest {
namespace {

// Moves the element clock by a chosen amount, makes a single recovery call and checks both what
// was paid and where the timers stand. Thew steps, equipment mana and rate regeneration have
// separate timers, and SetUp sets all three to the current element time. The values start well
// below their maxima, so that no clamp hides an amount. Tests that change a rate or the equipment
// do so between calls, because the timers react to what is set at the time of the call.
class PlayerRecoveryTest : public PlayerFixture {
protected:
    void SetUp() override
    {
        // A mana maximum of 149 leaves fractions to cut off: 2 percent is 2.98 and 0.6 percent is
        // 0.894.
        setMaxima(1000, 100, 149);
        player->Life = 500;
        player->Thew = 10;
        player->Mana = 10;
        player->resetRecoveryTimers(0);
    }

    // The clock moves on by `ms`, then one recovery call.
    void recoverAfter(std::uint64_t ms)
    {
        player->setTime(player->time() + ms);
        player->updateRecovery();
    }
};

TEST_F(PlayerRecoveryTest, ThewGrowsOneStepPerCallAndPaysWholePoints)
{
    const std::uint64_t start = player->thewTickTime;
    recoverAfter(100);
    EXPECT_EQ(player->thewTickTime, start + 40) << "a long frame is one step, no catching up";
    EXPECT_FLOAT_EQ(player->thewFraction, 0.4f);
    recoverAfter(100);
    EXPECT_EQ(player->Thew, 10);
    recoverAfter(100);
    // Three steps of 0.4 make 1.2, so one point is paid and 0.2 is carried on.
    EXPECT_EQ(player->Thew, 11) << "the first point on the third step";
    EXPECT_NEAR(player->thewFraction, 0.2f, 1e-5);

    player->resetRecoveryTimers(0);
    recoverAfter(40);
    EXPECT_EQ(player->thewTickTime, player->time() - 40) << "40 ms since the tick is not more than a step";
}

TEST_F(PlayerRecoveryTest, ALaterRatePaysAWholePeriodAfterItWasGained)
{
    recoverAfter(5000);
    EXPECT_EQ(player->regenTickTime, player->time()) << "without a rate the timer follows the clock";
    player->lifeRestoreRate = 10;  // 1 % of the effective maximum a second
    // Exactly 1000 ms is not yet a period; the comparison is strict, and one more millisecond pays
    // 10 of 1000.
    recoverAfter(1000);
    EXPECT_EQ(player->Life, 500);
    recoverAfter(1);
    EXPECT_EQ(player->Life, 510);
}

TEST_F(PlayerRecoveryTest, RegenerationTruncatesAndSkipsAmountsBelowOne)
{
    // Rates count tenths of a percent: 100 * 25 / 1000 is 2.5, paid as 2. The thew step of the
    // same call adds only a fraction of 0.4, so it does not disturb the 12.
    player->thewRestoreRate = 25;  // 2.5 of 100
    player->manaRestoreRate = 6;   // 0.894 of 149: nothing
    player->lifeRestoreRate = -10;
    recoverAfter(1001);
    EXPECT_EQ(player->Life, 500) << "a negative rate takes nothing";
    EXPECT_EQ(player->Thew, 12);
    EXPECT_EQ(player->Mana, 10);
}

TEST_F(PlayerRecoveryTest, TheManaEquipmentGivesTwoPercentASecondTruncated)
{
    recoverAfter(3000);
    EXPECT_EQ(player->manaTickTime, player->time()) << "without the equipment the timer follows the clock";
    player->manaRecoveryEquipment = true;
    recoverAfter(1000);
    EXPECT_EQ(player->Mana, 10);
    recoverAfter(1);
    EXPECT_EQ(player->Mana, 12) << "2.98 of 149";
}

TEST_F(PlayerRecoveryTest, AClockBehindTheTimersPaysNothing)
{
    player->manaRecoveryEquipment = true;
    player->lifeRestoreRate = 10;
    // The timers now lie ahead of the clock. A plain unsigned difference would wrap to a huge
    // elapsed time and pay at once.
    player->resetRecoveryTimers(player->time() + 5000);
    recoverAfter(10);
    EXPECT_EQ(player->Life, 500);
    EXPECT_EQ(player->Mana, 10);
    EXPECT_EQ(player->thewFraction, 0.0f);
}

TEST_F(PlayerRecoveryTest, ResetUsesTheGivenTimeOrTheElementTime)
{
    // Any time other than 0 is taken as given, while 0 stands for the current element time.
    player->resetRecoveryTimers(7);
    EXPECT_EQ(player->thewTickTime, 7u);
    EXPECT_EQ(player->manaTickTime, 7u);
    EXPECT_EQ(player->regenTickTime, 7u);
    player->resetRecoveryTimers(0);
    EXPECT_EQ(player->thewTickTime, player->time());
    EXPECT_EQ(player->manaTickTime, player->time());
    EXPECT_EQ(player->regenTickTime, player->time());
}

}  // namespace
}  // namespace PlayerCoreTest
