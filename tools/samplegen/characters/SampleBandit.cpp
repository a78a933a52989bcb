/*
 * Writes a bandit's character file, the Lua script that runs when he is talked to, and two level
 * tables made by one formula. The character refers to its resources, script and level table by
 * bare file name, cut from the full path constants, so those references follow when a constant
 * changes.
 */
#include "SampleBandit.h"

#include "SampleNpcRes.h"

#include <string>

namespace SampleGen {

namespace {

std::string banditFilePart(const std::string& path)
{
    // "ini/npcres/sample.ini" gives "sample.ini". Without a slash rfind returns npos, which wraps
    // to 0 when 1 is added, and the whole path is returned.
    return path.substr(path.rfind('/') + 1);
}

// Level n: life 60 n, thew 20 n, mana 10 n, attack 4 n, defence 2 n,
// evade n; `expPerLevel` n experience for the one who beats it.
std::string characterLevelTable(int expPerLevel)
{
    std::string text = "[Head]\r\nLevels=" + std::to_string(kSampleCharacterLevels) + "\r\n";
    for (int n = 1; n <= kSampleCharacterLevels; ++n) {
        // Captures `text` by reference, so each call appends to the section opened last.
        const auto key = [&text](const char* name, int value) {
            text += std::string(name) + "=" + std::to_string(value) + "\r\n";
        };
        text += "[Level" + std::to_string(n) + "]\r\n";
        key("LevelUpExp", 100 * n);
        // With 30 per level, level 3 gives 90; the partner table passes 0, so its Exp is 0 at
        // every level.
        key("Exp", expPerLevel * n);
        key("Life", 60 * n);
        key("LifeMax", 60 * n);
        key("ThewMax", 20 * n);
        key("ManaMax", 10 * n);
        key("Attack", 4 * n);
        key("Defend", 2 * n);
        key("Evade", n);
    }
    return text;
}

}  // namespace

std::vector<SampleTextFile> sampleBanditFiles()
{
    // In the script the level change comes before the added attack, which is meant to go on top of
    // the table's value, and hostility comes last. The warning does not end the script.
    return {
        {kSampleBanditCharacter,
         "[Init]\r\nName=" + std::string(kSampleBandit) + "\r\nKind=1\r\nNPCIni=" + banditFilePart(kSampleNpcRes) +
             "\r\nDir=4\r\nLife=100\r\nLifeMax=100\r\nRelation=0\r\nDialogRadius=1\r\nLevelIni=" +
             banditFilePart(kSampleNpcLevelsPath) + "\r\nScriptFile=" + banditFilePart(kSampleBanditScript) +
             "\r\n"},
        {kSampleBanditScript,
         "-- The bandit shows his true face: as strong as the player, by the\r\n"
         "-- level table of hostile fighters, then he attacks.\r\n"
         "-- A worn-out player is warned before the fight begins.\r\n"
         "if getplayerstat(\"Life\") < " + std::to_string(kSampleBanditWarnLife) + " then\r\n"
         "    showmessage(\"" + kSampleBanditWarning + "\")\r\n"
         "    assign(\"" + kSampleBanditWarnedVariable + "\", 1)\r\n"
         "end\r\n"
         "setnpclevelequalplayer(\"\")\r\n"
         "-- A bandit's blade is a little sharper than the table says.\r\n"
         "addnpcproperty(\"" + std::string(kSampleBandit) + "\", \"Attack\", " +
             std::to_string(kSampleBanditExtraAttack) + ")\r\n"
         "setnpcrelation(\"\", 1)\r\n"},
        {kSampleNpcLevelsPath, characterLevelTable(30)},
        {kSamplePartnerLevelsPath, characterLevelTable(0)},
    };
}

}  // namespace SampleGen
