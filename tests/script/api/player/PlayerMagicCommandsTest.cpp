// UseMagic, the player's cast of one of its own magics from a script, and
// the magic the player answers attacks with.
#include "PlayerAttributeFixture.h"

#include "MagicListBuilder.h"

#include "actors/actions/NPCActionKind.h"
#include "magic/definition/Magic.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

namespace PlayerAttributeTest {
namespace {

// Tests fill slots through learn, run a Lua chunk and then read the requests collected in
// player().casts, or the player's own fields for the answering magic.
class PlayerMagicCommandsTest : public PlayerAttributeCommandsTest {
protected:
    void SetUp() override
    {
        PlayerAttributeCommandsTest::SetUp();
        // learn writes into activeSlots by index, so the slots are set up before any test body
        // runs.
        magics().initializeSlots();
    }

    // A usable slot of the player's magic list holding `file`, its level 1
    // moving by `moveKind`.
    MagicSlot& learn(std::int32_t index, const std::string& file, std::int32_t moveKind = 1, std::int32_t level = 1)
    {
        auto magic = TestSupport::MagicListBuilder::definition(file);
        // The kind goes into the entry of the same level the slot is given; with the default level
        // that is levels[1].
        magic->levels[static_cast<std::size_t>(level)].MoveKind = moveKind;
        return TestSupport::MagicListBuilder::put(magics().activeSlots, static_cast<std::size_t>(index), magic,
                                                  level);
    }

    // A visible character on the tile, able to be taken over.
    std::shared_ptr<NPC> standOn(const std::string& name, TileCoord tile)
    {
        auto character = addCharacter(name, 1, tile);
        PlayerCommandTest::dressWithSprites(*character);
        return character;
    }
};

// The second chunk names the file in capitals and adds a lone 7. It must still find x.ini, and one
// number makes no tile, so the cast goes to the tile in front again.
TEST_F(PlayerMagicCommandsTest, UseMagicCastsAtTheTileInFrontOfThePlayer)
{
    learn(3, "x.ini");
    const TileCoord inFront = neighborTile(kStart, 4);
    for (const char* chunk : {"usemagic(\"x.ini\")", "usemagic(\"X.INI\", 7)"}) {
        SCOPED_TRACE(chunk);
        // Emptied on each pass, so the count of 1 below belongs to this chunk alone.
        player().casts.clear();
        run(chunk);
        ASSERT_EQ(player().casts.size(), 1u);
        const CastRequest& cast = player().casts[0];
        EXPECT_EQ(cast.file, "x.ini");
        EXPECT_EQ(cast.tile, inFront);
        EXPECT_EQ(cast.target, nullptr);
        EXPECT_EQ(cast.slotIndex, -1) << "no bottom-bar slot";
        EXPECT_TRUE(cast.scripted);
    }
    // The player really started the cast.
    EXPECT_EQ(player().actionKind, NPCActionKind::Magic);
    EXPECT_EQ(player().preparedMagic.pendingTargetTile, inFront);
}

// Four characters on the tile could be taken by mistake. The withdrawn, absent and charmed ones
// join before the target, so taking the first one found would fail; "second" joins after it, so
// among the eligible the earlier one wins. "beside" stands one tile off.
TEST_F(PlayerMagicCommandsTest, AControlMagicAtATileTakesTheVisibleCharacterStandingExactlyThere)
{
    learn(3, "control.ini", 21);
    const TileCoord tile{24, 44};
    standOn("beside", neighborTile(tile, 2));
    const auto withdrawn = standOn("withdrawn", tile);
    withdrawn->isWithdrawn = true;
    const auto absent = standOn("absent", tile);
    absent->isPresent = false;
    const auto charmed = standOn("charmed", tile);
    charmed->specialStateRemaining = 500;
    const auto target = standOn("target", tile);
    standOn("second", tile);

    run("usemagic(\"control.ini\", 24, 44)");

    ASSERT_EQ(player().casts.size(), 1u);
    EXPECT_EQ(player().casts[0].tile, tile);
    EXPECT_EQ(player().casts[0].target, target);
}

TEST_F(PlayerMagicCommandsTest, AnotherMagicAtATileHasNoTarget)
{
    // The setup matches the control test except for the kind, 2 instead of 21, so an eligible
    // character on the tile is not enough to become the target.
    learn(3, "fire.ini", 2);
    standOn("target", {24, 44});
    run("usemagic(\"fire.ini\", 24, 44)");
    ASSERT_EQ(player().casts.size(), 1u);
    EXPECT_EQ(player().casts[0].tile, (TileCoord{24, 44}));
    EXPECT_EQ(player().casts[0].target, nullptr);
}

TEST_F(PlayerMagicCommandsTest, NoUsableSlotCastsNothing)
{
    learn(3, "x.ini");
    // put returns the slot itself, so its level can be lowered afterwards: the magic is in the
    // list but has level 0.
    learn(4, "unlearnt.ini").Level = 0;
    run("usemagic(\"missing.ini\") usemagic(\"unlearnt.ini\") usemagic(\"unlearnt.ini\", 1, 2) usemagic()");
    EXPECT_TRUE(player().casts.empty());
    EXPECT_NE(player().actionKind, NPCActionKind::Magic);
}

TEST_F(PlayerMagicCommandsTest, TheMagicAgainstAttacksIsStoredWithItsCachedDefinition)
{
    const char* const chunks[] = {
        "setplayermagictousewhenbeattacked(\"x.ini\", 2)",
        "setplayermagicwhenattacked(\"x.ini\", 2)",
        "setplayermagictousewhenbeatacked(\"x.ini\", 2)",
    };
    for (const char* chunk : chunks) {
        SCOPED_TRACE(chunk);
        // All three fields are cleared, so each spelling of the command has to set them itself.
        player().MagicToUseWhenBeAttacked.clear();
        player().MagicDirectionWhenBeAttacked = 0;
        player().beAttackedMagic.reset();
        run(chunk);
        EXPECT_EQ(player().MagicToUseWhenBeAttacked, "x.ini");
        EXPECT_EQ(player().MagicDirectionWhenBeAttacked, 2);
        // Checked first, because two null pointers would pass the comparison with the cache.
        ASSERT_NE(player().beAttackedMagic, nullptr);
        EXPECT_EQ(player().beAttackedMagic, magics().getCachedMagic("x.ini"));
    }
    run("setplayermagictousewhenbeattacked(\"y.ini\")");
    EXPECT_EQ(player().MagicToUseWhenBeAttacked, "x.ini") << "a missing direction changes nothing";
}

}  // namespace
}  // namespace PlayerAttributeTest
