/*
 * Follows a cast from the bar's checks to its two ways of going off. An instant magic is paid for,
 * sounded, launched and marked inside the cast call, so its tests read the recorded launches. A
 * normal one just fills preparedMagic and starts the Magic action, leaving payment for later, so
 * its tests look at castStarted and the prepared record. Refusals differ too: some add a notice
 * and others are silent, and the tests check which.
 */
#include "MagicUseFixture.h"

namespace PlayerMagicTest {

namespace {

// Both parts are needed: the action must have begun and a magic must be waiting in it. An instant
// cast meets neither test of a started action, so it is judged by its launches.
bool castStarted(const Player& caster)
{
    return caster.actionKind == NPCActionKind::Magic && caster.preparedMagic.pendingMagic != nullptr;
}

}  // namespace

// ---- The bar's checks ----

TEST_F(MagicUseFixture, BarCastDoesNothingWithoutAUsableSelectedSlot)
{
    // Position 0 holds a usable magic, so the first row fails for the flag alone, while position 1
    // stays empty for the last row.
    putOnBar(0, costMagic("fire.ini"));
    struct Row {
        const char* name;
        bool canFight;
        std::int32_t position;
    };
    const Row rows[] = {
        {"fighting off", false, 0},
        {"nothing selected", true, -1},
        {"past the bar", true, magics.bottomSlotCount()},
        {"empty slot", true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        player->CanFight = row.canFight;
        player->currentMagicIndex = row.position;
        player->castMagic(toward(4), {}, false);
        EXPECT_FALSE(castStarted(*player));
        EXPECT_TRUE(game->notices.empty());
    }
}

TEST_F(MagicUseFixture, BarCastRefusalsShowTheirNotices)
{
    auto disabled = costMagic("disabled.ini");
    disabled->DisableUse = 1;
    auto fullLife = costMagic("full.ini");
    fullLife->LifeFullToUse = 1;
    struct Row {
        const char* name;
        std::shared_ptr<Magic> magic;
        std::uint64_t cooldown;
        const char* notice;
    };
    const Row rows[] = {
        {"disabled", disabled, 0, "该武功不能使用"},
        {"cooling", costMagic("cool.ini"), 200, "武功尚未冷却"},
        {"below full life", fullLife, 0, "满血才能使用"},
    };
    // One point below the maximum of 100. Of the three magics just the last has LifeFullToUse set,
    // so the others are still refused for their own reasons.
    player->Life = 99;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game->notices.clear();
        // The cooldown is written after the slot is filled, and the same bar position is reused
        // for each row.
        putOnBar(0, row.magic).cooldownMs = row.cooldown;
        player->castMagic(toward(4), {}, false);
        EXPECT_FALSE(castStarted(*player));
        EXPECT_EQ(game->notices, std::vector<std::string>{row.notice});
    }
}

TEST_F(MagicUseFixture, SlotLevelOutsideOneToTenCastsNothing)
{
    for (const std::int32_t level : {0, 11}) {
        // A loose slot outside the magic list, passed straight to castMagicFromSlot. Levels 0 and
        // 11 lie just beyond the two ends of the range, and the refusal is silent.
        MagicSlot slot;
        slot.magic = costMagic("fire.ini");
        slot.IniFile = "fire.ini";
        slot.Level = level;
        player->castMagicFromSlot(*player, slot, toward(4), {}, 5, false);
        EXPECT_FALSE(castStarted(*player));
    }
    EXPECT_TRUE(game->notices.empty());
}

// ---- Instant casts ----

class InstantCastFixture : public MagicUseFixture {
protected:
    InstantCastFixture()
    {
        instant = costMagic("instant.ini", 5);
        // These two level values set the magic apart from the plain ones of costMagic: with them
        // the cast launches directly instead of going through an action.
        instant->levels[1].MoveKind = 13;
        instant->levels[1].SpecialKind = 8;
        instant->ColdMilliSeconds = 700;
        // This mode and the use experience of 4 below are what let a cast earn anything; with the
        // caster at level 3 the slot gains 12.
        world.manager->global()->supportMagicExperienceMode = 2;
        magics.hitMagicExp = 4;
    }
    std::shared_ptr<Magic> instant;
};

TEST_F(InstantCastFixture, PaysSoundsLaunchesAndMarksAtOnce)
{
    MagicSlot& slot = putOnBar(0, instant);
    player->castMagic(toward(2), {}, false);

    EXPECT_EQ(player->Mana, 95);
    EXPECT_EQ(player->sounds, std::vector<std::int32_t>{NPCActionKind::Magic});
    ASSERT_EQ(player->launches.size(), 1u);
    EXPECT_EQ(player->launches[0].magic, instant);
    EXPECT_EQ(player->launches[0].tile, toward(2));
    EXPECT_EQ(player->launches[0].level, 1);
    EXPECT_NE(player->actionKind, NPCActionKind::Magic);  // no action is started
    EXPECT_EQ(slot.cooldownMs, 700u);
    EXPECT_EQ(magics.currentMagicDefinition(), instant);
    EXPECT_EQ(slot.Exp, 3 * 4);  // caster level times the use experience
}

TEST_F(InstantCastFixture, ScriptedCastIsFreeAndEarnsNothing)
{
    MagicSlot& slot = putOnBar(0, instant);
    // The last argument marks the cast as scripted: Mana stays at 100 and no experience is gained,
    // but the launch still happens.
    player->castMagic(toward(2), {}, true);
    EXPECT_EQ(player->Mana, 100);
    EXPECT_EQ(player->launches.size(), 1u);
    EXPECT_EQ(slot.Exp, 0);
}

TEST_F(InstantCastFixture, NegativeIndexIsMarkedButNotMadeCurrent)
{
    MagicSlot& slot = putOnBar(0, instant);
    // The index of -1 names no place in the list, so the cooldown is written to the slot passed in
    // while the current magic stays unset.
    player->castMagicFromSlot(*player, slot, toward(2), {}, -1, false);
    EXPECT_EQ(player->launches.size(), 1u);
    EXPECT_EQ(slot.cooldownMs, 700u);
    EXPECT_EQ(magics.currentMagicDefinition(), nullptr);
}

TEST_F(InstantCastFixture, UnpaidInstantCastLaunchesNothing)
{
    MagicSlot& slot = putOnBar(0, instant);
    // One short of the cost of 5. Payment comes before everything else, so a failure leaves no
    // sound, launch or cooldown, just the notice that mana is lacking.
    player->Mana = 4;
    player->castMagic(toward(2), {}, false);
    EXPECT_TRUE(player->launches.empty());
    EXPECT_TRUE(player->sounds.empty());
    EXPECT_EQ(slot.cooldownMs, 0u);
    EXPECT_EQ(game->notices, std::vector<std::string>{"内力不足!"});
}

// ---- Normal casts ----

TEST_F(MagicUseFixture, DirectionRuleFollowsTheSpriteDirectionCount)
{
    struct Row {
        std::int32_t directions;
        std::vector<std::int32_t> allowed;
    };
    // With 1, 2 or 4 sprite directions the allowed ones are spread evenly over the eight, so 4
    // gives every second one. A count of 3 does not divide eight and allows the first three
    // instead.
    const Row rows[] = {
        {1, {0}},
        {2, {0, 4}},
        {4, {0, 2, 4, 6}},
        {3, {0, 1, 2}},
        {8, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    auto magic = costMagic("fire.ini", 10);
    putOnBar(0, magic);
    for (const Row& row : rows) {
        player->actionResources[ActionResourceIndex::Magic].image = magicUseSprite(row.directions);
        for (std::int32_t dir = 0; dir < 8; ++dir) {
            SCOPED_TRACE("directions " + std::to_string(row.directions) + ", toward " + std::to_string(dir));
            // Returns to Stand first, or a cast started for the previous direction would be taken
            // for this one.
            player->actionController->setAction(NPCActionKind::Stand);
            player->castMagic(toward(dir), {}, false);
            const bool allowed = std::find(row.allowed.begin(), row.allowed.end(), dir) != row.allowed.end();
            EXPECT_EQ(castStarted(*player), allowed);
            EXPECT_EQ(player->Mana, 100);  // paid only when the action releases the cast
            EXPECT_TRUE(game->notices.empty());
        }
    }
}

TEST_F(MagicUseFixture, TheMagicsOwnUserSpriteComesBeforeTheCasters)
{
    auto magic = costMagic("fire.ini");
    // A single direction allows a cast toward 0 and nothing else, so the refusal toward 2 shows
    // which sprite was consulted.
    magic->sprites.action = magicUseSprite(1);
    putOnBar(0, magic);
    player->castMagic(toward(2), {}, false);  // the caster's 8 directions would allow it
    EXPECT_FALSE(castStarted(*player));
    player->castMagic(toward(0), {}, false);
    EXPECT_TRUE(castStarted(*player));
}

TEST_F(MagicUseFixture, WithoutAnySpriteThereIsNoCast)
{
    putOnBar(0, costMagic("fire.ini"));
    // costMagic sets no action sprite, so removing the caster's leaves no direction count to judge
    // by. Toward 0 is the direction that even a single-direction sprite would allow.
    player->actionResources[ActionResourceIndex::Magic].image.reset();
    player->castMagic(toward(0), {}, false);
    EXPECT_FALSE(castStarted(*player));
}

TEST_F(MagicUseFixture, NormalCastPreparesTheMagicForTheAction)
{
    auto slotMagic = costMagic("a.ini");
    auto replacement = costMagic("b.ini");
    // Put in the cache under its file name, so the replacement is found in memory and needs no
    // file.
    magics.magicCache["b.ini"] = replacement;
    player->magicReplacements["a.ini"] = "b.ini";
    putOnBar(1, slotMagic, 3);
    auto foe = world.addNpc(toward(6));
    // Two steps away in direction 6, one past the foe, so the target tile and the target character
    // can be told apart in the record.
    const TileCoord target = neighborTile(toward(6), 6);

    player->castMagic(target, foe, true);

    ASSERT_TRUE(castStarted(*player));
    const PreparedMagicRecord& prepared = player->preparedMagic;
    // The action received the copy; the slot's magic cools down and learns.
    EXPECT_EQ(prepared.pendingMagic->fileName, "b.ini");
    EXPECT_NE(prepared.pendingMagic, replacement);
    EXPECT_EQ(prepared.pendingSourceMagic, slotMagic);
    EXPECT_EQ(prepared.pendingLevel, 3);
    // The record keeps the index in the magic list, not the bar position 1.
    EXPECT_EQ(prepared.pendingSlotIndex, magics.bottomSlotToIndex(1));
    EXPECT_EQ(prepared.pendingTarget.lock(), foe);
    EXPECT_EQ(player->targetRef.lock(), foe);
    EXPECT_EQ(player->magicTargetTile, target);
    EXPECT_EQ(player->direction, 6);
    EXPECT_TRUE(player->actionController->current()->scripted);
}

TEST_F(MagicUseFixture, NormalCastRefusals)
{
    putOnBar(0, costMagic("fire.ini"));
    // The magic costs nothing and Mana is full, so the notice comes from the flag and not from the
    // amount.
    player->CanUseMana = false;
    player->castMagic(toward(4), {}, false);
    EXPECT_FALSE(castStarted(*player));
    EXPECT_EQ(game->notices, std::vector<std::string>{"内力不足!"});

    game->notices.clear();
    player->CanUseMana = true;
    // An immobilized caster is refused as well, but without a notice.
    player->immobilized = true;
    player->castMagic(toward(4), {}, false);
    EXPECT_FALSE(castStarted(*player));
    EXPECT_TRUE(game->notices.empty());
}

}  // namespace PlayerMagicTest
