#include "SampleSkillProgress.h"

#include <string>

namespace SampleGen {

namespace {

std::string skillSettingsText()
{
    return "[Init]\r\n"
           "TreeEnable=1\r\n"
           "PointEnable=1\r\n"
           "LevelUpRatio=1\r\n"
           "MaxValue=99\r\n";
}

// A close-range magic of the tree; `levels` level sections, each with the
// experience that leads to the next one.
std::string treeMagicText(const std::string& name, int effect, int levels)
{
    std::string text = "[Init]\r\n"
                       "Name=" + name + "\r\n"
                       "Intro=技能树上的一门武艺。\r\n"
                       "MoveKind=1\r\n"
                       "Speed=6\r\n"
                       "LifeFrame=12\r\n"
                       "Effect=" + std::to_string(effect) + "\r\n"
                       "ManaCost=5\r\n";
    for (int level = 1; level <= levels; ++level) {
        text += "\r\n[Level" + std::to_string(level) + "]\r\n";
        text += "Effect=" + std::to_string(effect + 10 * (level - 1)) + "\r\n";
        text += "LevelupExp=" + std::to_string(level < levels ? 100 * level : 0) + "\r\n";
    }
    return text;
}

}  // namespace

std::vector<SampleTextFile> sampleSkillProgressFiles()
{
    // The levels match the nodes' MaxLevel of the sample tree.
    return {
        {kSampleSkillSettingsPath, skillSettingsText()},
        {"ini/magic/sample-slash.ini", treeMagicText("劈斩", 20, 5)},
        {"ini/magic/sample-thrust.ini", treeMagicText("突刺", 30, 10)},
        {"ini/magic/sample-guard.ini", treeMagicText("护体", 10, 3)},
    };
}

}  // namespace SampleGen
