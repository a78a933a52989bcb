// The character property commands through real Lua calls: kind and
// relation, levels, pools, kind value, sprites, signal tips, the drop and
// partner combat switches and GetNpcCount.
#include "NpcCommandFixture.h"

#include "NpcResWriter.h"
#include "actors/NPCManager.h"
#include "engine/Engine.h"
#include "engine/image/ImageEncoding.h"
#include "engine/sprites/IMPImageFiles.h"
#include "npc/core/NPCKinds.h"
#include "npc/records/NPCActionResource.h"
#include "player/partners/PartnerManager.h"
#include "script/api/npc/NpcOperations.h"
#include "world/global/Global.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace NpcCommandTest {
namespace {

// A character that records the sprite changes and stand requests it gets.
class RecordingCharacter : public NPC {
public:
    // Counts the request first and then passes it on, so the character under test still behaves
    // like a plain NPC.
    void stand() override
    {
        ++stands;
        NPC::stand();
    }
    // The call is recorded before the base class acts on it, so a test sees the file and number a
    // command passed even when no such sprite file exists in the pack.
    void setActionFile(const std::string& file, std::int32_t kind) override
    {
        actionFiles.emplace_back(file, kind);
        NPC::setActionFile(file, kind);
    }
    // Requests since the last reset; add() and the relation loop set it back to zero.
    int stands = 0;
    std::vector<std::pair<std::string, std::int32_t>> actionFiles;
};

// A partner roster whose record writes fail, as on a full disk.
class FailingPartnerRecords : public PartnerManager {
public:
    bool updateCharacterRecord(NPC& /*character*/) override { return false; }
};

// Base of the tests here: add() puts recording characters into the running world, and the writers
// below lay files into the pack for the commands to load. Tests then run Lua text and read the
// results from the characters, the world state or script variables.
class NpcPropertyCommandsTest : public NpcCommandTest {
protected:
    // Builds a character and hands it to the manager, returning it so that the test can look at it
    // later. Names need not be unique; several tests add the same name more than once to see which
    // matches a command touches.
    std::shared_ptr<RecordingCharacter> add(const std::string& name, std::int32_t kind, std::int32_t relation,
                                            TileCoord tile = {2, 2})
    {
        auto npc = std::make_shared<RecordingCharacter>();
        // Name, kind, relation and tile are written straight to the fields, before the character
        // joins the list, so no command logic runs during the set-up.
        npc->Name = name;
        npc->Kind = kind;
        npc->Relation = relation;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npcs().addNpc(npc, false);
        // Clears any stand() made while joining the list, so that the count starts with the
        // command under test.
        npc->stands = 0;
        return npc;
    }
    // Reads a script variable back, such as the NpcCount that getnpccount stores.
    std::int32_t variable(const char* name) { return game().variableList()->getInt(name); }

    // Writes a one-colour image of the given width and a fixed height of 4. The tests tell images
    // apart by width alone, so two files that must be distinguished need different widths.
    void writePng(const std::string& path, int width)
    {
        // One 32-bit value per pixel: width 6 gives 24 pixels, and so 96 bytes in the buffer
        // below.
        const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * 4), 0xFFFF0000u);
        std::vector<std::uint8_t> bytes(pixels.size() * 4);
        std::memcpy(bytes.data(), pixels.data(), bytes.size());
        std::vector<std::uint8_t> png;
        // ASSERT_GT needs a function returning void, and on failure it leaves just this helper;
        // the calling test carries on with no file written.
        ASSERT_GT(encodePngFromPixels(bytes.data(), width, 4, png), 0);
        writePack(path, std::string(png.begin(), png.end()));
    }
    // The width of the signal icon the character would draw now; 0 for none.
    static int iconWidth(NPC& character)
    {
        // Stays 0 when there is no frame, the character has no engine, or the engine cannot give
        // the size, so callers need no separate check for a missing icon.
        int width = 0;
        int height = 0;
        const Image frame = character.signalIconFrame();
        return frame && character.engine && character.engine->getImageSize(frame, width, height) ? width : 0;
    }
    // Lets go of the icon's images and then of the cache. The frames are reached through
    // signalIcon, so the order matters; a character without an icon skips the first step.
    static void releaseIcon(NPC& character)
    {
        if (character.signalIcon)
            for (IMPFrame& frame : character.signalIcon->frames)
                frame.image.reset();
        character.clearSignalIconCache();
    }

    // A level table with `levels` records; level n has LifeMax 100 n,
    // ThewMax 10 n, ManaMax 20 n, Exp 1000 n and Attack n.
    void writeLevelTable(const std::string& file, int levels)
    {
        // Levels in the head must agree with the number of sections written below it, which are
        // numbered from 1.
        std::string text = "[Head]\r\nLevels=" + std::to_string(levels) + "\r\n";
        for (int n = 1; n <= levels; ++n)
            text += "[Level" + std::to_string(n) + "]\r\nLifeMax=" + std::to_string(100 * n) +
                    "\r\nThewMax=" + std::to_string(10 * n) + "\r\nManaMax=" + std::to_string(20 * n) +
                    "\r\nExp=" + std::to_string(1000 * n) + "\r\nAttack=" + std::to_string(n) + "\r\n";
        // Callers pass a bare file name; the level commands and loadLevelTable() look it up in
        // this folder.
        writePack("ini/level/" + file, text);
    }
};

// ---- Finding the characters ----

TEST_F(NpcPropertyCommandsTest, TheNameFindsThePlayerTheShownMatchesOrTheScriptTarget)
{
    state().npcRuntimeProfile = 1;
    const auto shown = add("Guard", NPCKind::Plain, NPCRelation::Neutral);
    const auto hidden = add("Guard", NPCKind::Plain, NPCRelation::Neutral);
    const auto second = add("Guard", NPCKind::Plain, NPCRelation::Neutral);
    // Takes this Guard out of the matches of the script commands, although it stays in the list.
    hidden->isPresent = false;
    const auto twin = add("Hero", NPCKind::Plain, NPCRelation::Neutral);
    // With these values a wrongly chosen twin would show: 50 percent of 50 is 25 and 25 percent is
    // 12, and neither is the 7 it starts with.
    twin->LifeMax = 50;
    twin->Life = 7;
    // Makes the expected results 200 for 50 percent and 100 for 25 percent.
    player().effective.LifeMax = 400;

    run("changelife(\"#name\", 50)");
    EXPECT_EQ(player().Life, 200);
    run("changenpclife(\"Hero\", 25)");
    EXPECT_EQ(player().Life, 100) << "the player comes before a character of its name";
    EXPECT_EQ(twin->Life, 7);

    // The numbers are the enum values: kind 1 is Fighter and relation 1 is Enemy. Both shown
    // Guards must change, not just the first.
    run("setnpckind(\"Guard\", 1) setnpcrelation(\"Guard\", 1)");
    for (const auto& npc : {shown, second}) {
        EXPECT_EQ(npc->Kind, NPCKind::Fighter);
        EXPECT_EQ(npc->Relation, NPCRelation::Enemy);
    }
    EXPECT_EQ(hidden->Kind, NPCKind::Plain) << "its visibility variable hides it";
    EXPECT_EQ(hidden->Relation, NPCRelation::Neutral);

    // Too few arguments, or an empty name outside a character's script.
    run("setnpckind(\"Guard\") setnpcrelation(\"Guard\") changelife(\"Hero\") setnpckind(\"\", 0) "
        "setnpcrelation(\"\", 0) setnpclevel(\"\", 5) setnpcres(\"x.ini\") addkindvalue(\"Guard\") "
        "showsignaltip(\"Guard\", 1) setsignaltiphidden() setdropini(\"Guard\") getnpccount(1)");
    // Kind and relation still hold what the earlier commands set, so an incomplete call that fell
    // back to 0 would be noticed here.
    EXPECT_EQ(shown->Kind, NPCKind::Fighter);
    EXPECT_EQ(shown->Relation, NPCRelation::Enemy);
    EXPECT_EQ(shown->NPCIni, "");
    EXPECT_FALSE(shown->IsSignalShow);
    EXPECT_EQ(player().Life, 100);

    // An empty name is the character whose script runs.
    runAsNpcScript(second, "setnpckind(\"\", 0) setnpcrelation(\"\", 2) setnpclevel(\"\", 4)\r\n");
    // Kind 0 is Plain and relation 2 is Neutral. The second Guard returns to both while the first,
    // of the same name, stays a Fighter: the empty name picks the one character and not its name.
    EXPECT_EQ(second->Kind, NPCKind::Plain);
    EXPECT_EQ(second->Relation, NPCRelation::Neutral);
    EXPECT_EQ(second->Level, 4);
    EXPECT_EQ(shown->Kind, NPCKind::Fighter);

    // Named characters without the player.
    const NpcOperations::NpcList named = NpcOperations::findNpcsWithoutPlayer(game(), "Hero");
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named.front(), twin);
    // Three, because this lookup also returns the Guard that is not present, unlike the commands
    // above.
    EXPECT_EQ(NpcOperations::findNpcsWithoutPlayer(game(), "Guard").size(), 3u);
}

// ---- Percent of the maximum ----

TEST_F(NpcPropertyCommandsTest, PoolsBecomeAPercentOfTheirEffectiveMaximum)
{
    const auto monk = add("Monk", NPCKind::Plain, NPCRelation::Friend);
    monk->LifeMax = 300;
    monk->ManaMax = 200;
    monk->ThewMax = 100;
    monk->equipmentBonus.LifeMax = 100;  // effective 400
    // The player's pools are measured against its effective values: 150 percent of 90 is 135, and
    // -3 percent is -2.7, which becomes -2.
    player().effective.ManaMax = 90;
    struct Case {
        const char* chunk;
        // A pointer to member, so that one loop can check Life, Mana and Thew alike.
        std::int32_t NPC::*pool;
        bool onPlayer;
        std::int32_t expected;
    };
    // The percentage is taken of the maximum and not of the current value, so the order of cases
    // does not matter: after Life 600, -10 still gives -40 from 400. Results above the maximum or
    // below zero are kept as they are.
    const Case cases[] = {
        {"changelife(\"Monk\", 150)", &NPC::Life, false, 600},
        {"changenpclife(\"Monk\", -10)", &NPC::Life, false, -40},
        {"changelife(\"Monk\", 0)", &NPC::Life, false, 0},
        {"changemana(\"Monk\", 33)", &NPC::Mana, false, 66},
        {"changenpcmana(\"Monk\", -1)", &NPC::Mana, false, -2},
        {"changethew(\"Monk\", 150)", &NPC::Thew, false, 150},
        {"changenpcthew(\"Monk\", 7)", &NPC::Thew, false, 7},
        {"changemana(\"Hero\", 150)", &NPC::Mana, true, 135},
        // Truncated toward zero.
        {"changemana(\"Hero\", -3)", &NPC::Mana, true, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        run(c.chunk);
        // The cast gives both branches the common type const NPC; the player and the recording
        // character are different classes.
        const NPC& character = c.onPlayer ? static_cast<const NPC&>(player()) : *monk;
        EXPECT_EQ(character.*c.pool, c.expected);
    }

    // Beyond 32 bits the pool stops at the range's ends.
    monk->equipmentBonus.LifeMax = 0;
    // 150 percent of this is 3000000000, above the largest 32-bit value of 2147483647, and -150
    // percent is as far below the smallest. A product that wrapped round would show the wrong
    // sign.
    monk->LifeMax = 2000000000;
    run("changelife(\"Monk\", 150)");
    EXPECT_EQ(monk->Life, INT_MAX);
    run("changelife(\"Monk\", -150)");
    EXPECT_EQ(monk->Life, INT_MIN);
}

// ---- The kind value ----

TEST_F(NpcPropertyCommandsTest, TheKindValueStaysBetweenZeroAndItsMaximum)
{
    const auto shop = add("Shop", NPCKind::Plain, NPCRelation::Friend);
    struct Case {
        std::int32_t value;
        std::int32_t max;
        // Pasted into the script as Lua source text, hence a string.
        const char* delta;
        std::int32_t expected;
    };
    // A maximum of zero or less means no upper limit: 10 + 1000 gives 1010 and 4 + 3 gives 7 with
    // a maximum of -1. With a maximum of 5, 4 + 3 stops at 5. The lower limit of 0 holds either
    // way, and INT_MAX + 1 stays at INT_MAX.
    const Case cases[] = {
        {10, 0, "1000", 1010},  {4, 5, "3", 5},          {4, 5, "-9", 0},     {4, 5, "1", 5},
        {4, -1, "3", 7},        {INT_MAX, 0, "1", INT_MAX}, {0, 0, "-1", 0}, {3, 5, "-3", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " max " + std::to_string(c.max) + " delta " + c.delta);
        shop->KindValue = c.value;
        shop->KindValueMax = c.max;
        run(std::string("addkindvalue(\"Shop\", ") + c.delta + ")");
        EXPECT_EQ(shop->KindValue, c.expected);
    }
}

// ---- Relation changes ----

TEST_F(NpcPropertyCommandsTest, ARelationChangeStandsOrForgetsTheTargetByProfile)
{
    const auto bandit = add("Bandit", NPCKind::Fighter, NPCRelation::Friend);
    struct Case {
        std::int32_t profile;
        std::int32_t before;
        std::int32_t after;
        int stands;
        bool forgets;
    };
    // Relations are 0 friend, 1 enemy, 2 neutral. Profile 0 makes the character stand once and
    // keeps its target, even when the relation stays the same. Profile 1 does not make it stand;
    // it drops the target from friend to enemy and when an enemy turns neutral or friendly, and
    // keeps it from neutral to enemy, from friend to neutral and when nothing changes.
    const Case cases[] = {
        {0, 0, 1, 1, false}, {0, 1, 1, 1, false}, {1, 0, 1, 0, true},  {1, 1, 2, 0, true},
        {1, 1, 0, 0, true},  {1, 1, 1, 0, false}, {1, 2, 1, 0, false}, {1, 0, 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.profile) + ": " + std::to_string(c.before) + " to " + std::to_string(c.after));
        state().npcRuntimeProfile = c.profile;
        // Set directly, since using the command here would itself stand the character or drop its
        // target.
        bandit->Relation = c.before;
        bandit->stands = 0;
        // The target is a weak reference to the player, who outlives the loop, so expired() can
        // turn true only because the command cleared it.
        bandit->currentCombatTarget = playerCharacter();
        run("setnpcrelation(\"Bandit\", " + std::to_string(c.after) + ")");
        EXPECT_EQ(bandit->Relation, c.after);
        EXPECT_EQ(bandit->stands, c.stands);
        EXPECT_EQ(bandit->currentCombatTarget.expired(), c.forgets);
    }
}

TEST_F(NpcPropertyCommandsTest, APartnerThatCannotBeSavedKeepsItsSideAndEndsTheScript)
{
    // From here on, saving a partner's record fails, which is the step a partner must pass before
    // it may change sides.
    game().setPartnerManager(std::make_shared<FailingPartnerRecords>());
    const auto first = add("Scout", NPCKind::Fighter, NPCRelation::Friend);
    // The partner is added between two fighters of the same name, so the checks show that its
    // failure does not keep the match after it from changing.
    const auto partner = add("Scout", NPCKind::Partner, NPCRelation::Friend);
    const auto last = add("Scout", NPCKind::Fighter, NPCRelation::Friend);
    // The assignment after the command is a probe: if the script went on, the global would exist.
    const auto outcome = world->runExpectingError("setnpcrelation(\"Scout\", 1) reached = 1");

    // The notice says that the partner's record could not be saved, so it cannot leave or change
    // sides, and ends with its name. The same text must reach both the error log and the player's
    // messages.
    const std::string notice = "伙伴资料保存失败，无法离队或改变阵营：Scout";
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.log.find(notice), std::string::npos) << outcome.log;
    EXPECT_EQ(world->globalType("reached"), "nil") << "the script ended after the command";
    // Compares the whole list, so a second notice or another message fails too.
    EXPECT_EQ(messages(), (std::vector<std::string>{notice}));
    EXPECT_NE(outcome.log.find("NPC: cannot save departing partner Scout\n"), std::string::npos) << outcome.log;
    EXPECT_EQ(partner->Kind, NPCKind::Partner);
    EXPECT_EQ(partner->Relation, NPCRelation::Friend);
    // A refused change must leave the partner's behaviour alone as well as its fields.
    EXPECT_EQ(partner->stands, 0);
    EXPECT_EQ(first->Relation, NPCRelation::Enemy);
    EXPECT_EQ(last->Relation, NPCRelation::Enemy) << "the other matches still change";
    EXPECT_EQ(last->stands, 1);
}

// ---- Levels ----

TEST_F(NpcPropertyCommandsTest, LevelsByNameAndForEveryPartner)
{
    // Nine levels cover the 3, 5 and 7 used below.
    writeLevelTable("partner.ini", 9);
    const auto a = add("Ann", NPCKind::Partner, NPCRelation::Friend);
    const auto guard = add("Guard", NPCKind::Fighter, NPCRelation::Friend);
    const auto b = add("Bo", NPCKind::Partner, NPCRelation::Friend);
    for (const auto& npc : {a, guard, b})
        npc->loadLevelTable("partner.ini");

    run("setnpclevel(\"Guard\", 3)");
    EXPECT_EQ(guard->Level, 3);
    EXPECT_EQ(guard->Attack, 3);
    // Setting the level also fills the pool: the record of level 3 has LifeMax 300 and Life
    // follows it.
    EXPECT_EQ(guard->Life, 300);

    // With a number as its first argument the command addresses the partners; with a name first,
    // as further down, it sets the level of that character whatever its kind.
    run("setpartnerlevel(5)");
    for (const auto& npc : {a, b}) {
        EXPECT_EQ(npc->Level, 5);
        EXPECT_EQ(npc->LifeMax, 500);
    }
    EXPECT_EQ(guard->Level, 3) << "not a partner";

    run("setpartnerlevel(\"Guard\", 7)");
    EXPECT_EQ(guard->Level, 7);
    // The form with a name must not reach the partners, who keep the 5 from before.
    EXPECT_EQ(a->Level, 5);
}

TEST_F(NpcPropertyCommandsTest, TheCharacterTakesThePlayersLevelFromItsTable)
{
    // Both tables hold the same numbers, so LevelIni is what tells which one was chosen.
    writeLevelTable("level-npc.ini", 6);
    writeLevelTable("level-partner.ini", 6);
    // The player's own records differ from the tables on purpose: at level 2 they give 2000 and a
    // table gives 200. Level 4 lies past these three records yet within the six of a table, so the
    // character must read its own.
    for (std::int32_t n = 1; n <= 3; ++n) {
        PlayerLevelRecord record;
        record.LifeMax = 1000 * n;
        player().levelRecords.push_back(record);
    }
    struct Case {
        const char* label;
        std::int32_t kind;
        std::int32_t relation;
        bool summoned;
        std::int32_t playerLevel;
        const char* levelIni;  // after the command
        std::int32_t life;     // Life and LifeMax
        std::int32_t exp;
    };
    // No record in the tables yields 77, so a field still holding it was not written.
    constexpr std::int32_t kUntouched = 77;
    // An enemy fighter takes the npc table together with its Exp; a friendly fighter, a partner or
    // a summoned character takes the partner table and keeps its Exp. Being summoned counts even
    // for a plain neutral character. Level 9 is past the six records, so the table is chosen but
    // no stats change. The last two cases get no table.
    const Case cases[] = {
        {"hostile fighter", NPCKind::Fighter, NPCRelation::Enemy, false, 4, "level-npc.ini", 400, 4000},
        {"friendly fighter", NPCKind::Fighter, NPCRelation::Friend, false, 4, "level-partner.ini", 400, kUntouched},
        {"partner", NPCKind::Partner, NPCRelation::Friend, false, 2, "level-partner.ini", 200, kUntouched},
        {"summoned", NPCKind::Plain, NPCRelation::Neutral, true, 2, "level-partner.ini", 200, kUntouched},
        {"beyond the table", NPCKind::Fighter, NPCRelation::Enemy, false, 9, "level-npc.ini", kUntouched, kUntouched},
        {"other kind", NPCKind::Plain, NPCRelation::Friend, false, 4, "", kUntouched, kUntouched},
        {"neutral fighter", NPCKind::Fighter, NPCRelation::Neutral, false, 4, "", kUntouched, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto npc = add(c.label, c.kind, c.relation);
        npc->isSummoned = c.summoned;
        npc->Life = npc->LifeMax = npc->Exp = kUntouched;
        // Low pools and a half life ratio make the refill visible, which a character already at
        // full strength would hide.
        npc->Thew = npc->Mana = 1;
        npc->lifeRatio = 0.5f;
        player().Level = c.playerLevel;
        run(std::string("setnpclevelequalplayer(\"") + c.label + "\")");
        // The level is copied from the player in every case, even where no record could be
        // applied.
        EXPECT_EQ(npc->Level, c.playerLevel);
        EXPECT_EQ(npc->LevelIni, c.levelIni);
        EXPECT_EQ(npc->Life, c.life);
        EXPECT_EQ(npc->LifeMax, c.life);
        EXPECT_EQ(npc->Exp, c.exp);
        // Where a record was applied the other pools are filled too: at level 4 Thew is 40, Mana
        // 80 and the life ratio back at 1.
        if (c.life != kUntouched) {
            EXPECT_EQ(npc->Thew, 10 * c.playerLevel);
            EXPECT_EQ(npc->Mana, 20 * c.playerLevel);
            EXPECT_EQ(npc->lifeRatio, 1.0f);
        }
    }

    // A table name of its own is read instead of the default.
    const auto own = add("Own", NPCKind::Fighter, NPCRelation::Enemy);
    // The record of level 4 carries Life and no LifeMax, and the lower ones have neither, so 44
    // can come from that record alone.
    writePack("ini/level/own.ini", "[Head]\r\nLevels=4\r\n[Level1]\r\nEvade=1\r\n[Level2]\r\nEvade=2\r\n"
                                   "[Level3]\r\nEvade=3\r\n[Level4]\r\nLife=44\r\n");
    player().Level = 4;
    // Set before the command; an enemy fighter would otherwise be given level-npc.ini.
    own->LevelIni = "own.ini";
    run("setnpclevelequalplayer(\"Own\")");
    EXPECT_EQ(own->LifeMax, 44) << "a record without LifeMax gives its Life";
    EXPECT_EQ(own->Life, 44);
}

TEST_F(NpcPropertyCommandsTest, ThePlayerAtItsOwnLevelLevelsOnlyWithinItsTable)
{
    for (std::int32_t n = 1; n <= 3; ++n) {
        PlayerLevelRecord record;
        record.LifeMax = 1000 * n;
        player().levelRecords.push_back(record);
    }
    struct Case {
        std::int32_t level;
        std::int32_t lifeMax;
    };
    // Records count from level 1, so level 2 reads the second one, 2000, and level 3 is the last
    // that fits. Levels 5 and 0 lie outside the table and must leave LifeMax at 42.
    const Case cases[] = {{2, 2000}, {3, 3000}, {5, 42}, {0, 42}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Reset for each case, as the one before may have written a record's value.
        player().LifeMax = 42;
        player().Level = c.level;
        run("setnpclevelequalplayer(\"Hero\")");
        EXPECT_EQ(player().Level, c.level);
        EXPECT_EQ(player().LifeMax, c.lifeMax);
    }
}

// ---- Sprites ----

TEST_F(NpcPropertyCommandsTest, ResourceFilesReloadTheSprites)
{
    writePack("ini/npcres/new.ini", TestSupport::npcResText({TestSupport::npcResAction("stand", "new.asf")}));
    const auto monk = add("Monk", NPCKind::Plain, NPCRelation::Friend);

    // Three calls that must change nothing: an empty name outside a character's script, an empty
    // file name, and setnpcres, which has no character to act on here.
    run("changenpcres(\"\", \"new.ini\") changenpcres(\"Monk\", \"\") setnpcres(\"new.ini\")");
    EXPECT_EQ(monk->NPCIni, "");

    run("changenpcres(\"Monk\", \"new.ini\")");
    EXPECT_EQ(monk->NPCIni, "new.ini");
    EXPECT_EQ(monk->actionResources[ActionResourceIndex::Stand].imageFile, "new.asf");

    // Cleared so that the name found afterwards must come from the next command.
    monk->NPCIni.clear();
    runAsNpcScript(monk, "setnpcres(\"../new.ini\")\r\n");
    // The name is stored even though the file is refused, and the sprites loaded before are gone
    // rather than kept.
    EXPECT_EQ(monk->NPCIni, "../new.ini");
    EXPECT_EQ(monk->actionResources[ActionResourceIndex::Stand].imageFile, "") << "outside the pack: nothing loads";

    // This command does the same work as setnpcres, and a valid name brings the sprites back after
    // the refused one.
    runAsNpcScript(monk, "setnpcresource(\"new.ini\")\r\n");
    EXPECT_EQ(monk->actionResources[ActionResourceIndex::Stand].imageFile, "new.asf");
}

TEST_F(NpcPropertyCommandsTest, ActionFilesAreNumberedByTheActionProfile)
{
    const auto monk = add("Monk", NPCKind::Plain, NPCRelation::Friend);
    using Calls = std::vector<std::pair<std::string, std::int32_t>>;
    struct Case {
        std::int32_t profile;
        const char* action;
        // The calls expected to reach setActionFile(); an empty list means the number is rejected
        // before that.
        Calls calls;
    };
    // Profile 0 passes 9 and 10 through unchanged. Profile 1 renumbers the later actions, 9 to 10,
    // 12 to 20 and 15 to 23, but keeps 3 and rejects 16. Profile 2 turns 10 into 9. A negative
    // number is rejected under profiles 0 and 1.
    const Case cases[] = {
        {1, "9", {{"a.asf", 10}}}, {2, "10", {{"a.asf", 9}}},  {1, "12", {{"a.asf", 20}}},
        {1, "15", {{"a.asf", 23}}}, {1, "3", {{"a.asf", 3}}},  {1, "16", {}},
        {1, "-1", {}},              {0, "9", {{"a.asf", 9}}},  {0, "10", {{"a.asf", 10}}},
        {0, "-1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.profile) + ": " + c.action);
        state().npcActionProfile = c.profile;
        monk->actionFiles.clear();
        run(std::string("setnpcactionfile(\"Monk\", ") + c.action + ", \"a.asf\")");
        EXPECT_EQ(monk->actionFiles, c.calls);
    }
    monk->actionFiles.clear();
    // Profile 0 is still set from the last case and accepts 9, so it is the absent file name that
    // stops the call.
    run("setnpcactionfile(\"Monk\", 9)");
    EXPECT_TRUE(monk->actionFiles.empty());
}

// ---- Signal tips ----

TEST_F(NpcPropertyCommandsTest, SignalTipsDrawTheNewImageAndShowItAgainAfterHiding)
{
    writePng("asf/signal/1.png", 6);
    writePng("asf/signal/2.png", 8);
    // Points tip 3 two folders above asf/signal. The image written next lies there, and the last
    // step still expects no icon.
    writePack("ini/ui/tips/SignalFile.ini", "[SignalIcon]\r\n3=..\\..\\outside\r\n");
    writePng("outside.png", 10);
    const auto monk = add("Monk", NPCKind::Plain, NPCRelation::Friend);
    struct Step {
        const char* chunk;
        bool shown;
        std::int32_t index;
        const char* type;
        int width;  // of the icon the next draw uses
    };
    // The steps build on one another and must stay in this order. Hiding clears just the shown
    // flag: index, type and image remain, so showing the same tip again brings back the icon of
    // width 8.
    const Step steps[] = {
        {"showsignaltip(\"Monk\", 1, \"t0\")", true, 1, "t0", 6},
        {"showsignaltip(\"Monk\", 2, \"t1\")", true, 2, "t1", 8},
        {"setsignaltiphidden(\"Monk\")", false, 2, "t1", 8},
        {"showsignaltip(\"Monk\", 2, \"t1\")", true, 2, "t1", 8},
        {"showsignaltip(\"Monk\", 3, \"t2\")", true, 3, "t2", 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.chunk);
        run(step.chunk);
        EXPECT_EQ(monk->IsSignalShow, step.shown);
        EXPECT_EQ(monk->SignalIndex, step.index);
        EXPECT_EQ(monk->SignalType, step.type);
        EXPECT_EQ(iconWidth(*monk), step.width);
    }
    // The cached icon is dropped: a changed file shows at once.
    writePng("asf/signal/2.png", 12);
    // Index and type are those of an earlier step, so the new width of 12 proves that the file was
    // read again; the old image would give 8.
    run("showsignaltip(\"Monk\", 2, \"t1\")");
    EXPECT_EQ(iconWidth(*monk), 12);
    // Drops the images within the test body, before the character and the fixture are gone.
    releaseIcon(*monk);
}

// ---- World switches ----

TEST_F(NpcPropertyCommandsTest, DropAndPartnerCombatSwitchesSurviveTheGameFile)
{
    struct Case {
        const char* chunk;
        bool partnerCombat;
        bool dropDisabled;
    };
    // The switches carry over from case to case, so the order matters: disabledrop() expects
    // partner combat to be on because the case before enabled it. The spelling enabeldrop is a
    // command in its own right. setdropenabled turns drops off for 0 and for the text "off", and
    // on without an argument.
    const Case cases[] = {
        {"disablepartnercombat()", false, false}, {"enablepartnercombat()", true, false},
        {"disabledrop()", true, true},            {"enabledrop()", true, false},
        {"disabledrop() enabeldrop()", true, false}, {"setdropenabled(0)", true, true},
        {"setdropenabled()", true, false},        {"setdropenabled(\"off\") disablepartnercombat()", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        run(c.chunk);
        ASSERT_TRUE(state().saveGameState());
        // Both switches are flipped in memory after saving, so a load that restored nothing would
        // fail the checks.
        state().partnerCombat = !c.partnerCombat;
        state().dropDisabled = !c.dropDisabled;
        ASSERT_TRUE(state().loadGameState());
        EXPECT_EQ(state().partnerCombat, c.partnerCombat);
        EXPECT_EQ(state().dropDisabled, c.dropDisabled);
    }
}

TEST_F(NpcPropertyCommandsTest, TheDropFileOfTheFirstMatch)
{
    const auto first = add("Rat", NPCKind::Fighter, NPCRelation::Enemy);
    const auto second = add("Rat", NPCKind::Fighter, NPCRelation::Enemy);
    // Unlike setnpckind and setnpcrelation, which change all shown matches, this command stops at
    // the first.
    run("setdropini(\"Rat\", \"rat.ini\")");
    EXPECT_EQ(first->DropIni, "rat.ini");
    EXPECT_EQ(second->DropIni, "");
}

// ---- Counting ----

TEST_F(NpcPropertyCommandsTest, GetNpcCountCountsTheLivingOfAKindAndRelation)
{
    add("A", NPCKind::Fighter, NPCRelation::Enemy);
    add("B", NPCKind::Fighter, NPCRelation::Enemy);
    const auto dying = add("C", NPCKind::Fighter, NPCRelation::Enemy);
    add("D", NPCKind::Fighter, NPCRelation::Friend);
    // Action 11 marks a character as dying, which keeps C out of the count although its kind and
    // relation match.
    dying->actionKind = 11;
    player().Kind = NPCKind::Player;
    player().Relation = NPCRelation::Friend;
    struct Case {
        const char* chunk;
        std::int32_t count;
    };
    // A and B make the 2, and D is the one friendly fighter. Nobody in the list has kind 2, so the
    // 1 in the last case is the player.
    const Case cases[] = {
        {"getnpccount(1, 1)", 2}, {"getnpccount(1, 0)", 1}, {"getnpccount(0, 0)", 0},
        {"getnpccount(2, 0)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        // A value no count can have, so that a result of 0 must really have been written.
        game().variableList()->setInt("NpcCount", -5);
        run(c.chunk);
        EXPECT_EQ(variable("NpcCount"), c.count);
    }
    // The player of that kind counts once whatever the list holds.
    player().Kind = NPCKind::Fighter;
    // Now the player matches the same query as A and B. The answer becomes 1, and not 3, since a
    // matching player replaces the count of the list.
    player().Relation = NPCRelation::Enemy;
    run("getnpccount(1, 1)");
    EXPECT_EQ(variable("NpcCount"), 1);
    // A dying player no longer matches, so the count falls back to the two living fighters in the
    // list.
    player().actionKind = 11;
    run("getnpccount(1, 1)");
    EXPECT_EQ(variable("NpcCount"), 2) << "a dying player is not counted";
}

}  // namespace
}  // namespace NpcCommandTest
