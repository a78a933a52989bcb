#pragma once

#include "SampleSprites.h"

#include <string>
#include <vector>

namespace SampleGen {

// The character and object lists of the two sample maps, in the base save
// "ini/save/" where a new game finds them, and the trap scripts that change
// between the maps and load each map's lists.
inline constexpr const char* kSampleGardenNpcList = "garden.npc";
inline constexpr const char* kSampleGardenObjectList = "garden.obj";
inline constexpr const char* kSampleGrottoNpcList = "grotto.npc";
inline constexpr const char* kSampleGrottoObjectList = "grotto.obj";
// The trap scripts, in each map's own script folder. The way down marks the
// grotto as found in a script variable.
inline constexpr const char* kSampleGrottoFoundVariable = "SampleFoundGrotto";
inline constexpr const char* kSampleToGrottoScript = "to_grotto.lua";
inline constexpr const char* kSampleToGardenScript = "to_garden.lua";
// The garden's notice trap: a line in the message box, then the trap is
// taken out of the save's trap table.
inline constexpr const char* kSampleNoticeScript = "notice.lua";
inline constexpr const char* kSampleNoticeLine = "小心池塘，岸边湿滑。";
// The garden's save point: a character whose talk script saves into the
// autosave slot.
inline constexpr const char* kSampleSavePointName = "石龛";
inline constexpr const char* kSampleSavePointScript = "save_point.lua";
inline constexpr int kSampleSavePointColumn = 16;
inline constexpr int kSampleSavePointRow = 26;

// The garden's talker and shopkeeper: the sample character, whose talk
// script greets the player, asks two questions and opens the shop.
inline constexpr const char* kSampleShopkeeperName = "苏掌柜";
inline constexpr int kSampleShopkeeperColumn = 14;
inline constexpr int kSampleShopkeeperRow = 26;
// The garden's enemy: a weak boar south of the pond that one fire ball
// kills; it is worth experience to the player.
inline constexpr const char* kSampleEnemyName = "野猪";
inline constexpr int kSampleEnemyColumn = 10;
inline constexpr int kSampleEnemyRow = 24;
inline constexpr int kSampleEnemyLife = 30;
inline constexpr int kSampleEnemyLevel = 1;
inline constexpr int kSampleEnemyExpBonus = 20;

// The garden's well, an obstacle with a picture, and the grotto's lantern.
inline constexpr const char* kSampleWellName = "水井";
inline constexpr const char* kSampleLanternName = "灯笼";

// The garden's chest: a box (Kind 1) listed in the garden's object list,
// whose script, in the sample map's script folder, opens it. The same chest
// as an object file under "ini/obj/" for scripts that add one.
inline constexpr const char* kSampleChestName = "宝箱";
inline constexpr const char* kSampleChestObjectFile = "chest.ini";
inline constexpr const char* kSampleChestScript = "open-chest.lua";
inline constexpr int kSampleChestColumn = 15;
inline constexpr int kSampleChestRow = 24;

std::vector<SampleFile> sampleMapListFiles();

}  // namespace SampleGen
