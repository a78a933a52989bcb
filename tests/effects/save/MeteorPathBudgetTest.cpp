// The meteor path points one effect file may restore: granted in turn
// until spent, from the innermost live budget, and without limit (but
// never below none) when none is alive.
#include "effects/save/MeteorPathBudget.h"

#include <gtest/gtest.h>

TEST(MeteorPathBudget, GrantsInTurnFromTheInnermostBudget)
{
    EXPECT_EQ(MeteorPathBudget::take(5000), 5000);
    EXPECT_EQ(MeteorPathBudget::take(-3), 0);
    {
        const MeteorPathBudget outer(10);
        EXPECT_EQ(MeteorPathBudget::take(4), 4);
        {
            const MeteorPathBudget inner(3);
            EXPECT_EQ(MeteorPathBudget::take(2), 2);
            EXPECT_EQ(MeteorPathBudget::take(2), 1);
            EXPECT_EQ(MeteorPathBudget::take(1), 0);
        }
        EXPECT_EQ(MeteorPathBudget::take(7), 6) << "the outer budget is as the inner one left it";
        EXPECT_EQ(MeteorPathBudget::take(0), 0);
    }
    EXPECT_EQ(MeteorPathBudget::take(4096), 4096);
}
