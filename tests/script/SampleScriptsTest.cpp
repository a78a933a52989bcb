// Every Lua file of the sample pack compiles in the script host, text mode,
// so no sample script ships that Lua 5.5 refuses; the new-game script runs
// on the sample map and greets the player.
#include "Headless.h"
#include "SampleAudio.h"
#include "SampleCollection.h"
#include "SampleMapLists.h"
#include "SampleScripts.h"
#include "SampleTalkDialog.h"
#include "SavedRouting.h"
#include "ScriptWorld.h"
#include "TempDir.h"

#include "actors/NPCManager.h"
#include "menus/control/MenuController.h"
#include "menus/dialogs/choose/ChooseMenu.h"
#include "menus/dialogs/message/MsgBox.h"
#include "menus/dialogs/talk/Dialog.h"
#include "menus/inventory/buysell/BuySellMenu.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "npc/core/NPC.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/MediaFileCandidates.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "platform/text/StringUtils.h"
#include "player/core/Player.h"
#include "player/inventory/GoodsManager.h"
#include "script/Script.h"
#include "script/api/ScriptLookup.h"
#include "script/api/ScriptVariables.h"
#include "script/api/media/MediaOperations.h"
#include "script/api/memo/MemoOperations.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/items/Item.h"
#include "ui/element/ElementFlags.h"
#include "ui/element/UIAction.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/map/MapPreparation.h"
#include "world/state/Memo.h"
#include "world/state/TalkTextList.h"
#include "world/weather/Weather.h"

#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(SampleScriptsTest, EveryLuaFileTheGeneratorWritesCompiles)
{
    TestSupport::TempDir dir;
    const SampleGen::Result written = SampleGen::writeSampleCollection(dir.path());
    ASSERT_TRUE(written.ok) << written.error;

    Script host;
    ASSERT_NE(host.state(), nullptr);
    std::vector<std::string> compiled;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (!entry.is_regular_file() || toLowerCopy(entry.path().extension().string()) != ".lua")
            continue;
        const std::string relative = entry.path().lexically_relative(dir.path()).generic_string();
        const std::string source = dir.readFile(relative);
        const int top = lua_gettop(host.state());
        const int status = luaL_loadbufferx(host.state(), source.data(), source.size(), relative.c_str(), "t");
        EXPECT_EQ(status, LUA_OK) << relative << ": " << lua_tostring(host.state(), -1);
        lua_settop(host.state(), top);
        compiled.push_back(relative);
    }
    const std::string newGame = std::string(SampleGen::kSamplePackFolder) + "/" + SampleGen::kSampleNewGameScript;
    EXPECT_NE(std::find(compiled.begin(), compiled.end(), newGame), compiled.end()) << "the new-game script is written";
    EXPECT_NE(SampleGen::sampleGameProfileText().find("[NewGame]\r\nScript=newgame.lua\r\n"), std::string::npos)
        << "and it is the one the profile names";
}

// The Lua test world on the sample collection's pack, as the build writes it.
class SampleNewGameTest : public TestSupport::ScriptWorldTest {
protected:
    void SetUp() override
    {
        TestSupport::ScriptWorldTest::SetUp();
        saved_ = SavedRouting();
        File::setCollectionRoot(TestSupport::sampleAssetsRoot().string() + "/");
        File::setActivePackRoot((TestSupport::sampleAssetsRoot() / SampleGen::kSamplePackFolder).string() + "/");
        // The new game's load of the base save copies it into a save folder of this test.
        File::setSaveNamespace("sample-new-game-test");
        forgetUserDataRootForTesting();
        ASSERT_TRUE(File::initUserDataRoot(newGameSaves_.path().string(), ""));
    }
    void TearDown() override
    {
        forgetUserDataRootForTesting();
        saved_.restore();
        TestSupport::ScriptWorldTest::TearDown();
    }

private:
    TestSupport::TempDir newGameSaves_;
    SavedRouting saved_;
};

TEST_F(SampleNewGameTest, TheNewGameScriptPlacesThePlayerOnTheSampleMap)
{
    PreparedMap prepared;
    ASSERT_TRUE(prepareMapFile("map\\sample.map", prepared, {}, ""));
    Map& map = *world->game().map();
    ASSERT_TRUE(map.commitPreparedMap(std::move(prepared), {}, {}));
    const TileCoord start{SampleGen::kSampleStartColumn, SampleGen::kSampleStartRow};
    // Open grass without a trap, before the player stands on it.
    EXPECT_TRUE(map.isWalkable(start));
    EXPECT_FALSE(map.hasActiveTrapAt(start));
    Player& player = *world->game().player();
    player.direction = 0;
    player.Level = 4;
    player.Life = 1;
    // Each frame: the fade level and whether the player stands on the start.
    const Weather& weather = *world->game().weather();
    std::vector<std::pair<int, bool>> frames;
    world->everyFrame([&](int) { frames.emplace_back(weather.fadeLevel, player.tile() == start); });

    // The pack's windows and talk texts, as a new game has them.
    ASSERT_TRUE(world->game().initMenus());
    world->game().talkTextList()->load("");
    const std::string greeting = world->game().talkTextList()->findText(SampleGen::kSampleGreetingTalkText);
    ASSERT_FALSE(greeting.empty());

    EXPECT_EQ(ScriptLookup::runScriptForCurrentMap(world->game(), "newgame.lua"), 0);

    EXPECT_EQ(player.tile(), start);
    // The garden's characters: the sample character with its talk script
    // beside a second one.
    EXPECT_EQ(world->game().global()->npcListFile, SampleGen::kSampleGardenNpcList);
    const NPCManager& characters = *world->game().npcManager();
    EXPECT_GE(characters.npcs().size(), 2u);
    const auto sample = characters.findNpcsByName(SampleGen::kSampleShopkeeperName);
    ASSERT_EQ(sample.size(), 1u);
    EXPECT_EQ(sample.front()->ScriptFile, "sample-greeting.lua");
    // The screen went dark before the placement and lit up after it.
    const auto placed = std::find_if(frames.begin(), frames.end(), [](const auto& frame) { return frame.second; });
    ASSERT_NE(placed, frames.begin()) << "a fade-out ran first";
    ASSERT_NE(placed, frames.end()) << "a fade-in ran after the placement";
    EXPECT_LT(std::prev(placed)->first, 255) << "dark during the fade-out";
    EXPECT_EQ(placed->first, 0) << "placed in the dark";
    EXPECT_EQ(weather.fadeLevel, 255);
    EXPECT_EQ(player.direction, SampleGen::kSampleStartDirection);
    // The player's level table is the sample's, from its first level, at
    // full life.
    EXPECT_EQ(player.LevelIni, "sample-player-levels.ini");
    EXPECT_EQ(player.levelRecords.size(), 5u);
    EXPECT_EQ(player.Level, 1);
    EXPECT_EQ(player.LifeMax, 200);
    EXPECT_EQ(player.Life, player.effective.LifeMax);
    EXPECT_GE(player.Life, 200);
    // The theme is asked for as the music of the new game, and the engine
    // loaded it.
    EXPECT_EQ(world->game().global()->musicFile, "sample-theme.mp3");
    EXPECT_EQ(world->game().playingMusic(), "sample-theme.mp3");
    // The player is greeted in the message box.
    const MsgBox& box = *world->game().menuController()->messageBox;
    EXPECT_TRUE(box.showing);
    EXPECT_EQ(box.message, greeting);
    // The first errand is the memo's only entry.
    const std::string errand = world->game().talkTextList()->findText(SampleGen::kSampleMemoErrandTalkText);
    ASSERT_FALSE(errand.empty());
    EXPECT_EQ(world->game().memo()->getLines(), Memo::entryLines(errand));
}

// The sample character's talk script on the sample pack: each line as the
// talk dialog shows it (its text, the side and file of its portrait, and
// whether the picture loaded), answered with Confirm, and each question as
// the choice menu shows it ("? message: index:option ..."), answered with
// the controller: Down to the option's place among those offered, then
// Confirm.
class SampleGreetingTest : public SampleNewGameTest {
protected:
    void SetUp() override
    {
        SampleNewGameTest::SetUp();
        // The shop's stock is saved in a save folder of this test's own.
        ASSERT_TRUE(File::initUserDataRoot(userData_.path().string(), ""));
        // Pictures cached by an earlier suite belong to an engine that is gone.
        BaseComponent::purgeImageCache();
        ASSERT_TRUE(world->game().initMenus());
        world->game().talkTextList()->load("");
        world->game().goodsManager()->resizeSlots();
        Global& state = *world->game().global();
        state.mapName = SampleGen::kSampleMapScriptName;
        state.playerName = "Lin";
        // Drawn, as in the game: only shown elements take focus.
        world->game().drawable = 1;
    }
    void TearDown() override
    {
        world->game().menuController()->freeResource();
        BaseComponent::purgeImageCache();
        forgetUserDataRootForTesting();
        SampleNewGameTest::TearDown();
    }

    // Runs the character's script; `places` answer its questions in turn.
    // Called once per test: the per-frame action stays with the world.
    std::vector<std::string> greet(std::vector<int> places)
    {
        const std::shared_ptr<Dialog> dialog = world->game().menuController()->dialog;
        const std::shared_ptr<ChooseMenu> chooser = world->game().menuController()->chooseMenu;
        EXPECT_TRUE(dialog && chooser);
        if (!dialog || !chooser)
            return {};
        places_ = std::move(places);
        world->everyFrame([this, dialog, chooser](int) {
            if (dialog->running)
                noteAndEndLine(*dialog);
            if (chooser->running && chooser->isOpen())
                noteAndAnswer(*chooser);
            const std::shared_ptr<BuySellMenu> shop = world->game().menuController()->buySellMenu;
            if (shop && shop->running && Element::isTopOfRunStack(shop.get()))
                noteAndBuy(*shop);
        });
        const INIReader character = INIReader::fromResource("ini\\npc\\sample.ini");
        EXPECT_EQ(character.parseError(), 0);
        const std::string script = character.getString("Init", "ScriptFile", "");
        EXPECT_EQ(ScriptLookup::runScriptForCurrentMap(world->game(), script), 0);
        EXPECT_TRUE(places_.empty()) << "every answer was asked for";
        EXPECT_FALSE(dialog->visible);
        EXPECT_FALSE(chooser->visible);
        return shown_;
    }

    void noteAndEndLine(Dialog& dialog)
    {
        std::string portrait = "none";
        if (!dialog.leftPortraitFile.empty())
            portrait = "left " + dialog.leftPortraitFile + (dialog.leftPortrait->image ? "" : " (not loaded)");
        else if (!dialog.rightPortraitFile.empty())
            portrait = "right " + dialog.rightPortraitFile + (dialog.rightPortrait->image ? "" : " (not loaded)");
        shown_.push_back(dialog.text + " | " + portrait);
        for (int press = 0; press < 8 && dialog.running; ++press)
            Element::dispatchUIAction(UIAction::Confirm);
    }

    void noteAndAnswer(ChooseMenu& chooser)
    {
        std::string question = "? " + chooser.message() + ":";
        for (std::size_t i = 0; i < chooser.options().size(); ++i)
            if (chooser.isOptionVisible(static_cast<std::int32_t>(i)))
                question += " " + std::to_string(i) + ":" + chooser.options()[i];
        shown_.push_back(question);
        const int place = places_.empty() ? 0 : places_.front();
        if (!places_.empty())
            places_.erase(places_.begin());
        for (int step = 0; step < place; ++step)
            Element::dispatchUIAction(UIAction::Down);
        Element::dispatchUIAction(UIAction::Confirm);
    }

    // Notes the shop's list, drops its first offer on the first bag cell
    // of the goods window beside it, as a drag does, and leaves.
    void noteAndBuy(BuySellMenu& shop)
    {
        shown_.push_back("shop " + shop.listName);
        const std::shared_ptr<GoodsMenu> goods = world->game().menuController()->goodsMenu;
        if (goods && !goods->items.empty()) {
            Item& cell = *goods->items.front();
            cell.droppedKind = GoodsMenu::kBuyVisitShopKind;
            cell.droppedIndex = 0;
            cell.flags |= ElementFlags::kDropped;
            goods->onEventsDone();
        }
        const GoodsSlot* herb = world->game().goodsManager()->findSlotByFile("sample-herb.ini");
        herbsAfterShop = herb ? herb->count : 0;
        moneyAfterShop = world->game().player()->Money;
        shop.running = 0;
    }

    std::int32_t herbsAfterShop = -1;  // the herbs in the bag as the player left the shop
    std::int32_t moneyAfterShop = -1;

    // A sample text with "#name" replaced by the test's player name.
    static std::string asShown(std::string text)
    {
        const std::string token = "#name";
        for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at))
            text.replace(at, token.size(), "Lin");
        return text;
    }
    // The greeting's lines before the questions.
    static std::vector<std::string> greetingLines()
    {
        const std::string elder = std::string("right ") + SampleGen::kSamplePortrait1;
        const std::string girl = std::string("left ") + SampleGen::kSamplePortrait2;
        return {
            asShown(SampleGen::kSampleGreetingTalkLines[0]) + " | " + elder,
            asShown(SampleGen::kSampleGreetingTalkLines[1]) + " | " + girl,
            asShown(SampleGen::kSampleGreetingTalkLines[2]) + " | " + elder,
            asShown(SampleGen::kSampleGreetingTalkLines[3]) + " | " + girl,
            std::string("Lin: ") + SampleGen::kSampleGreetingAnswer + " | none",
        };
    }
    static std::string herbQuestion()
    {
        return "? " + asShown(SampleGen::kSampleHerbQuestion) + ": 0:" + SampleGen::kSampleHerbYes + " 1:" +
               SampleGen::kSampleHerbNo;
    }
    static std::string reply(const char* text) { return std::string(text) + " | left " + SampleGen::kSamplePortrait1; }

    std::int32_t variable(const char* name) { return ScriptVariables::getVar(world->game(), name); }

private:
    TestSupport::TempDir userData_;
    std::vector<int> places_;
    std::vector<std::string> shown_;
};

TEST_F(SampleGreetingTest, TheShopkeeperGreetsInTheTalkDialogAndThePlayerAnswers)
{
    // A story not begun: the story question is not offered, and "nothing"
    // is the first option offered.
    std::vector<std::string> expected = greetingLines();
    expected.push_back(herbQuestion());
    expected.push_back(reply(SampleGen::kSampleHerbReply));
    // "Yes" opens the sample shop, where the player buys the herb.
    expected.push_back("shop sample-shop.ini");
    expected.push_back(std::string("? ") + SampleGen::kSampleTopicQuestion + ": 1:" + SampleGen::kSampleNoTopic);
    Player& player = *world->game().player();
    player.setMoney(1000);
    EXPECT_EQ(greet({0, 0}), expected);
    // Before the welcome gift that follows the talk.
    EXPECT_EQ(herbsAfterShop, 1) << "the herb is in the bag";
    // The herb is worth (life 40 + 2 x thew 10) x 2 = 120, sold at the
    // shop's 120 %.
    EXPECT_EQ(moneyAfterShop, 1000 - 144) << "the herb was paid for";
    EXPECT_EQ(static_cast<int>(greetingLines().size()), SampleGen::kSampleGreetingLines + 1);
    EXPECT_EQ(variable(SampleGen::kSampleHerbVariable), 0);
    EXPECT_EQ(variable(SampleGen::kSampleTopicVariable), 1);
    // The gift went into the memo under the player's name.
    EXPECT_EQ(world->game().memo()->getLines(), Memo::entryLines("Lin收到了一份见面礼。"));
    // The snapshot taken just before the gift holds the player as the shop
    // left them.
    Player before;
    std::string reason;
    const std::int32_t gift = MemoOperations::snapshotIndex(SampleGen::kSampleBeforeGiftSnapshot);
    ASSERT_TRUE(before.loadSave(gift, &reason)) << reason;
    EXPECT_EQ(before.Money, moneyAfterShop);
    EXPECT_EQ(player.Money, moneyAfterShop + SampleGen::kSampleTalkMoney);
}

TEST_F(SampleGreetingTest, TheStoryQuestionIsOfferedOnceTheNewGameSetTheStage)
{
    ScriptVariables::setVar(world->game(), SampleGen::kSampleStoryStageVariable, 1);
    std::vector<std::string> expected = greetingLines();
    expected.push_back(herbQuestion());
    expected.push_back(std::string("? ") + SampleGen::kSampleTopicQuestion + ": 0:" + SampleGen::kSampleStoryTopic +
                       " 1:" + SampleGen::kSampleNoTopic);
    expected.push_back(reply(SampleGen::kSampleStoryReply));
    // "Not today", then the story.
    EXPECT_EQ(greet({1, 0}), expected);
    EXPECT_EQ(variable(SampleGen::kSampleHerbVariable), 1);
    EXPECT_EQ(variable(SampleGen::kSampleTopicVariable), 0);
}

TEST_F(SampleNewGameTest, ThePackHoldsTheThemeAndTheUseSound)
{
    const std::string theme = findMediaFile("music\\", "sample-theme.mp3", {".mp3", ".ogg", ".wma", ".wav"});
    for (const std::string& path : {theme, findWavSoundFile("界-使用物品")}) {
        SCOPED_TRACE(path);
        FileBuffer bytes;
        std::int32_t size = 0;
        ASSERT_TRUE(File::readFileWithLimit(path, bytes, size, MediaOperations::kMaxMediaFileBytes));
        ASSERT_GT(size, 44);
        EXPECT_EQ(std::string(bytes.get(), 4), "RIFF");
        Sound* sound = Engine::getInstance().loadOneShotSoundFromMemory(bytes.get(), size);
        EXPECT_NE(sound, nullptr) << "the engine decodes it";
        Engine::getInstance().releaseSound(sound);
    }
}

}  // namespace
