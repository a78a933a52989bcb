/*
 * Returns four magic files as short texts, tied together by name. The fire ball refers to the
 * burst as its explosion and, in its third level section, to the first flight. Both references are
 * bare file names, so they must match the last part of the paths paired with the texts in
 * sampleMagicFiles.
 */
#include "SampleMagic.h"

namespace SampleGen {

namespace {

// A thrown fire ball: stronger and cheaper to keep up at each level, it
// bursts where it lands; from level 3 on it splits into a second flight.
std::string fireballText()
{
    // Effect climbs 40, 60, 90 over the levels and ManaCost 12, 14, 16, the first cost standing in
    // [Init] alone.
    return "[Init]\r\n"
           "Name=火球术\r\n"
           "Intro=掷出一团火焰，落处炸开。\r\n"
           "Image=sample-fireball.asf\r\n"
           "Icon=sample-fireball-icon.asf\r\n"
           "FlyingImage=sample-fireball-fly.asf\r\n"
           "VanishImage=sample-fireball-vanish.asf\r\n"
           "ExplodeMagicFile=sample-burst.ini\r\n"
           "MoveKind=2\r\n"
           "Speed=8\r\n"
           "LifeFrame=30\r\n"
           "Effect=40\r\n"
           "ManaCost=12\r\n"
           "LevelupExp=200\r\n"
           "\r\n"
           "[Level1]\r\n"
           "Effect=40\r\n"
           "LevelupExp=200\r\n"
           "\r\n"
           "[Level2]\r\n"
           "Effect=60\r\n"
           "ManaCost=14\r\n"
           "LevelupExp=600\r\n"
           "\r\n"
           "[Level3]\r\n"
           "Effect=90\r\n"
           "ManaCost=16\r\n"
           "Count=3\r\n"
           "LevelupExp=0\r\n"
           "FlyMagic=sample-fly1.ini\r\n"
           "KeepMilliseconds=1500\r\n";
}

std::string burstText()
{
    return "[Init]\r\n"
           "Name=爆炎\r\n"
           "FlyingImage=sample-burst.asf\r\n"
           "MoveKind=2\r\n"
           "Region=1\r\n"
           "LifeFrame=12\r\n"
           "Effect=20\r\n";
}

// Number 1 yields Speed=7 and Effect=10, number 2 Speed=8 and Effect=20. The number also goes into
// the sprite's file name, while any value but 1 takes the second display name.
std::string flightText(int number)
{
    return "[Init]\r\n"
           "Name=" + std::string(number == 1 ? "飞焰一" : "飞焰二") + "\r\n"
           "FlyingImage=sample-fly" + std::to_string(number) + ".asf\r\n"
           "MoveKind=1\r\n"
           "Speed=" + std::to_string(6 + number) + "\r\n"
           "LifeFrame=20\r\n"
           "Effect=" + std::to_string(10 * number) + "\r\n";
}

}  // namespace

std::vector<SampleTextFile> sampleMagicFiles()
{
    return {
        {kSampleMagicWithLevels, fireballText()},
        {kSampleMagicExplosion, burstText()},
        {"ini/magic/sample-fly1.ini", flightText(1)},
        {"ini/magic/sample-fly2.ini", flightText(2)},
    };
}

}  // namespace SampleGen
