/*
 * Checks that a running effect survives being written to one section of a save document and read
 * back, and that missing, damaged or out-of-range keys fall back to stated values. The fixture
 * writes three magic definitions and adds three characters. Most tests then take an effect filled
 * with distinctive values, write it with written, often edit the resulting document, and compare
 * what readBack makes of it with the original or with a fresh effect of the same magic. The
 * player's single shield is shared state: building a filled effect binds the shield to it, so a
 * copy must be bound in turn before it is written again.
 */
#include "SaveSectionFixture.h"

#include "MagicListBuilder.h"

#include "effects/EffectManager.h"
#include "game/GameManager.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "magic/manager/MagicManager.h"
#include "player/core/Player.h"

#include <clocale>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace EffectSaveTest {
namespace {

// A magic that every rule of the section accepts: a bound self shield that
// sticks, carries (CarryUser 4), leaps and lives as a parasite.
MagicTest::MagicIniText richMagic()
{
    MagicTest::MagicIniText text;
    // Speed, LeapTimes and AdditionalEffect differ from the 9, 2 and 3 that richEffect puts in the
    // effect, so a value taken from the magic instead of the section shows up.
    text.init("Name", "rich").init("MoveKind", "13").init("SpecialKind", "11").init("Speed", "6");
    text.init("LeapTimes", "3").init("Sticky", "1").init("CarryUser", "4").init("Parasitic", "1");
    text.init("AdditionalEffect", "1");
    return text;
}

// The seed makes entries tell apart. Seed 1 gives tile offsets 1 and -1, initial map 11, 21,
// HasMoved true and DestroyOnObstacle false; seed 2 gives 2 and -2, 12, 22, false and true. Tests
// that drop or reorder entries recognise the survivor by these numbers.
AttachedCharacter attachedEntry(const std::shared_ptr<NPC>& character, std::int32_t seed)
{
    AttachedCharacter entry;
    entry.character = character;
    entry.TileOffsetX = seed;
    entry.TileOffsetY = -seed;
    entry.OffsetDeltaX = 1.5f * static_cast<float>(seed);
    entry.OffsetDeltaY = -0.25f;
    entry.InitialMapX = 10 + seed;
    entry.InitialMapY = 20 + seed;
    entry.InitialOffsetX = 3.5f;
    entry.InitialOffsetY = -4.75f;
    entry.HasMoved = seed % 2 == 1;
    entry.PreserveOffset = true;
    entry.DestroyOnObstacle = seed % 2 == 0;
    return entry;
}

// Holds the three magics and three characters the tests share. richEffect builds the subject,
// bindShield ties the player's shield to an effect, and readChanged runs the usual cycle of
// writing, editing and reading.
class EffectSaveSectionTest : public SaveSectionTest {
protected:
    void SetUp() override
    {
        SaveSectionTest::SetUp();
        writeMagic("rich.ini", richMagic());
        MagicTest::MagicIniText plain;
        // This magic has neither Sticky nor CarryUser, so switching a rich section's FileName to
        // it shows what is dropped when the magic does not hold characters. Its Speed 7, LeapTimes
        // 2 and AdditionalEffect 2 are the numbers expected when the section has no such keys.
        plain.init("Name", "plain").init("MoveKind", "1").init("Speed", "7").init("LeapTimes", "2");
        plain.init("AdditionalEffect", "2").init("Parasitic", "1");
        writeMagic("plain.ini", plain);
        MagicTest::MagicIniText noLeap;
        // LeapTimes 0 gives the clamping test a magic that allows no leaps, whatever number was
        // saved.
        noLeap.init("Name", "noleap").init("MoveKind", "1").init("LeapTimes", "0");
        writeMagic("noleap.ini", noLeap);
        // The three have different kinds, so a reference has to bring back both the right kind and
        // the right index to reach the same character.
        partner = addCharacter(NPCKind::Partner);
        fighter = addCharacter(NPCKind::Fighter);
        villager = addCharacter(NPCKind::Plain);
    }

    // An effect with something in every part of its section.
    std::shared_ptr<Effect> richEffect()
    {
        // The 2 is the level. Tests that compare with a fresh effect of this magic must build it
        // at the same level, or the damages taken from the magic need not match.
        std::shared_ptr<Effect> effect = effectOf("rich.ini", 2);
        effect->Target = fighter;
        effect->Doing = 1;
        effect->tileX = 12, effect->tileY = 14, effect->offsetX = 2.5f, effect->offsetY = -1.25f;
        effect->directionVectorX = 3, effect->directionVectorY = -8;
        effect->SrcX = 1, effect->SrcY = 2, effect->SrcOffsetX = 0.5f, effect->SrcOffsetY = 1.5f;
        effect->DestX = 30, effect->DestY = 31, effect->DestOffsetX = -2.5f, effect->DestOffsetY = 4.0f;
        // The effect has been running for 1500 ms. The section keeps this elapsed time rather than
        // the clock value, so the copy can be placed against its own clock.
        effect->BeginTime = effect->time() - 1500;
        effect->LifeTime = 4000, effect->WaitTime = 80;
        // The order is mode, remaining frames, elapsed milliseconds, frame remainder and animation
        // frame. The remainder has to stay below 1, or the reader turns down the whole timing
        // group.
        effect->lifeTiming = MagicTiming{1, 12.5, 3.25, 0.5, 7};
        effect->MagicWaitTimingMode = 2, effect->MagicWaitFramesRemaining = 4.0;
        effect->Damage = 100, effect->Damage2 = 20, effect->Damage3 = 30, effect->DamageMana = 4;
        effect->speed = 9, effect->AdditionalEffect = 3;
        effect->RangeElapsedMilliseconds = 120, effect->FlyMagicElapsedMilliseconds = 60;
        effect->LeapTimesRemaining = 2, effect->LeapFlying = true;
        // No test asserts on the hit lists directly; they take part through the text comparison
        // between two writings.
        effect->LeapHitTarget = {partner, fighter};
        effect->PassThroughHitTarget = {villager};
        effect->MagicWhenNewPositionInitialized = true;
        effect->MagicWhenNewPositionLastTileX = 7, effect->MagicWhenNewPositionLastTileY = 8;
        effect->ExplodeMagicTriggered = true, effect->MoveBackActive = true;
        effect->MeteorMoveActive = true, effect->FlightExpirationPending = true;
        // Two points with unlike tiles and offsets. Later tests look for the second one, tile 5,
        // 6, at index 1 to see that saved points keep their place when the count is changed.
        effect->MeteorPath = {MeteorPoint{{3, 4}, {1.5f, -2.0f}}, MeteorPoint{{5, 6}, {0.0f, 0.25f}}};
        effect->CircleMoveBaseDirectionInitialized = true;
        effect->CircleMoveBaseDirectionX = 3, effect->CircleMoveBaseDirectionY = -4;
        effect->RoundMoveActive = true, effect->RoundMoveDegree = 45.5f;
        effect->VibrationTriggered = true;
        // The host is the same character as Target here. A test that must tell the two references
        // apart has to replace one of them, as the field-by-field test does with a fourth
        // character.
        effect->ParasiticTarget = fighter;
        effect->ParasiticElapsedMilliseconds = 250, effect->ParasiticTotalEffect = 40;
        effect->Vanishing = true;
        effect->CarryUserActive = true, effect->CarriedUser = villager;
        effect->StickyTarget = partner;
        // Entry 1 is the partner and entry 2 the villager. The keys count from 1, so AttachedNPC2
        // in the section is index 1 here.
        effect->AttachedNPC = {attachedEntry(partner, 1), attachedEntry(villager, 2)};
        effect->Evade = 7, effect->Launcher = 1, effect->direction = 5;
        // Binding comes with the construction, so that the shield's life and remaining time are
        // there to be written when the caller saves the effect.
        bindShield(effect);
        return effect;
    }

    // The player's shield belongs to the effect, as the restoration after
    // loading hands it over.
    void bindShield(const std::shared_ptr<Effect>& effect)
    {
        // The player has one shieldEffect, so the latest call takes the shield away from an
        // earlier effect. The section shows these numbers as SelfShieldLife 30 and, because the
        // shield starts at the player's present time, 5000 ms remaining.
        world->player->shieldEffect = effect;
        world->player->shieldCount = 30;
        world->player->shieldDuration = 5000;
        world->player->shieldStartTime = world->player->time();
    }

    // The rich effect's section with `change` applied, read back.
    std::shared_ptr<Effect> readChanged(const std::function<void(INIReader&)>& change)
    {
        // A new effect is built for each call, so edits do not add up between calls. The change
        // runs after writing and before reading, which lets it alter the world as well as the
        // document, as the test of bare attached entries does with the villager's offset.
        INIReader document = written(*richEffect());
        change(document);
        return readBack(document);
    }

    // Kept so that tests can compare a reference read back with the very character it was written
    // from, by pointer.
    std::shared_ptr<NPC> partner, fighter, villager;
};

// Comparing two writings covers keys that have no assertion of their own: a value that is written
// but lost in reading makes the second text differ from the first.
TEST_F(EffectSaveSectionTest, ARichEffectWrittenReadAndWrittenAgainGivesTheSameText)
{
    const std::string first = written(*richEffect()).toText();
    const std::shared_ptr<Effect> copy = readBack(INIReader::fromText(first.c_str()));
    ASSERT_TRUE(copy->magic.loaded);
    // Until now the player's shieldEffect was set to the first effect. The copy needs the shield
    // before it is written, or its shield keys would not come from the same state as those in the
    // first text.
    bindShield(copy);
    EXPECT_EQ(written(*copy).toText(), first);

    EXPECT_EQ(copy->User, world->player);
    EXPECT_EQ(copy->Target.lock(), fighter);
    EXPECT_EQ(copy->CarriedUser.lock(), villager);
    EXPECT_EQ(copy->StickyTarget.lock(), partner);
    EXPECT_EQ(copy->ParasiticTarget.lock(), fighter);
    ASSERT_EQ(copy->AttachedNPC.size(), 2u);
    EXPECT_EQ(copy->AttachedNPC[1].character.lock(), villager);
    EXPECT_EQ(copy->lifeTiming.mode, 1);
    EXPECT_EQ(copy->MagicWaitTimingMode, 2);
    EXPECT_EQ(copy->MeteorPath.size(), 2u);
    EXPECT_TRUE(copy->SelfShieldBound);
    // These come from the player's shieldCount and shieldDuration, not from anything set on the
    // effect itself.
    EXPECT_EQ(copy->SelfShieldLife, 30);
    EXPECT_EQ(copy->SelfShieldRemainingMilliseconds, 5000u);
    // BeginTime itself may differ between the two effects; what has to agree is the time already
    // run, 1500 ms.
    EXPECT_EQ(copy->time() - copy->BeginTime, 1500u);
    ASSERT_NE(copy->dispatchContext, nullptr);
    EXPECT_EQ(copy->dispatchContext->path.size(), 1u);
}

// Every number and flag of the section, by key, as read back into an effect.
std::vector<std::pair<std::string, double>> sectionValues(Effect& e)
{
    // Flags, integers and floats share one list as doubles, so a single comparison covers them and
    // a mismatch prints with its key. A double holds each 32-bit integer and float exactly, so the
    // conversion cannot make unlike values equal. BeginTime enters as time already run, because
    // the two effects need not share a clock value. References are left out and have to be checked
    // separately.
    std::vector<std::pair<std::string, double>> values = {
        {"Doing", e.Doing},
        {"MapX", e.tileX},
        {"MapY", e.tileY},
        {"DirectionX", e.directionVectorX},
        {"DirectionY", e.directionVectorY},
        {"SrcX", e.SrcX},
        {"SrcY", e.SrcY},
        {"SrcOffsetX", e.SrcOffsetX},
        {"SrcOffsetY", e.SrcOffsetY},
        {"DestX", e.DestX},
        {"DestY", e.DestY},
        {"DestOffsetX", e.DestOffsetX},
        {"DestOffsetY", e.DestOffsetY},
        {"OffsetX", e.offsetX},
        {"OffsetY", e.offsetY},
        {"BeginTime", static_cast<double>(e.time() - e.BeginTime)},
        {"LifeTime", static_cast<double>(e.LifeTime)},
        {"WaitTime", static_cast<double>(e.WaitTime)},
        {"MagicTimingMode", e.lifeTiming.mode},
        {"MagicWaitTimingMode", e.MagicWaitTimingMode},
        {"MagicLifeFramesRemaining", e.lifeTiming.remainingFrames},
        {"MagicAnimationElapsedMilliseconds", e.lifeTiming.elapsedMilliseconds},
        {"MagicLogicalFrameRemainder", e.lifeTiming.frameRemainder},
        {"MagicAnimationFrame", static_cast<double>(e.lifeTiming.animationFrame)},
        {"MagicWaitFramesRemaining", e.MagicWaitFramesRemaining},
        {"Damage", e.Damage},
        {"Damage2", e.Damage2},
        {"Damage3", e.Damage3},
        {"DamageMana", e.DamageMana},
        {"EffectSpeed", e.speed},
        {"AdditionalEffect", e.AdditionalEffect},
        {"RangeElapsedMilliseconds", static_cast<double>(e.RangeElapsedMilliseconds)},
        {"FlyMagicElapsedMilliseconds", static_cast<double>(e.FlyMagicElapsedMilliseconds)},
        {"LeapTimesRemaining", e.LeapTimesRemaining},
        {"LeapFlying", e.LeapFlying},
        {"MagicWhenNewPositionInitialized", e.MagicWhenNewPositionInitialized},
        {"MagicWhenNewPositionLastTileX", e.MagicWhenNewPositionLastTileX},
        {"MagicWhenNewPositionLastTileY", e.MagicWhenNewPositionLastTileY},
        {"ExplodeMagicTriggered", e.ExplodeMagicTriggered},
        {"MoveBackActive", e.MoveBackActive},
        {"MeteorMoveActive", e.MeteorMoveActive},
        {"MeteorArrivalPending", e.MeteorArrivalPending},
        {"FlightExpirationPending", e.FlightExpirationPending},
        {"CircleMoveBaseDirectionInitialized", e.CircleMoveBaseDirectionInitialized},
        {"CircleMoveBaseDirectionX", e.CircleMoveBaseDirectionX},
        {"CircleMoveBaseDirectionY", e.CircleMoveBaseDirectionY},
        {"RoundMoveActive", e.RoundMoveActive},
        {"RoundMoveDegree", e.RoundMoveDegree},
        {"VibrationTriggered", e.VibrationTriggered},
        {"ParasiticElapsedMilliseconds", static_cast<double>(e.ParasiticElapsedMilliseconds)},
        {"ParasiticTotalEffect", e.ParasiticTotalEffect},
        {"Vanishing", e.Vanishing},
        {"CarryUserActive", e.CarryUserActive},
        {"Evade", e.Evade},
        {"Launcher", e.Launcher},
        {"Direction", e.direction},
        {"Level", e.Level},
    };
    // Points are numbered from 1, so index 0 gives MeteorPath1MapX. Each point adds four entries,
    // which makes a lost or extra point show as a difference in the list's length too.
    for (std::size_t i = 0; i < e.MeteorPath.size(); ++i) {
        const std::string prefix = "MeteorPath" + std::to_string(i + 1);
        const MeteorPoint& point = e.MeteorPath[i];
        values.insert(values.end(), {{prefix + "MapX", point.tile.x},
                                     {prefix + "MapY", point.tile.y},
                                     {prefix + "OffsetX", point.offset.x},
                                     {prefix + "OffsetY", point.offset.y}});
    }
    // Eleven entries for each attached character, again numbered from 1. The character reference
    // is not among them, so callers compare it by pointer.
    for (std::size_t i = 0; i < e.AttachedNPC.size(); ++i) {
        const std::string prefix = "AttachedNPC" + std::to_string(i + 1);
        const AttachedCharacter& entry = e.AttachedNPC[i];
        values.insert(values.end(), {{prefix + "TileOffsetX", entry.TileOffsetX},
                                     {prefix + "TileOffsetY", entry.TileOffsetY},
                                     {prefix + "OffsetDeltaX", entry.OffsetDeltaX},
                                     {prefix + "OffsetDeltaY", entry.OffsetDeltaY},
                                     {prefix + "InitialMapX", entry.InitialMapX},
                                     {prefix + "InitialMapY", entry.InitialMapY},
                                     {prefix + "InitialOffsetX", entry.InitialOffsetX},
                                     {prefix + "InitialOffsetY", entry.InitialOffsetY},
                                     {prefix + "HasMoved", entry.HasMoved},
                                     {prefix + "PreserveOffset", entry.PreserveOffset},
                                     {prefix + "DestroyOnObstacle", entry.DestroyOnObstacle}});
    }
    return values;
}

TEST_F(EffectSaveSectionTest, EveryValueReadsBackIntoItsOwnField)
{
    // Numbers that differ from one another and references to four different
    // characters; the flags in two passes, the second alternating along the
    // section, so that a key written or read from its neighbour shows.
    const std::shared_ptr<NPC> host = addCharacter(NPCKind::Fighter);
    for (const bool alternating : {false, true}) {
        SCOPED_TRACE(alternating ? "alternating flags" : "flags set");
        std::shared_ptr<Effect> effect = richEffect();
        // These overrides remove repeats in the rich effect. For example Evade and the animation
        // frame are both 7 there, and Damage3 and DestX are both 30; here they become 77 and 27,
        // and 33 and 30. When adding a field, choose a number not yet used.
        effect->directionVectorX = 23;
        effect->SrcX = 16, effect->SrcY = 17, effect->DestOffsetY = 4.25f;
        effect->lifeTiming = MagicTiming{1, 12.5, 3.25, 0.625, 27};
        effect->MagicWaitFramesRemaining = 5.5;
        effect->Damage3 = 33, effect->DamageMana = 44;
        effect->MagicWhenNewPositionLastTileX = 47, effect->MagicWhenNewPositionLastTileY = 48;
        effect->CircleMoveBaseDirectionX = 43, effect->CircleMoveBaseDirectionY = -44;
        effect->Evade = 77;
        effect->ParasiticTarget = host;
        effect->AttachedNPC[1].OffsetDeltaY = -0.5f;
        effect->AttachedNPC[1].InitialOffsetX = 5.5f;
        effect->AttachedNPC[1].InitialOffsetY = -6.75f;
        // The order follows sectionValues: LeapFlying stays true before this run, then come false,
        // true, false and so on to VibrationTriggered. Two neighbours that were swapped would both
        // read true in the first pass and pass unnoticed; here they differ.
        if (alternating) {
            effect->MagicWhenNewPositionInitialized = false;
            effect->ExplodeMagicTriggered = true;
            effect->MoveBackActive = false;
            effect->MeteorMoveActive = true;
            effect->MeteorArrivalPending = false;
            effect->FlightExpirationPending = true;
            effect->CircleMoveBaseDirectionInitialized = false;
            effect->RoundMoveActive = true;
            effect->VibrationTriggered = false;
            // With PreserveOffset false, the three flags read true, false, false in entry 1 and
            // false, false, true in entry 2, so each neighbouring pair differs in one of the two
            // entries.
            for (AttachedCharacter& entry : effect->AttachedNPC)
                entry.PreserveOffset = false;
        }
        const std::shared_ptr<Effect> copy = readBack(written(*effect));
        EXPECT_EQ(sectionValues(*copy), sectionValues(*effect));
        EXPECT_EQ(copy->Target.lock(), fighter);
        EXPECT_EQ(copy->ParasiticTarget.lock(), host);
        EXPECT_EQ(copy->CarriedUser.lock(), villager);
        EXPECT_EQ(copy->StickyTarget.lock(), partner);
        ASSERT_EQ(copy->AttachedNPC.size(), 2u);
        EXPECT_EQ(copy->AttachedNPC[0].character.lock(), partner);
        EXPECT_EQ(copy->AttachedNPC[1].character.lock(), villager);
    }
}

// Formatting and parsing of numbers in the C library follow the locale's decimal sign. Writing,
// reading and writing again under a comma locale must give the text obtained before the switch.
TEST_F(EffectSaveSectionTest, TheTextDoesNotDependOnTheLocale)
{
    const std::string plainText = written(*richEffect()).toText();
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied into a string before the locale is changed.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // A failed setlocale returns null and leaves the locale as it was, so skipping here needs no
    // restoring.
    if (!std::setlocale(LC_ALL, "de_DE.utf8"))
        GTEST_SKIP() << "no comma-decimal locale installed";
    const std::string first = written(*richEffect()).toText();
    const std::shared_ptr<Effect> copy = readBack(INIReader::fromText(first.c_str()));
    bindShield(copy);
    const std::string second = written(*copy).toText();
    // The locale belongs to the whole process. It is put back before the expectations, so that
    // later tests run under the one they started with.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(first, plainText);
    EXPECT_EQ(second, plainText);
    // Fixes the form itself, with a point and six decimals, where the comparisons above only show
    // that the texts agree. The key is in lower case in the text.
    EXPECT_NE(first.find("roundmovedegree=45.500000"), std::string::npos);
}

// The section has no keys for timing, speed, leaps, the further damages or movement state. What
// the magic defines is taken from it at the saved level; the rest starts as inactive or empty.
TEST_F(EffectSaveSectionTest, AnOlderWritersSectionTakesItsStateFromTheMagic)
{
    INIReader document;
    const auto set = [&](const char* key, const char* value) { document.setString(kSection, key, value); };
    set("FileName", "plain.ini");
    set("UserReferenceKind", "1"), set("UserReferenceIndex", "0");
    set("TargetReferenceKind", "0"), set("TargetReferenceIndex", "-1");
    set("Doing", "0"), set("MapX", "4"), set("MapY", "9"), set("DirectionX", "2"), set("DirectionY", "6");
    set("SrcX", "1"), set("SrcY", "1"), set("SrcOffsetX", "0"), set("SrcOffsetY", "0");
    set("DestX", "8"), set("DestY", "9"), set("DestOffsetX", "0"), set("DestOffsetY", "0");
    set("OffsetX", "1.5"), set("OffsetY", "0"), set("BeginTime", "200"), set("LifeTime", "900"), set("WaitTime", "40");
    set("Damage", "55"), set("Evade", "3"), set("Launcher", "0"), set("Direction", "4"), set("Level", "3");
    const std::shared_ptr<Effect> read = readBack(document);
    // Level 3 matches the Level key in the section, so damages that depend on the level can be
    // compared.
    const std::shared_ptr<Effect> fresh = effectOf("plain.ini", 3);

    ASSERT_TRUE(read->magic.loaded);
    EXPECT_EQ(read->User, world->player);
    EXPECT_EQ(read->Doing, 0);
    EXPECT_EQ(read->LifeTime, 900u);
    EXPECT_EQ(read->WaitTime, 40u);
    EXPECT_EQ(read->Damage, 55);
    EXPECT_EQ(read->direction, 4);
    // Without the timing keys the mode is 0, no life frames remain and the waiting frames are -1.
    // The timing test expects the same values when it sees the group turned down.
    EXPECT_EQ(read->lifeTiming.mode, 0);
    EXPECT_EQ(read->lifeTiming.remainingFrames, 0.0);
    EXPECT_EQ(read->MagicWaitFramesRemaining, -1.0);
    // The literal 7 ties the speed to the magic's Speed key; the comparison with fresh alone would
    // also pass if both effects had the same wrong value.
    EXPECT_EQ(read->speed, 7);
    EXPECT_EQ(read->speed, fresh->speed);
    EXPECT_EQ(read->Damage2, fresh->Damage2);
    EXPECT_EQ(read->Damage3, fresh->Damage3);
    EXPECT_EQ(read->DamageMana, fresh->DamageMana);
    EXPECT_EQ(read->LeapTimesRemaining, 2);
    EXPECT_EQ(read->RangeElapsedMilliseconds, fresh->RangeElapsedMilliseconds);
    EXPECT_EQ(read->AdditionalEffect, 2);
    EXPECT_FALSE(read->MagicWhenNewPositionInitialized);
    EXPECT_FALSE(read->ExplodeMagicTriggered);
    EXPECT_FALSE(read->MeteorMoveActive);
    EXPECT_TRUE(read->MeteorPath.empty());
    EXPECT_TRUE(read->AttachedNPC.empty());
    EXPECT_FALSE(read->Vanishing);
}

// One edit to the rich section and the timing expected from it. accepted speaks of lifeTiming,
// while the waiting pair is given separately because a bad waiting mode does not turn down the
// group.
struct TimingCase {
    const char* key;
    const char* value;  // nullptr: the key is deleted
    bool accepted;
    std::int32_t waitMode;
    // -1 is a valid saved number as well as the value after a refusal, so in the case with -1 it
    // is waitMode that tells the two apart.
    double waitFrames;
};

TEST_F(EffectSaveSectionTest, TheTimingGroupIsTakenWholeOrNotAtAll)
{
    // The mode name is matched without regard to case or surrounding blanks. A refusal follows
    // from an unknown or absent mode, waiting frames of -1.5, a remainder of 1, a life count
    // beyond the 32-bit range, a value that is not a number or a negative elapsed time. One bad
    // key is enough to lose the good ones beside it. An unknown waiting mode instead reads as 1,
    // the same as the life mode here, and keeps the 4 frames.
    const TimingCase cases[] = {
        {"MagicTimingMode", "  logicframes ", true, 2, 4.0},
        {"MagicTimingMode", "Bogus", false, 0, -1.0},
        {"MagicTimingMode", nullptr, false, 0, -1.0},
        {"MagicWaitFramesRemaining", "-1", true, 2, -1.0},
        {"MagicWaitFramesRemaining", "-1.5", false, 0, -1.0},
        {"MagicLogicalFrameRemainder", "1", false, 0, -1.0},
        {"MagicLifeFramesRemaining", "3000000000", false, 0, -1.0},
        {"MagicLifeFramesRemaining", "nan", false, 0, -1.0},
        {"MagicAnimationElapsedMilliseconds", "-0.5", false, 0, -1.0},
        {"MagicWaitTimingMode", "Bogus", true, 1, 4.0},
    };
    for (const TimingCase& timing : cases) {
        const std::shared_ptr<Effect> read = readChanged([&](INIReader& document) {
            if (timing.value)
                document.setString(kSection, timing.key, timing.value);
            else
                document.deleteKey(kSection, timing.key);
        });
        SCOPED_TRACE(std::string(timing.key) + "=" + (timing.value ? timing.value : "(absent)"));
        EXPECT_EQ(read->lifeTiming.mode, timing.accepted ? 1 : 0);
        EXPECT_EQ(read->lifeTiming.remainingFrames, timing.accepted ? 12.5 : 0.0);
        EXPECT_EQ(read->lifeTiming.animationFrame, timing.accepted ? 7u : 0u);
        EXPECT_EQ(read->MagicWaitTimingMode, timing.waitMode);
        EXPECT_EQ(read->MagicWaitFramesRemaining, timing.waitFrames);
    }
}

// The limit comes from the magic the section names, not from the section: 99 becomes 3 with
// rich.ini and 0 with noleap.ini. Negative counts become 0, and 1 lies within the range and stays.
TEST_F(EffectSaveSectionTest, LeapsAreClampedToTheLevelsLeapTimes)
{
    const struct {
        const char* file;
        const char* saved;
        std::int32_t expected;
    } cases[] = {{"rich.ini", "99", 3}, {"noleap.ini", "99", 0}, {"rich.ini", "-5", 0}, {"rich.ini", "1", 1}};
    for (const auto& leap : cases) {
        const std::shared_ptr<Effect> read = readChanged([&](INIReader& document) {
            document.setString(kSection, "FileName", leap.file);
            document.setString(kSection, "LeapTimesRemaining", leap.saved);
        });
        EXPECT_EQ(read->LeapTimesRemaining, leap.expected) << leap.file << " " << leap.saved;
    }
}

TEST_F(EffectSaveSectionTest, MeteorPathsAreCappedAndAnEmptyOneBecomesAnArrival)
{
    // Keys enough for the longest path, so that only the count's own cap applies.
    std::shared_ptr<Effect> read = readChanged([](INIReader& document) {
        // Two points are really saved, yet the path comes out 4096 long: the count decides the
        // length, up to the cap, and points without keys are still made.
        document.setInteger(kSection, "MeteorPathCount", 5000);
        for (int i = 0; i < 5000; ++i)
            document.setInteger(kSection, "Unused" + std::to_string(i), i);
    });
    EXPECT_EQ(read->MeteorPath.size(), 4096u);
    EXPECT_EQ(read->MeteorPath[1].tile, (TileCoord{5, 6}));
    EXPECT_TRUE(read->MeteorMoveActive);

    // A bare count makes up no more points than the section has keys.
    std::size_t keys = 0;
    read = readChanged([&keys](INIReader& document) {
        document.setInteger(kSection, "MeteorPathCount", 4096);
        // Counted after the edit, so that it is the number of keys the reader will find. The
        // assertion below makes sure this number, and not the cap of 4096, is the smaller limit.
        keys = document.section(kSection).stored()->size();
    });
    ASSERT_LT(keys, 4096u);
    EXPECT_EQ(read->MeteorPath.size(), keys);
    EXPECT_EQ(read->MeteorPath[1].tile, (TileCoord{5, 6}));

    // MeteorMoveActive was saved as true, but with no points left there is nothing to move along,
    // so the reader clears it and marks the arrival as pending.
    read = readChanged([](INIReader& document) { document.setInteger(kSection, "MeteorPathCount", 0); });
    EXPECT_TRUE(read->MeteorPath.empty());
    EXPECT_FALSE(read->MeteorMoveActive);
    EXPECT_TRUE(read->MeteorArrivalPending);
}

// The longest path a meteor takes (its points numbered past 9, 99 and
// 999, whose keys sort out of number order) is written whole, each point
// under its own number, and reads back point for point.
TEST_F(EffectSaveSectionTest, ALongestMeteorPathReadsBackPointForPoint)
{
    std::shared_ptr<Effect> effect = richEffect();
    effect->MeteorPath.clear();
    // Point numbers are one above the index: point 10 has tile x 9, and point 4096 has index 4095,
    // whose remainder by 8 is 7, giving an offset of 1.75. The offsets are multiples of a quarter,
    // so six decimals hold them exactly.
    for (std::int32_t i = 0; i < 4096; ++i)
        effect->MeteorPath.push_back(MeteorPoint{{i, -i}, {0.25f * static_cast<float>(i % 8), -1.5f}});
    const INIReader document = written(*effect);
    EXPECT_EQ(document.getInteger(kSection, "MeteorPathCount", 0), 4096);
    EXPECT_EQ(document.getInteger(kSection, "MeteorPath10MapX", -1), 9);
    EXPECT_EQ(document.getString(kSection, "MeteorPath4096OffsetX", ""), "1.750000");

    const std::shared_ptr<Effect> read = readBack(document);
    ASSERT_EQ(read->MeteorPath.size(), effect->MeteorPath.size());
    for (std::size_t i = 0; i < read->MeteorPath.size(); ++i) {
        EXPECT_EQ(read->MeteorPath[i].tile, effect->MeteorPath[i].tile) << i;
        EXPECT_EQ(read->MeteorPath[i].offset, effect->MeteorPath[i].offset) << i;
    }
}

// The saved keys stay in the section throughout; it is the magic and the references that decide
// whether they take effect.
TEST_F(EffectSaveSectionTest, HeldCharactersReturnOnlyWhereTheMagicHoldsThem)
{
    // Neither Sticky nor CarryUser: no attachments, no sticky target, no carrying.
    std::shared_ptr<Effect> read =
        readChanged([](INIReader& document) { document.setString(kSection, "FileName", "plain.ini"); });
    EXPECT_TRUE(read->AttachedNPC.empty());
    EXPECT_EQ(read->StickyTarget.lock(), nullptr);
    EXPECT_FALSE(read->CarryUserActive);
    EXPECT_EQ(read->CarriedUser.lock(), nullptr);

    // An attached entry that no longer resolves is dropped; the rest keep their order.
    read = readChanged([](INIReader& document) { document.setInteger(kSection, "AttachedNPC1ReferenceIndex", 99); });
    // The villager's entry moves up to index 0 with its own data: 12 is 10 plus its seed of 2, and
    // the even seed gives DestroyOnObstacle true.
    ASSERT_EQ(read->AttachedNPC.size(), 1u);
    EXPECT_EQ(read->AttachedNPC[0].character.lock(), villager);
    EXPECT_EQ(read->AttachedNPC[0].InitialMapX, 12);
    EXPECT_TRUE(read->AttachedNPC[0].DestroyOnObstacle);

    // Defaults of a bare entry: the character's own position.
    read = readChanged([&](INIReader& document) {
        document.deleteKey(kSection, "AttachedNPC2InitialMapX");
        document.deleteKey(kSection, "AttachedNPC2InitialOffsetY");
        // Set after the section was written, so the 6 can only come from the character as it
        // stands at reading time. The saved initial offset was -4.75.
        villager->offsetY = 6.0f;
    });
    EXPECT_EQ(read->AttachedNPC[1].InitialMapX, villager->tileX);
    EXPECT_EQ(read->AttachedNPC[1].InitialOffsetY, 6.0f);

    // A carried user that is gone ends the carrying.
    read = readChanged([](INIReader& document) { document.setInteger(kSection, "CarriedUserReferenceIndex", 40); });
    EXPECT_FALSE(read->CarryUserActive);
}

// The host comes back when the section has Vanishing set and Doing is not 0. Otherwise the saved
// host is ignored, even though its keys are present.
TEST_F(EffectSaveSectionTest, AParasiteReturnsToItsHostOnlyWhenSavedVanishing)
{
    std::shared_ptr<Effect> read =
        readChanged([](INIReader& document) { document.deleteKey(kSection, "Vanishing"); });
    EXPECT_FALSE(read->Vanishing);
    EXPECT_EQ(read->ParasiticTarget.lock(), nullptr);
    EXPECT_EQ(read->ParasiticTotalEffect, 0);

    // A negative total is raised to 0 without losing the host or the elapsed 250 ms.
    read = readChanged([](INIReader& document) { document.setInteger(kSection, "ParasiticTotalEffect", -5); });
    EXPECT_TRUE(read->Vanishing);
    EXPECT_EQ(read->ParasiticTarget.lock(), fighter);
    EXPECT_EQ(read->ParasiticElapsedMilliseconds, 250u);
    EXPECT_EQ(read->ParasiticTotalEffect, 0);

    // Not standing (Doing 0): Vanishing as saved, no host.
    read = readChanged([](INIReader& document) { document.setInteger(kSection, "Doing", 0); });
    EXPECT_TRUE(read->Vanishing);
    EXPECT_EQ(read->ParasiticTarget.lock(), nullptr);
}

// An absent damage and a saved 0 mean different things: Damage2 without its key takes the magic's
// value for the level, while Damage3 saved as 0 stays 0.
TEST_F(EffectSaveSectionTest, SavedDamagesCountOnlyWhenPresent)
{
    const std::shared_ptr<Effect> fresh = effectOf("rich.ini", 2);
    std::shared_ptr<Effect> read = readChanged([](INIReader& document) {
        document.deleteKey(kSection, "Damage2");
        document.setInteger(kSection, "Damage3", 0);
    });
    EXPECT_EQ(read->Damage2, fresh->Damage2);
    EXPECT_EQ(read->Damage3, 0);
    EXPECT_EQ(read->DamageMana, 4);
}

// Each bad value falls back by itself; MapY beside the bad MapX still reads 14. Negative times
// become 0 rather than wrapping to huge unsigned numbers, and a negative run time counts as just
// begun, so BeginTime equals the present time.
TEST_F(EffectSaveSectionTest, DamagedValuesReadAsTheirDefaults)
{
    const std::shared_ptr<Effect> read = readChanged([](INIReader& document) {
        document.setString(kSection, "MapX", "4294967296");
        document.setString(kSection, "OffsetX", "nan");
        document.setString(kSection, "DestOffsetY", "inf");
        document.setString(kSection, "LifeTime", "-5");
        document.setString(kSection, "RangeElapsedMilliseconds", "-1");
        document.setString(kSection, "SelfShieldLife", "-9");
        document.setString(kSection, "BeginTime", "-7");
    });
    EXPECT_EQ(read->tileX, 0);
    EXPECT_EQ(read->tileY, 14);
    EXPECT_EQ(read->offsetX, 0.0f);
    EXPECT_EQ(read->DestOffsetY, 0.0f);
    EXPECT_EQ(read->LifeTime, 0u);
    EXPECT_EQ(read->RangeElapsedMilliseconds, 0u);
    EXPECT_EQ(read->SelfShieldLife, 0);
    EXPECT_EQ(read->BeginTime, read->time());
}

TEST_F(EffectSaveSectionTest, AStateThatWouldNeverEndReadsAsEnded)
{
    // The last number is 2 to the 32nd plus 1. Cut to 32 bits it would become 1, a state the rich
    // effect really uses, so it has to be turned down before narrowing.
    for (const char* doing : {"3", "-1", "9", "4294967297"}) {
        const std::shared_ptr<Effect> read =
            readChanged([&](INIReader& document) { document.setString(kSection, "Doing", doing); });
        EXPECT_EQ(read->Doing, 2) << doing;
        EXPECT_TRUE(read->isFinished()) << doing;
    }
    // The counterpart: 4 is a running state and must not be swept up with the refused numbers.
    const std::shared_ptr<Effect> moving =
        readChanged([](INIReader& document) { document.setInteger(kSection, "Doing", 4); });
    EXPECT_EQ(moving->Doing, 4);
    EXPECT_FALSE(moving->isFinished());
}

TEST_F(EffectSaveSectionTest, AFileNameLeavingTheMagicFolderLoadsNoMagic)
{
    // Readable magics are placed outside the magic folder, so a failed load comes from the name
    // being refused and not simply from there being no file. The names cover both kinds of slash.
    writePack("x.ini", richMagic().text());
    writePack("ini/x.ini", richMagic().text());
    for (const char* name : {"..\\..\\x.ini", "../x.ini"}) {
        INIReader document = written(*richEffect());
        document.setString(kSection, "FileName", name);
        auto effect = std::make_shared<Effect>();
        // Called directly instead of through readBack, because the false result is what is being
        // checked.
        EXPECT_FALSE(effect->loadFromIni(document, kSection)) << name;
        EXPECT_FALSE(effect->magic.loaded);
        EXPECT_EQ(effect->dispatchContext, nullptr);
    }
}

TEST_F(EffectSaveSectionTest, AUserOutsideTheWorldIsNoneWithoutACollectorAndACasterWithOne)
{
    // Made without addCharacter, so the world does not know this character and has no index for
    // it.
    auto outsider = std::make_shared<NPC>();
    std::shared_ptr<Effect> effect = richEffect();
    effect->User = outsider;

    INIReader plain;
    // Saving succeeds without a collector; the user is written as an empty reference and reads
    // back as null.
    ASSERT_TRUE(effect->saveToIni(plain, kSection));
    EXPECT_EQ(EntityReference::read(plain, kSection, "User"), EntityReference{});
    EXPECT_EQ(readBack(plain)->User, nullptr);

    DetachedCasterCollector collector;
    const INIReader withCasters = written(*effect, &collector);
    // With a collector the outsider is recorded there and the section refers to it as kind 4,
    // index 0, its place in the collector's list.
    EXPECT_EQ(EntityReference::read(withCasters, kSection, "User"), (EntityReference{4, 0}));
    ASSERT_EQ(collector.casters().size(), 1u);
    // The file reader rebuilds the casters; here the list is filled by hand.
    DetachedCasterList casters(1);
    casters.set(0, outsider);
    // The reference resolves through the list handed to the reader. The same section read without
    // a list gives no user, as the next line shows.
    EXPECT_EQ(readBack(withCasters, &casters)->User, outsider);
    EXPECT_EQ(readBack(withCasters)->User, nullptr);
}

// An effect that had run 1500 ms of a 1000 ms life has to be over once it is added to the manager.
// If adding it dropped the earlier time, it would live a second time.
TEST_F(EffectSaveSectionTest, TheTimeAlreadyRunCountsAfterTheManagerRestartsTheClock)
{
    const std::shared_ptr<Effect> read = readChanged([](INIReader& document) {
        document.setInteger(kSection, "BeginTime", 1500);
        document.setInteger(kSection, "LifeTime", 1000);
    });
    world->manager->effectManager()->addEffect(read);
    const std::uint64_t run = read->time() - read->BeginTime;
    EXPECT_GE(run, 1500u);
    // The minute of slack allows for time passing during the test. The bound also catches a
    // BeginTime later than the clock, since the unsigned difference would then be enormous.
    EXPECT_LT(run, 1500u + 60000u);
    EXPECT_TRUE(read->isLifeTimeOver());
}

TEST_F(EffectSaveSectionTest, TheExperienceOwnerReturnsOnlyForTheSameCharacter)
{
    MagicManager& magics = *world->manager->magicManager();
    auto owner = TestSupport::MagicListBuilder::definition("rich.ini");
    // The reader can find the owner again through the player's magic list, so the same definition
    // object has to be in it when the section is read.
    TestSupport::MagicListBuilder::put(magics.primaryList(), 2, owner);
    std::shared_ptr<Effect> effect = richEffect();
    effect->dispatchContext->experienceOwner = MagicExperienceOwner{true, owner};
    effect->magic.rootFileName = "root.ini";
    INIReader document = written(*effect);

    std::shared_ptr<Effect> read = readBack(document);
    EXPECT_EQ(read->magic.rootFileName, "root.ini");
    // The owner was set on the dispatch context alone, yet it comes back in the effect's magic as
    // well as in the context.
    EXPECT_TRUE(read->magic.experienceOwner.known);
    EXPECT_EQ(read->magic.experienceOwner.definition.lock(), owner);
    EXPECT_EQ(read->dispatchContext->experienceOwner.definition.lock(), owner);

    // The list still holds the definition; the different character index alone is enough for the
    // owner to read back as null.
    document.setInteger(kSection, "ExperienceOwnerCharacter", world->manager->currentPlayerIndex() + 1);
    read = readBack(document);
    EXPECT_EQ(read->magic.experienceOwner.definition.lock(), nullptr);
}

}  // namespace
}  // namespace EffectSaveTest
