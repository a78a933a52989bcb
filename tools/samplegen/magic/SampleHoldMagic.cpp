#include "SampleHoldMagic.h"

#include <string>

namespace SampleGen {

namespace {

// A plain flight of the sample sprites; `extra` adds the magic's own keys.
std::string holdFlightText(const std::string& name, const std::string& intro, const std::string& extra)
{
    return "[Init]\r\n"
           "Name=" + name + "\r\n"
           "Intro=" + intro + "\r\n"
           "Image=sample-fireball.asf\r\n"
           "FlyingImage=sample-fireball-fly.asf\r\n"
           "VanishImage=sample-fireball-vanish.asf\r\n"
           "MoveKind=1\r\n"
           "Speed=8\r\n"
           "LifeFrame=24\r\n"
           "Effect=20\r\n"
           "ManaCost=10\r\n" +
           extra;
}

std::string carryText(int carryUser)
{
    static const char* const kIntros[] = {
        "Rides the caster along; a wall drops the caster and the flight goes on.",
        "Rides the caster along; a wall drops the caster and ends the flight.",
        "Rides the caster along, hidden inside it.",
        "Rides the caster along and sweeps up the enemies beside it.",
    };
    std::string extra = "CarryUser=" + std::to_string(carryUser) + "\r\n";
    if (carryUser == 3)
        extra += "HideUserWhenCarry=1\r\n";
    return holdFlightText("Sample carry " + std::to_string(carryUser), kIntros[carryUser - 1], extra);
}

}  // namespace

std::string sampleCarryMagicPath(int carryUser)
{
    return "ini/magic/sample-carry" + std::to_string(carryUser) + ".ini";
}

std::vector<SampleTextFile> sampleHoldMagicFiles()
{
    std::vector<SampleTextFile> files = {
        {kSampleStickyMagic, holdFlightText("Sample sticky bolt", "Sticks to the first one it hits.", "Sticky=1\r\n")},
        {kSamplePassThroughMagic,
         holdFlightText("Sample piercing bolt", "Flies on through everyone it hits.", "PassThrough=1\r\n")},
        {kSampleLeapMagic,
         holdFlightText("Sample leaping spark", "Leaps from one victim to the next, three times.", "LeapTimes=3\r\n")},
        {kSampleAttackAllMagic,
         holdFlightText("Sample wave", "Hits every character in its way.", "AttackAll=1\r\n")},
    };
    for (int carryUser = 1; carryUser <= 4; ++carryUser)
        files.push_back({sampleCarryMagicPath(carryUser), carryText(carryUser)});
    return files;
}

}  // namespace SampleGen
