// Single records replaced by scripts and the special action, and the timing
// of the looping actions. No world here: the records get names only.
#include "NpcStandIns.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPC.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace Index = ActionResourceIndex;

// Each call is checked against the whole record array, so a kind that writes to a wrong or a
// second record fails too. Kinds 10 and 13 both lead to the Sit record.
TEST(SetActionFileTest, EachKindSetsItsRecordAndOthersNothing)
{
    const struct {
        std::int32_t kind;
        // None must not be a valid array index; the loop below then finds no matching record and
        // expects all of them to stay empty.
        std::size_t record;  // None: nothing changes
    } cases[] = {
        {0, Index::Stand},        {1, Index::Stand1},     {2, Index::Walk},         {3, Index::Run},
        {4, Index::Jump},         {5, Index::Attack},     {6, Index::Attack1},      {7, Index::Attack2},
        {8, Index::Magic},        {9, Index::Hurt},       {10, Index::Sit},         {11, Index::Death},
        {12, Index::Special},     {13, Index::Sit},       {20, Index::FightStand},  {21, Index::FightWalk},
        {22, Index::FightRun},    {23, Index::FightJump}, {24, Index::SpecialAttack}, {14, Index::None},
        {15, Index::None},        {19, Index::None},      {25, Index::None},        {26, Index::None},
        {255, Index::None},       {-1, Index::None},
    };
    for (const auto& c : cases) {
        // A new character for each kind, or names left by an earlier kind would look like stray
        // writes.
        auto npc = std::make_shared<NPC>();
        npc->setActionFile("asf\\a\\walk.asf", c.kind);
        for (std::size_t i = 0; i < Index::Count; ++i) {
            const NPCActionResource& record = npc->actionResources[i];
            if (i == c.record) {
                EXPECT_EQ(record.imageFile, "asf\\a\\walk.asf") << c.kind;
                EXPECT_EQ(record.shadeFile, "walk.shd") << "the bare stem: " << c.kind;
            } else {
                EXPECT_TRUE(record.imageFile.empty() && record.shadeFile.empty()) << c.kind << " touched " << i;
            }
        }
    }
}

TEST(SetActionFileTest, TheSoundStaysAndTheShadeIsTheStem)
{
    // Either slash ends the folder, and a dot inside the folder is no extension: "a.b\c" gives
    // "c.shd". Of several dots in the name the last one counts, so "x.y.asf" gives "x.y.shd".
    const struct {
        const char* file;
        const char* shade;
    } cases[] = {
        {"asf\\a\\walk.asf", "walk.shd"},
        {"asf/a/walk.mpc", "walk.shd"},
        {"walk", "walk.shd"},
        {"a.b\\c", "c.shd"},
        {"x.y.asf", "x.y.shd"},
    };
    for (const auto& c : cases) {
        auto npc = std::make_shared<NPC>();
        // Set beforehand because setActionFile must leave the sound alone, unlike
        // setSpecialActionFile, which clears it.
        npc->actionResources[Index::Walk].soundFile = "step.wav";
        npc->setActionFile(c.file, 2);
        EXPECT_EQ(npc->actionResources[Index::Walk].shadeFile, c.shade) << c.file;
        EXPECT_EQ(npc->actionResources[Index::Walk].soundFile, "step.wav");
    }
}

// Here the folder stays part of the shade name, where setActionFile drops it. The extension is
// still searched for after the last slash, so "a.b\c" becomes "a.b\c.shd" and not "a.shd".
TEST(SetSpecialActionFileTest, TheShadeKeepsTheFolderAndSwapsOnlyTheExtension)
{
    const struct {
        const char* file;
        const char* shade;
    } cases[] = {
        {"die.asf", "die.shd"},
        {"die", "die.shd"},
        {"asf\\special\\die.asf", "asf\\special\\die.shd"},
        {"a.b\\c", "a.b\\c.shd"},
        {"a.b/c.d", "a.b/c.shd"},
    };
    for (const auto& c : cases) {
        auto npc = std::make_shared<NPC>();
        npc->actionResources[Index::Special].soundFile = "old.wav";
        npc->setSpecialActionFile(c.file);
        const NPCActionResource& record = npc->actionResources[Index::Special];
        EXPECT_EQ(record.imageFile, c.file);
        EXPECT_EQ(record.shadeFile, c.shade) << c.file;
        // The special record loses its earlier sound, so "old.wav" cannot play with the new
        // sprite.
        EXPECT_TRUE(record.soundFile.empty());
    }
}

// The earlier image stays in place here, while setActionFile without a world releases it, as the
// last test of the file expects.
TEST(SetSpecialActionFileTest, WithoutAWorldOnlyTheNamesChange)
{
    auto npc = std::make_shared<NPC>();
    const IMPImagePtr earlier = NpcTest::sprite(2);
    npc->actionResources[Index::Special].image = earlier;
    npc->setSpecialActionFile("die.asf");
    EXPECT_EQ(npc->actionResources[Index::Special].image, earlier);
}

TEST(LoadActionSpritesTest, WithoutAWorldTheImagesAreReleased)
{
    auto npc = std::make_shared<NPC>();
    NPCActionResource& record = npc->actionResources[Index::Walk];
    // The fields are image name, shade name, sound name, image and shadow, in that order. The
    // names outlive the release, so the record can be loaded again.
    record = {"walk.asf", "walk.shd", "walk.wav", NpcTest::sprite(2), NpcTest::sprite(2)};
    npc->loadActionSprites(record);
    EXPECT_FALSE(record.image || record.shadow);
    EXPECT_EQ(record.imageFile, "walk.asf");
}

// The standing, walking and running kinds and their fight forms restart. One-shot actions such as
// jump, attack and sit keep their timing, since a restart would play them again from the
// beginning.
TEST(RestartActionTimingTest, OnlyTheLoopingKindsRestart)
{
    const struct {
        std::int32_t kind;
        bool restarts;
    } cases[] = {
        {0, true},  {1, true},  {2, true},   {3, true},   {20, true},  {21, true}, {22, true},
        {4, false}, {5, false}, {10, false}, {12, false}, {23, false}, {24, false},
    };
    for (const auto& c : cases) {
        auto npc = std::make_shared<NPC>();
        // Every record gets a sprite, so a kind that does not restart is held back by its kind and
        // not by a lacking image.
        for (NPCActionResource& record : npc->actionResources)
            record.image = NpcTest::sprite(4, 1, 50);
        npc->setTime(700);
        npc->actionKind = c.kind;
        // The 1 and the 2 are marks that no restart would produce: it sets the start to the
        // current time, 700, and the duration to 4 frames x 50 ms = 200.
        npc->actionStartTime = 1;
        // The qualifier is needed because NPC has a method of the same name, which hides the base
        // class field.
        npc->GameElement::actionDuration = 2;
        npc->restartActionTiming();
        EXPECT_EQ(npc->actionStartTime, c.restarts ? 700u : 1u) << c.kind;
        EXPECT_EQ(npc->GameElement::actionDuration, c.restarts ? 200u : 2u) << c.kind;
    }
}

TEST(RestartActionTimingTest, NothingWhenTheActionCannotBePerformed)
{
    auto npc = std::make_shared<NPC>();
    npc->actionResources[Index::Walk].image = NpcTest::sprite(4, 1, 50);
    npc->actionKind = NPCActionKind::Walk;
    // The walk has a sprite and would loop, but a character barred from moving cannot perform it,
    // so the start time stays 0.
    npc->disableMoveRemaining = 500;
    npc->setTime(700);
    npc->restartActionTiming();
    EXPECT_EQ(npc->actionStartTime, 0u);

    npc->actionKind = NPCActionKind::Stand;  // no stand sprite
    npc->restartActionTiming();
    EXPECT_EQ(npc->actionStartTime, 0u);
}

// Replacing the file of the action in progress would restart its timing. Without a world the old
// image goes and no new one arrives, so there is no length to time by.
TEST(RestartActionTimingTest, ASetActionFileRestartsTheRunningWalk)
{
    auto npc = std::make_shared<NPC>();
    npc->actionResources[Index::Walk].image = NpcTest::sprite(4, 1, 50);
    npc->actionKind = NPCActionKind::Walk;
    npc->setTime(300);
    // No world: the new sprite is not loaded, so the walk cannot be timed.
    npc->setActionFile("walk2.asf", NPCActionKind::Walk);
    EXPECT_EQ(npc->actionStartTime, 0u);
    EXPECT_FALSE(npc->actionResources[Index::Walk].image);
}

}  // namespace
