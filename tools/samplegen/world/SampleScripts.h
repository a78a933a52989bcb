#pragma once

#include "SampleGoods.h"

#include <vector>

namespace SampleGen {

// The new-game script that the sample profile's [NewGame] section names,
// relative to the pack.
inline constexpr const char* kSampleNewGameScript = "script/common/newgame.lua";
// Where the new-game script puts the player on the sample map, and the
// direction it faces.
inline constexpr int kSampleStartColumn = 12;
inline constexpr int kSampleStartRow = 26;
inline constexpr int kSampleStartDirection = 4;
// The talk text (of the sample talk index) that the new-game script shows in
// the message box once the scene is lit.
inline constexpr int kSampleGreetingTalkText = 1;
// The sample map's script folder name (the current map name while the
// sample map is loaded) and its talk file, whose talk "greeting" has four
// lines with portraits on both sides.
inline constexpr const char* kSampleMapScriptName = "sample.map";
inline constexpr const char* kSampleTalkFile = "script/map/sample.map/talk.txt";
inline constexpr const char* kSampleGreetingTalk = "greeting";
inline constexpr int kSampleGreetingLines = 4;
// Its lines, as the talk file holds them (odd ones the shopkeeper's).
inline constexpr const char* kSampleGreetingTalkLines[kSampleGreetingLines] = {
    "欢迎来到我的园子，#name。", "多谢。这里真清静。", "池塘边的草药都可以买。", "那我买一些吧。"};
// The sample character's talk script (its ScriptFile), relative to the pack:
// the greeting of the talk file, the player's answer through Say, two
// questions, then the welcome gift script.
inline constexpr const char* kSampleGreetingScript = "script/map/sample.map/sample-greeting.lua";
inline constexpr const char* kSampleGreetingAnswer = "我先四处看看。";
// After the answer the greeting asks two questions: whether the player
// wants herbs (Choose; the answer is stored, and "yes", 0, gets a line in
// reply and opens the sample shop with BuyGoods) and whether there is anything else (ChooseEx), whose first option,
// a question about the story, is offered only once the new-game script has
// set the story stage; choosing it gets a line in reply.
inline constexpr const char* kSampleStoryStageVariable = "StoryStage";
inline constexpr const char* kSampleHerbQuestion = "#name，要买些草药吗？";
inline constexpr const char* kSampleHerbYes = "好，买一些。";
inline constexpr const char* kSampleHerbNo = "今天不用了。";
inline constexpr const char* kSampleHerbVariable = "SampleWantsHerbs";
inline constexpr const char* kSampleHerbReply = "池塘边的随你挑。";
inline constexpr const char* kSampleTopicQuestion = "还有别的事吗？";
inline constexpr const char* kSampleStoryTopic = "故事进展如何？";
inline constexpr const char* kSampleNoTopic = "没有了，多谢。";
inline constexpr const char* kSampleTopicVariable = "SampleAskedAbout";
inline constexpr const char* kSampleStoryReply = "才刚刚开始呢。";
// The welcome gift, run by the greeting: the first talk gives two sample
// herbs, 100 silver and one draw from the sample shop list.
inline constexpr const char* kSampleTalkScript = "script/common/sample-talk.lua";
inline constexpr const char* kSampleTalkGiftVariable = "SampleWelcomeGift";
inline constexpr int kSampleTalkHerbs = 2;
inline constexpr int kSampleTalkMoney = 100;
// The memo lines of the story, talk texts of the sample talk index: the
// new-game script notes the errand, the welcome gift notes the gift (its
// text names the player as "#name").
inline constexpr int kSampleMemoErrandTalkText = 20;
inline constexpr int kSampleMemoGiftTalkText = 21;
// The player snapshot the welcome gift saves just before it gives: a later
// script can take the player back to that moment with LoadPlayerSnapshot.
inline constexpr const char* kSampleBeforeGiftSnapshot = "before the gift";

// The sample pack's Lua scripts (UTF-8 Lua 5.5 source) and the sample
// map's talk file.
std::vector<SampleTextFile> sampleScriptFiles();

}  // namespace SampleGen
