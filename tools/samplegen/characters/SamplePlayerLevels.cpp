/*
 * Turns a fixed table of player levels into INI text, one section per row in row order, with
 * reward keys only where a row names a reward.
 */
#include "SamplePlayerLevels.h"

namespace SampleGen {

std::string samplePlayerLevelsText()
{
    struct Row {
        int levelUpExp, life, thew, mana, attack, defend, evade;
        const char* newMagic;
        const char* newGood;
    };
    // The last level's threshold is 0: the top level gains no experience.
    static constexpr Row kRows[] = {
        {100, 200, 100, 80, 20, 10, 10, "", ""},
        {250, 260, 120, 100, 26, 13, 12, "", ""},
        {500, 330, 140, 125, 33, 17, 14, "sample-fireball.ini", ""},
        {900, 410, 165, 155, 41, 21, 16, "", ""},
        {0, 500, 190, 190, 50, 26, 18, "", "sample-herb.ini"},
    };
    // The count is written by hand and must equal the number of rows, currently five.
    std::string text = "[Head]\r\nLevels=5\r\n";
    // Sections are numbered from 1, so the third row, with the fireball, becomes [Level3].
    int level = 1;
    for (const Row& row : kRows) {
        text += "\r\n[Level" + std::to_string(level++) + "]\r\n";
        text += "LevelUpExp=" + std::to_string(row.levelUpExp) + "\r\n";
        text += "LifeMax=" + std::to_string(row.life) + "\r\n";
        text += "ThewMax=" + std::to_string(row.thew) + "\r\n";
        text += "ManaMax=" + std::to_string(row.mana) + "\r\n";
        text += "Attack=" + std::to_string(row.attack) + "\r\n";
        text += "Defend=" + std::to_string(row.defend) + "\r\n";
        text += "Evade=" + std::to_string(row.evade) + "\r\n";
        // Tests the first character, so "" means no reward and no key is written; a null pointer
        // here would be undefined behaviour.
        if (*row.newMagic)
            text += std::string("NewMagic=") + row.newMagic + "\r\n";
        if (*row.newGood)
            text += std::string("NewGood=") + row.newGood + "\r\n";
    }
    return text;
}

}  // namespace SampleGen
