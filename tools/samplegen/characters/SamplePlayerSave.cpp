/*
 * Composes the player's starting save as one [Init] section, with fixed starting values and file
 * names taken from the level table and character resource constants.
 */
#include "SamplePlayerSave.h"

#include "SampleNpcRes.h"
#include "SamplePlayerLevels.h"

#include <string_view>

namespace SampleGen {

std::string samplePlayerSaveText()
{
    // The level file is named relative to "ini/level/".
    const std::string_view levels = kSamplePlayerLevelsPath;
    // Copies the view's tail into a string of its own, here "sample-player-levels.ini", so it can
    // be joined with + below.
    const std::string levelFile(levels.substr(levels.rfind('/') + 1));
    // The look: the sample character resources, named relative to "ini/npcres/".
    const std::string_view look = kSampleNpcRes;
    const std::string lookFile(look.substr(look.rfind('/') + 1));
    // The starting threshold of 100 equals the level table's first row, but the pools do not:
    // LifeMax is 120 here and 200 there.
    return "[Init]\r\n"
           "Name=" + std::string(kSamplePlayerName) + "\r\n"
           "Kind=2\r\n"
           "NPCIni=" + lookFile + "\r\n"
           "Relation=0\r\n"
           "MapX=12\r\n"
           "MapY=20\r\n"
           "Dir=4\r\n"
           "Level=1\r\n"
           "Exp=0\r\n"
           "LevelUpExp=100\r\n"
           "Life=120\r\n"
           "LifeMax=120\r\n"
           "Thew=80\r\n"
           "ThewMax=80\r\n"
           "Mana=60\r\n"
           "ManaMax=60\r\n"
           "Attack=15\r\n"
           "Defend=8\r\n"
           "Evade=10\r\n"
           "Money=500\r\n"
           "Magic=40\r\n"
           "WalkIsRun=0\r\n"
           "Fight=0\r\n"
           "IsRunDisabled=1\r\n"
           "IsJumpDisabled=0\r\n"
           "IsFightDisabled=0\r\n"
           "LevelIni=" +
           levelFile + "\r\n";
}

}  // namespace SampleGen
