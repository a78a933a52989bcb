// The manager looks for the current super-mode effect among plain effects
// by its marks. On seeded runs of additions, level and magic changes,
// finishing and removal its answer stays the one a walk over the list
// gives: the remembered effect while it lives and is listed, else the first
// live MoveKind-23 effect of the list.
#include "EffectManagerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>

namespace {

using EffectTest::EffectManagerTest;

// A magic of MoveKind 1 whose level `superLevel` (0: none) has MoveKind 23.
std::shared_ptr<Magic> magicWithSuperLevel(int superLevel)
{
    auto magic = EffectTest::magicOfKind(1);
    if (superLevel > 0)
        magic->levels[static_cast<std::size_t>(superLevel)].MoveKind = 23;
    return magic;
}

class SuperModeScanTest : public EffectManagerTest {
protected:
    std::shared_ptr<Effect> walkedSuperModeEffect()
    {
        const auto& listed = manager->effects();
        const auto live = [](const std::shared_ptr<Effect>& effect) {
            return EffectManager::isLiveSuperModeEffect(effect);
        };
        if (live(remembered_) && std::find(listed.begin(), listed.end(), remembered_) != listed.end())
            return remembered_;
        const auto first = std::find_if(listed.begin(), listed.end(), live);
        remembered_ = first != listed.end() ? *first : nullptr;
        return remembered_;
    }

    std::shared_ptr<Effect> remembered_;
};

TEST_F(SuperModeScanTest, SeededChangesFindTheEffectAWalkOverTheListFinds)
{
    for (const unsigned seed : {3u, 17u, 40u, 99u}) {
        manager->freeResource();
        remembered_.reset();
        std::mt19937 random(seed);
        const auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
        // Most effects never reach super mode; some do at one of their levels.
        const auto someMagic = [&] { return magicWithSuperLevel(pick(3) == 0 ? 1 + pick(10) : 0); };
        for (int step = 0; step < 300; ++step) {
            const auto& listed = manager->effects();
            std::shared_ptr<Effect> some;
            if (!listed.empty())
                some = listed[static_cast<std::size_t>(pick(static_cast<int>(listed.size())))];
            switch (some ? pick(7) : 0) {
            case 0:
            case 1:
                manager->addEffect(EffectTest::effectOf(someMagic(), 1));
                break;
            case 2:
                some->Level = pick(12);
                break;
            case 3:
                some->setMagic(someMagic(), nullptr);
                break;
            case 4:
                some->flags = Effect::kFinishedState;
                break;
            case 5:
                manager->removeFinishedEffects();
                break;
            default:
                manager->removeEffect(some);
                break;
            }
            ASSERT_EQ(manager->currentSuperModeEffect(), walkedSuperModeEffect()) << "seed " << seed << ", step " << step;
        }
    }
}

TEST_F(SuperModeScanTest, AnEffectReachingItsSuperLevelHoldsTheOthers)
{
    auto plain = EffectTest::effectOf(magicWithSuperLevel(0), 1);
    auto rising = EffectTest::effectOf(magicWithSuperLevel(3), 1);
    for (const auto& effect : {plain, rising}) {
        // Waiting for a start that never comes.
        effect->Doing = 2;
        effect->WaitTime = ~std::uint64_t{0};
        manager->addEffect(effect);
    }
    frame();
    EXPECT_FALSE(manager->isSuperModeActive());
    rising->Level = 3;
    // Seen from the next pass on: the time pass keeps the last pass's answer.
    frame();
    const std::uint64_t plainTime = plain->time();
    const std::uint64_t risingTime = rising->time();
    frame();
    EXPECT_EQ(plain->time(), plainTime) << "only the super-mode effect passes time";
    EXPECT_EQ(rising->time(), risingTime + 16);
    EXPECT_EQ(manager->currentSuperModeEffect(), rising);
}

}  // namespace
