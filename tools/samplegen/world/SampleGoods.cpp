#include "SampleGoods.h"

#include "SamplePlayerSave.h"

namespace SampleGen {

namespace {

// A healing herb: restores life and thew, with a short cooldown.
std::string consumableText()
{
    return "[Init]\r\n"
           "Name=止血草\r\n"
           "Kind=0\r\n"
           "Intro=味苦的叶子，能让小伤口收口。\r\n"
           "Effect=生命 +40，体力 +10\r\n"
           "Image=sample-herb.asf\r\n"
           "Icon=sample-herb-icon.asf\r\n"
           "Life=40\r\n"
           "Thew=10\r\n"
           "ColdMilliSeconds=1500\r\n"
           "FollowPartnerHasDrugEffect=1\r\n";
}

// A weapon whose attack is a range, defence a list and flying magic a
// weighted choice: each unit the player gets is rolled into its own file.
std::string randomItemText()
{
    return "[Init]\r\n"
           "Name=青钢刀\r\n"
           "Kind=1\r\n"
           "Part=Hand\r\n"
           "Intro=这种刀每一把打出来都不一样。\r\n"
           "Image=sample-blade.asf\r\n"
           "Icon=sample-blade-icon.asf\r\n"
           "Attack=10>20\r\n"
           "Defend=1,2,3\r\n"
           "Evade=2\r\n"
           "FlyIni=sample-fly1.ini[3],sample-fly2.ini\r\n"
           "SellPrice=150\r\n"
           "User=" +
           std::string(kSamplePlayerName) + "\r\n";
}

std::string shopListText()
{
    return "[Header]\r\n"
           "Count=2\r\n"
           "NumberValid=1\r\n"
           "BuyPercent=120\r\n"
           "RecyclePercent=80\r\n"
           "\r\n"
           "[1]\r\n"
           "IniFile=sample-herb.ini\r\n"
           "Number=5\r\n"
           "\r\n"
           "[2]\r\n"
           "IniFile=sample-blade.ini\r\n"
           "Number=1\r\n";
}

// A new character starts with three points to spend.
std::string pointTemplateText()
{
    return "[Player0]\r\n"
           "TotalPoint=3\r\n";
}

std::string pointRulesText()
{
    return "[Init]\r\n"
           "Enable=1\r\n"
           "TotalRatio=5\r\n"
           "LifeRatio=10\r\n"
           "ThewRatio=5\r\n"
           "ManaRatio=5\r\n"
           "AttackRatio=2\r\n"
           "EvadeRatio=1\r\n"
           "DefendRatio=2\r\n"
           "CritChanceRatio=0.5\r\n"
           "CritDamageRatio=3\r\n";
}

}  // namespace

std::vector<SampleTextFile> sampleGoodsFiles()
{
    return {
        {kSampleConsumable, consumableText()},   {kSampleRandomItem, randomItemText()},
        {kSampleShopList, shopListText()},       {kSamplePointTemplate, pointTemplateText()},
        {kSamplePointRules, pointRulesText()},
    };
}

}  // namespace SampleGen
