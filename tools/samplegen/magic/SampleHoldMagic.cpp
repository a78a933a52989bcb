/*
 * Writes eight magic files that share one flight and differ in name, intro and a few closing keys.
 * holdFlightText supplies the common [Init] text, and each variant hands it the lines that set it
 * apart. The carrying flights are made in a loop, with path and text both derived from the same
 * number.
 */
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

// carryUser must be 1 to 4, as it indexes both tables, less one, without a check; 3 picks the
// third name and intro and also adds the hiding key.
std::string carryText(int carryUser)
{
    static const char* const kIntros[] = {
        "载着施法者飞行；撞墙时放下施法者，继续飞行。",
        "载着施法者飞行；撞墙时放下施法者，飞行结束。",
        "载着施法者飞行，施法者藏身其中。",
        "载着施法者飞行，卷起身旁的敌人。",
    };
    std::string extra = "CarryUser=" + std::to_string(carryUser) + "\r\n";
    if (carryUser == 3)
        extra += "HideUserWhenCarry=1\r\n";
    static const char* const kNames[] = {"御风一", "御风二", "御风三", "御风四"};
    return holdFlightText(kNames[carryUser - 1], kIntros[carryUser - 1], extra);
}

}  // namespace

std::string sampleCarryMagicPath(int carryUser)
{
    // The number is not checked, so only 1 to 4 lead to files that sampleHoldMagicFiles makes.
    return "ini/magic/sample-carry" + std::to_string(carryUser) + ".ini";
}

std::vector<SampleTextFile> sampleHoldMagicFiles()
{
    std::vector<SampleTextFile> files = {
        {kSampleStickyMagic, holdFlightText("附骨箭", "粘在第一个击中的人身上。", "Sticky=1\r\n")},
        {kSamplePassThroughMagic,
         holdFlightText("穿云箭", "穿过击中的每一个人继续飞。", "PassThrough=1\r\n")},
        {kSampleLeapMagic,
         holdFlightText("跳火", "从一个敌人跳到下一个，共跳三次。", "LeapTimes=3\r\n")},
        {kSampleAttackAllMagic,
         holdFlightText("气浪", "击中路上的每一个人。", "AttackAll=1\r\n")},
    };
    for (int carryUser = 1; carryUser <= 4; ++carryUser)
        files.push_back({sampleCarryMagicPath(carryUser), carryText(carryUser)});
    return files;
}

}  // namespace SampleGen
