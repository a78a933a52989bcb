#include "SamplePartners.h"

#include <string>

namespace SampleGen {

std::vector<SampleTextFile> samplePartnerFiles()
{
    // Key: character index (the record number); value: the character's Name.
    const std::string index = "[Init]\r\n"
                              "1=" + std::string(kSamplePartnerName) + "\r\n";
    // The character's growth as a partner carries it: level, pools and
    // combat values, and the level table it levels by.
    const std::string record = "[Init]\r\n"
                               "Name=" + std::string(kSamplePartnerName) + "\r\n"
                               "Level=3\r\n"
                               "Exp=40\r\n"
                               "LevelUpExp=120\r\n"
                               "Life=260\r\n"
                               "LifeMax=260\r\n"
                               "Thew=90\r\n"
                               "ThewMax=90\r\n"
                               "Mana=60\r\n"
                               "ManaMax=60\r\n"
                               "Attack=24\r\n"
                               "Defend=12\r\n"
                               "Evade=8\r\n"
                               "LevelIni=\r\n";
    // Equipment part 4 (hand) is inventory slot 88, section 89.
    const std::string goods = "[Head]\r\n"
                              "Count=1\r\n"
                              "\r\n"
                              "[89]\r\n"
                              "IniFile=sample-blade.ini\r\n"
                              "Number=1\r\n";
    return {{kSamplePartnerIndex, index}, {kSamplePartnerRecord, record}, {kSamplePartnerGoods, goods}};
}

}  // namespace SampleGen
