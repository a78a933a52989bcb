/*
 * Puts together the sample pack's story scripts and its conversation file as text, leaving the
 * writing to the caller. The new-game script loads the base save, the garden and its lists, places
 * the player and sets the story variable to 1. The greeting script plays the conversation, asks
 * two questions, may open the shop and ends by running the gift script. The scripts share state
 * through named script variables, whose names come from constants so that the setter and the
 * tester agree.
 */
#include "SampleScripts.h"

#include "SampleAudio.h"
#include "SampleMapLists.h"
#include "SampleMaps.h"
#include "SamplePlayerLevels.h"
#include "SampleTalkDialog.h"

#include <string>

namespace SampleGen {

namespace {

// A pack file as scripts name it: the part after its folder.
std::string lastPathPart(const std::string& path)
{
    // Only the last part is kept, so "a/b/c.ini" gives "c.ini". A path without a slash comes back
    // whole, because npos + 1 wraps round to 0.
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

// The constants go into quoted script strings without escaping, so they must hold no double quote,
// backslash or line break. The conversation lines need at least four entries, since indices 0 to 3
// are read.
std::vector<SampleTextFile> sampleScriptFiles()
{
    // The gift script tests this variable for 0 and then sets it to 1, both through this one
    // string; with two different names the gift would be given at every talk.
    const std::string gift = kSampleTalkGiftVariable;
    // Both arguments of setplayerpos in one piece, column first, then row.
    const std::string start = std::to_string(kSampleStartColumn) + ", " + std::to_string(kSampleStartRow);
    // The number of a text in the talk index, not the text itself; the conversation is instead
    // found by its section name.
    const std::string greeting = std::to_string(kSampleGreetingTalkText);
    // Each entry pairs a full pack path with its text, while the scripts name other files by the
    // last path part. In the greeting script the answer 0 stands for the first option: yes to the
    // herbs, which opens the shop, and the story topic. That topic carries the condition that the
    // story variable is at least 1, which the new-game script meets. In the gift script the
    // snapshot comes before the variable and the goods change, so it holds the player without the
    // gift.
    return {
        {kSampleNewGameScript,
         "-- Runs once when a new game starts. The pack's base save first: the\r\n"
         "-- hero as the pack keeps him, with his look and the fire ball on his\r\n"
         "-- bar.\r\n"
         "loadgame(0)\r\n"
         "-- Then the garden, the map the story begins on, with its characters\r\n"
         "-- and its objects (the well and the chest).\r\n"
         "loadmap(\"" + std::string(kSampleMapName) + "\")\r\n"
         "loadnpc(\"" + std::string(kSampleGardenNpcList) + "\")\r\n"
         "loadobj(\"" + std::string(kSampleGardenObjectList) + "\")\r\n"
         "printf(\"Veskara sample: a new game begins\")\r\n"
         "-- The story's progress: later scripts test it to know what has happened.\r\n"
         "assign(\"" + std::string(kSampleStoryStageVariable) + "\", 1)\r\n"
         "-- The screen goes dark while the scene is set up, then lights on it.\r\n"
         "fadeout()\r\n"
         "-- The player starts on the garden's open grass south of the pond.\r\n"
         "setplayerpos(" + start + ")\r\n"
         "setplayerdir(" + std::to_string(kSampleStartDirection) + ")\r\n"
         "-- The player grows by the sample level table, from its first level\r\n"
         "-- with full life.\r\n"
         "setlevelfile(\"" + lastPathPart(kSamplePlayerLevelsPath) + "\")\r\n"
         "setplayerlevel(1)\r\n"
         "fulllife()\r\n"
         "fadein()\r\n"
         "-- A greeting in the message box: a text of the pack's talk index.\r\n"
         "showmessage(" + greeting + ")\r\n"
         "-- The first errand goes into the memo.\r\n"
         "addmemobyid(" + std::to_string(kSampleMemoErrandTalkText) + ")\r\n"
         "-- The garden's theme, from the pack's music folder.\r\n"
         "playmusic(\"" + std::string(kSampleThemeName) + "\")\r\n"},
        {kSampleTalkFile,
         "; The sample map's conversations. Odd lines speak on the right, even\r\n"
         "; ones on the left; NoHeadChange keeps a side's portrait.\r\n"
         "[" + std::string(kSampleGreetingTalk) + "]\r\n"
         "1=" + kSampleGreetingTalkLines[0] + "\r\n"
         "head1=" + kSamplePortrait1 + "\r\n"
         "2=" + kSampleGreetingTalkLines[1] + "\r\n"
         "head2=" + kSamplePortrait2 + "\r\n"
         "3=" + kSampleGreetingTalkLines[2] + "\r\n"
         "head3=NoHeadChange\r\n"
         "4=" + kSampleGreetingTalkLines[3] + "\r\n"},
        {kSampleGreetingScript,
         "-- The shopkeeper greets the player, who answers; the first time the\r\n"
         "-- welcome gift follows.\r\n"
         "talk(\"" + std::string(kSampleGreetingTalk) + "\")\r\n"
         "say(\"#name\", \"" + std::string(kSampleGreetingAnswer) + "\")\r\n"
         "-- The player's wish is kept; a yes gets an answer.\r\n"
         "choose(\"" + std::string(kSampleHerbQuestion) + "\", \"" + kSampleHerbYes + "\", \"" + kSampleHerbNo +
         "\", \"" + kSampleHerbVariable + "\")\r\n"
         "if getvar(\"" + std::string(kSampleHerbVariable) + "\") == 0 then\r\n"
         "    say(\"" + std::string(kSampleHerbReply) + "\", 1)\r\n"
         "    -- The shop's own list; the talk goes on when the player leaves it.\r\n"
         "    buygoods(\"" + lastPathPart(kSampleShopList) + "\")\r\n"
         "end\r\n"
         "-- The story can only be asked about once it has begun.\r\n"
         "chooseex(\"" + std::string(kSampleTopicQuestion) + "\", \"" + kSampleStoryTopic + "{$" +
         kSampleStoryStageVariable + " >= 1}\", \"" + kSampleNoTopic + "\", \"" + kSampleTopicVariable + "\")\r\n"
         "if getvar(\"" + std::string(kSampleTopicVariable) + "\") == 0 then\r\n"
         "    say(\"" + std::string(kSampleStoryReply) + "\", 1)\r\n"
         "end\r\n"
         "runscript(\"" + lastPathPart(kSampleTalkScript) + "\")\r\n"},
        {kSampleTalkScript,
         "-- The shopkeeper's welcome: the first talk gives a few herbs, some\r\n"
         "-- silver and one item from the shop's own list.\r\n"
         "if getvar(\"" + gift + "\") == 0 then\r\n"
         "    -- The player as they were before the gift, kept under a name.\r\n"
         "    saveplayersnapshot(\"" + std::string(kSampleBeforeGiftSnapshot) + "\")\r\n"
         "    assign(\"" + gift + "\", 1)\r\n"
         "    addgoods(\"" + lastPathPart(kSampleConsumable) + "\", " + std::to_string(kSampleTalkHerbs) + ")\r\n"
         "    addmoney(" + std::to_string(kSampleTalkMoney) + ")\r\n"
         "    addrandgoods(\"" + lastPathPart(kSampleShopList) + "\")\r\n"
         "    addmemobyid(" + std::to_string(kSampleMemoGiftTalkText) + ")\r\n"
         "end\r\n"},
    };
}

}  // namespace SampleGen
