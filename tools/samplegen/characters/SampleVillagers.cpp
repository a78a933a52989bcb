/*
 * Produces a character file and a talk script for each of the two garden people. Both character
 * files come from one template, which differs only in the name and the script it points to. The
 * gambler's script is put together from the header's captions, variable names and stake.
 */
#include "SampleVillagers.h"

#include "SampleNpcRes.h"

#include <string>

namespace SampleGen {

namespace {

std::string lastPart(const std::string& path)
{
    // A path without a slash comes back whole, as npos + 1 is 0.
    return path.substr(path.rfind('/') + 1);
}

std::string characterText(const std::string& name, const std::string& script)
{
    return "[Init]\r\nName=" + name + "\r\nKind=0\r\nNPCIni=" + lastPart(kSampleNpcRes) +
           "\r\nDir=4\r\nLife=100\r\nLifeMax=100\r\nRelation=0\r\nDialogRadius=1\r\nScriptFile=" + lastPart(script) +
           "\r\n";
}

}  // namespace

std::vector<SampleTextFile> sampleVillagerFiles()
{
    // The same variable name goes to chooseex and to the getvar after it; the branches test what
    // is read back there.
    const std::string choice = kSampleGameVariable;
    // The branches test 0, 1 and 2 in the order the options are listed: bet, dice, fish. The
    // leaving option stands fourth and has no branch, so the script then ends without a game.
    // Reordering the options means renumbering the branches.
    return {
        {kSampleGamblerCharacter, characterText(kSampleGambler, kSampleGamblerScript)},
        {kSampleGamblerScript,
         "-- The gambler's table: the player picks one of his three games.\r\n"
         "chooseex(\"" + std::string(kSampleGameQuestion) + "\", \"" + kSampleBetOption + "\", \"" +
             kSampleDiceOption + "\", \"" + kSampleFishOption + "\", \"" + kSampleLeaveOption + "\", \"" + choice +
             "\")\r\n"
             "local game = getvar(\"" + choice + "\")\r\n"
             "if game == 0 then\r\n"
             "    -- Big-or-small against the house; whether the player kept the money.\r\n"
             "    assign(\"" + kSampleBetWonVariable + "\", showgamble(" + std::to_string(kSampleGambleStake) +
             ", 1))\r\n"
             "elseif game == 1 then\r\n"
             "    showdicegame(\"" + kSampleDiceTitle + "\")\r\n"
             "elseif game == 2 then\r\n"
             "    showfishgame()\r\n"
             "end\r\n"},
        {kSampleVillagerCharacter, characterText(kSampleVillager, kSampleVillagerScript)},
        {kSampleVillagerScript,
         "-- The villager hands over a letter; the talk goes on while it is read.\r\n"
         "openpaper(1, \"" + std::string(kSampleLetter) + "\")\r\n"},
    };
}

}  // namespace SampleGen
