/*
 * Pins which file names scripts of a save may use and how two such names compare. The tests are
 * plain tables over three functions that need no files or fixture. Reserved names are refused
 * whatever their case, yet a name that merely resembles one, by another extension or an extra
 * letter, must stay allowed.
 */
#include "save/folders/SaveFileNames.h"

#include <gtest/gtest.h>

namespace {

using SaveFileManager::isAllowedSaveFileName;
using SaveFileManager::isNumberedIniName;
using SaveFileManager::namesDiffer;

TEST(SaveFileNames, ReservedAndNumberedNamesAreRefused)
{
    // Case does not help a reserved name through: Partner1.ini is refused although its capital
    // differs from the lower-case player07.ini style.
    for (const char* name : {"Game.INI", "PARTNERIDX.INI", "list.ini", "memo.txt", "Variable.ini", "traps.ini",
                             "TrapIndexIgnore.ini", "proj.ini", "goods.ini", "player07.ini", "Partner1.ini",
                             "magic.ini", "a/b.npc", "a\\b.npc", "", "..", "con.npc", "x:y.npc",
                             // The attribute points and the memo loader's older memo file.
                             "Point.INI", "point.ini", "memo.ini", "MEMO.ini"})
        EXPECT_FALSE(isAllowedSaveFileName(name)) << name;
    for (const char* name : {"playerx.ini", "player7.npc", "town.npc", "runtime-npcs-3.npc", "goods.obj", "player",
                             "point.npc", "memo.npc", "points.ini"})
        EXPECT_TRUE(isAllowedSaveFileName(name)) << name;
}

TEST(SaveFileNames, NumberedIniNames)
{
    // The pattern is the base name, optional digits, then .ini, so player.ini counts with no
    // digits at all. This function compares case exactly: Player1.ini does not match the base
    // player.
    const struct {
        const char* name;
        bool numbered;
    } cases[] = {
        {"player.ini", true},  {"player07.ini", true}, {"player0.ini", true},   {"playerx.ini", false},
        {"player", false},     {"player.ini2", false}, {"player1x.ini", false}, {"Player1.ini", false},
        {"players.ini", false}, {"player.", false},    {"player-1.ini", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isNumberedIniName(c.name, "player"), c.numbered) << c.name;
}

TEST(SaveFileNames, NamesDifferIgnoringCaseAndNeverMatchWhenEmpty)
{
    // Two empty names still count as different, so an unset name can never be taken for a match.
    EXPECT_TRUE(namesDiffer("", ""));
    EXPECT_TRUE(namesDiffer("town.npc", ""));
    EXPECT_FALSE(namesDiffer("Town.NPC", "town.npc"));
    EXPECT_TRUE(namesDiffer("town.npc", "town.obj"));
}

}  // namespace
