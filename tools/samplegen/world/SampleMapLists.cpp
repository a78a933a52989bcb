/*
 * Assembles the character and object lists of the garden and the grotto, the chest's object file
 * and the garden and grotto scripts that go with them. Names, tiles and file names come from
 * constants shared with the other sample sources, so a list and the script it names agree. The two
 * trap scripts form a loop: each loads the other map with that map's lists and puts the player
 * near the trap that leads back.
 */
#include "SampleMapLists.h"

#include "SampleMaps.h"
#include "SampleObjects.h"
#include "SampleScripts.h"
#include "SampleSteal.h"

namespace SampleGen {

namespace {

// The text goes in byte for byte, so callers write the "\r\n" line ends themselves.
SampleFile textFile(const std::string& path, const std::string& text)
{
    return {path, {text.begin(), text.end()}};
}

// Ends with a line break, so another key or section can follow directly.
std::string tileKeys(int column, int row)
{
    return "MapX=" + std::to_string(column) + "\r\nMapY=" + std::to_string(row) + "\r\n";
}

// The trap script of one map: the other map, its lists, the player placed
// beside the way back.
std::string mapChangeScript(const char* comment, const char* mapName, const char* npcList, const char* objectList,
                            int column, int row, const std::string& after = {})
{
    // The map is loaded first, then the lists that belong to it, and the player is placed last.
    // `after` adds whole lines behind that and must bring its own line ends; left out, it adds
    // nothing. The leading std::string is needed because two C strings cannot be joined with +.
    return std::string("-- ") + comment + "\r\n" +
           "loadmap(\"" + mapName + "\")\r\n"
           "loadnpc(\"" + npcList + "\")\r\n"
           "loadobj(\"" + objectList + "\")\r\n"
           "setplayerpos(" + std::to_string(column) + ", " + std::to_string(row) + ")\r\n" + after;
}

// A file name as scripts and lists give it: the part after its folder.
std::string lastPart(const std::string& path)
{
    // Works for bare names too: without a slash, npos plus 1 is 0 and the whole string is
    // returned.
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

std::vector<SampleFile> sampleMapListFiles()
{
    // Count must equal the number of [NPC...] sections, here 000 to 002, so a new character means
    // changing both. The greeting script's constant holds a path and is cut to its last part,
    // while the save point's constant is already a bare name. The enemy's Life and LifeMax come
    // from one constant, so he starts at full life; unlike the other two he has Kind=1, Relation=1
    // and no script.
    const std::string gardenNpcs = std::string("[Head]\r\nMap=") + kSampleMapName +
                                   "\r\nCount=3\r\n"
                                   "[NPC000]\r\nName=" + kSampleShopkeeperName +
                                   "\r\nKind=0\r\nNPCIni=sample.ini\r\nDir=4\r\n" +
                                   tileKeys(kSampleShopkeeperColumn, kSampleShopkeeperRow) +
                                   "Life=100\r\nLifeMax=100\r\nRelation=0\r\nDialogRadius=1\r\nScriptFile=" +
                                   lastPart(kSampleGreetingScript) + "\r\n" +
                                   "[NPC001]\r\nName=" + kSampleSavePointName +
                                   "\r\nKind=0\r\nNPCIni=sample.ini\r\nDir=0\r\n" +
                                   tileKeys(kSampleSavePointColumn, kSampleSavePointRow) +
                                   "Life=100\r\nLifeMax=100\r\nRelation=0\r\nDialogRadius=1\r\nScriptFile=" +
                                   kSampleSavePointScript + "\r\n" +
                                   "[NPC002]\r\nName=" + kSampleEnemyName +
                                   "\r\nKind=1\r\nNPCIni=sample.ini\r\nDir=6\r\n" +
                                   tileKeys(kSampleEnemyColumn, kSampleEnemyRow) + "Life=" +
                                   std::to_string(kSampleEnemyLife) + "\r\nLifeMax=" +
                                   std::to_string(kSampleEnemyLife) +
                                   "\r\nRelation=1\r\nLevel=" + std::to_string(kSampleEnemyLevel) +
                                   "\r\nAttack=1\r\nDefend=0\r\nEvade=0\r\nExpBonus=" +
                                   std::to_string(kSampleEnemyExpBonus) + "\r\n";
    // The one character here carries the BagGoods and Steal keys as well as a script.
    const std::string grottoNpcs = std::string("[Head]\r\nMap=") + kSampleGrottoMapName +
                                   "\r\nCount=1\r\n"
                                   "[NPC000]\r\nName=" + kSampleThiefTarget + "\r\nKind=0\r\nNPCIni=sample.ini\r\nDir=2\r\n" +
                                   tileKeys(11, 6) + "Life=100\r\nLifeMax=100\r\nRelation=0\r\n" +
                                   "BagGoods=" + kSampleThiefTargetBagGoods + "\r\nSteal=" +
                                   std::to_string(kSampleThiefTargetSteal) + "\r\nScriptFile=" +
                                   kSampleThiefScriptFile + "\r\n";
    // The keys shared by the chest's entry in the garden list and its own object file. They hold
    // neither a section header nor a tile, so each user puts a header in front, and the list adds
    // the tile behind.
    const std::string chest = std::string("ObjName=") + kSampleChestName + "\r\nKind=1\r\nDir=0\r\nObjFile=" +
                              kSampleChestResource + "\r\nScriptFile=" + kSampleChestScript + "\r\n";
    const std::string gardenObjects = std::string("[Head]\r\nMap=") + kSampleMapName +
                                      "\r\nCount=2\r\n"
                                      "[OBJ000]\r\nObjName=" + kSampleWellName + "\r\nKind=0\r\nDir=0\r\nObjFile=" +
                                      kSampleWellResource + "\r\n" +
                                      tileKeys(18, 22) + "[OBJ001]\r\n" + chest +
                                      tileKeys(kSampleChestColumn, kSampleChestRow);
    // The lantern names no script, just like the well in the garden list.
    const std::string grottoObjects = std::string("[Head]\r\nMap=") + kSampleGrottoMapName +
                                      "\r\nCount=1\r\n"
                                      "[OBJ000]\r\nObjName=" + kSampleLanternName + "\r\nKind=0\r\nDir=0\r\nObjFile=" +
                                      kSampleLanternResource + "\r\n" +
                                      tileKeys(5, 5);
    // A trap script lies in the folder of the map the player leaves: the one leading to the grotto
    // is under the garden's folder, and the way back is under the grotto's.
    const std::string garden = std::string("script/map/") + kSampleMapName + "/";
    const std::string grotto = std::string("script/map/") + kSampleGrottoMapName + "/";
    // Arrival tiles are offset from the trap that leads back, its row minus 12 in the grotto and
    // plus 2 in the garden, so the player does not arrive on the trap's own tile. Only the way
    // down passes extra lines: they set the found variable to 1 once the player has been placed.
    // The chest's object file is the shared block under an [Init] header, without a tile.
    return {
        textFile(std::string("ini/save/") + kSampleGardenNpcList, gardenNpcs),
        textFile(std::string("ini/save/") + kSampleGardenObjectList, gardenObjects),
        textFile(std::string("ini/save/") + kSampleGrottoNpcList, grottoNpcs),
        textFile(std::string("ini/save/") + kSampleGrottoObjectList, grottoObjects),
        textFile(std::string("ini/obj/") + kSampleChestObjectFile, "[Init]\r\n" + chest),
        textFile(garden + kSampleChestScript, "-- The chest springs open when the player uses it.\r\nopenbox()\r\n"),
        textFile(garden + kSampleToGrottoScript,
                 mapChangeScript("The cellar steps lead down into the grotto.", kSampleGrottoMapName,
                                 kSampleGrottoNpcList, kSampleGrottoObjectList, kSampleGrottoTrapColumn,
                                 kSampleGrottoTrapRow - 12,
                                 std::string("assign(\"") + kSampleGrottoFoundVariable + "\", 1)\r\n")),
        textFile(garden + kSampleNoticeScript,
                 std::string("-- A notice by the pond, read once: the trap leaves the table for good.\r\n") +
                 "showmessage(\"" + kSampleNoticeLine + "\")\r\n"
                 "savemaptrap()\r\n"),
        textFile(garden + kSampleSavePointScript,
                 "-- The shrine keeps the journey: the game goes into the autosave slot.\r\n"
                 "showmessage(\"石龛微微发亮，你的行程已记下。\")\r\n"
                 "savegame()\r\n"),
        textFile(grotto + kSampleToGardenScript,
                 mapChangeScript("Back up the steps into the garden.", kSampleMapName, kSampleGardenNpcList,
                                 kSampleGardenObjectList, kSampleGardenTrapColumn, kSampleGardenTrapRow + 2)),
    };
}

}  // namespace SampleGen
