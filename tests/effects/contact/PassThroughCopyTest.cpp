// A pass-through effect remembers whom it flew through and leaves a copy
// there only when its magic asks for one.
#include "ContactFixture.h"

#include <gtest/gtest.h>

namespace {

// Checks what an effect does when it meets a character on a tile it flies over: the hit is
// recorded on the effect, and a harmless copy goes into the manager's list if the magic's flag
// asks for it. copiesBesides reads that list back. The last test calls the copy step directly to
// pin where a copy lands.
class PassThroughCopy : public ContactTest::ContactWorld {};

TEST_F(PassThroughCopy, RecordsTheCharacterAndCopiesOnlyWithDestroyEffect)
{
    for (const std::int32_t destroyEffect : {0, 1}) {
        SCOPED_TRACE(destroyEffect);
        auto effect = flyingBall({10, 20}, {64, 0}, [&](Magic& magic) {
            magic.Ball = 0;
            magic.PassThrough = 1;
            magic.PassThroughWithDestroyEffect = destroyEffect;
        });
        auto target = character({11, 20});
        ASSERT_TRUE(effect->passThroughCharacter(target, {11, 20}, {2.0f, 3.0f}));
        EXPECT_TRUE(effect->wasPassThroughHit(target));
        EXPECT_EQ(effect->tile(), (TileCoord{10, 20})) << "flies on";
        const auto copies = copiesBesides(effect);
        // The flag doubles as the expected count: 0 leaves no copy, 1 leaves one. The assert also
        // guards the copies[0] reads below.
        ASSERT_EQ(copies.size(), static_cast<std::size_t>(destroyEffect));
        if (destroyEffect) {
            EXPECT_EQ(copies[0]->tile(), (TileCoord{11, 20}));
            EXPECT_EQ(copies[0]->offset(), (PointF{2.0f, 3.0f}));
            EXPECT_EQ(copies[0]->Damage, 0);
            EXPECT_EQ(launchers.launches.size(), 1u);
            manager->removeEffect(copies[0]);
        }
    }
}

TEST_F(PassThroughCopy, NothingWithoutPassThroughOrCharacter)
{
    auto plain = flyingBall({10, 20}, {64, 0}, [](Magic& magic) { magic.PassThroughWithDestroyEffect = 1; });
    EXPECT_FALSE(plain->passThroughCharacter(character({11, 20}), {11, 20}, {}));
    EXPECT_TRUE(plain->PassThroughHitTarget.empty());
    auto passing = flyingBall({10, 20}, {64, 0}, [](Magic& magic) { magic.PassThrough = 1; });
    EXPECT_FALSE(passing->passThroughCharacter(nullptr, {11, 20}, {}));
    // Neither test effect is in the manager's list, so an empty list means no copy was made.
    EXPECT_TRUE(manager->effects().empty());
}

TEST_F(PassThroughCopy, ACopyWithoutOffsetStandsOnTheFlightLine)
{
    auto effect = flyingBall({10, 20}, {64, 0});
    // A non-zero source offset makes the flight line start off the tile's centre.
    effect->SrcOffsetY = 4.0f;
    effect->spawnVanishCopy({13, 20}, false, {});
    const auto copies = copiesBesides(effect);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->offset(), effect->flightLineOffsetAt({13, 20}));
    // The copy's source offset must match its own offset, not stay at the flying effect's (0, 4).
    EXPECT_EQ((PointF{copies[0]->SrcOffsetX, copies[0]->SrcOffsetY}), effect->flightLineOffsetAt({13, 20}));
}

}  // namespace
