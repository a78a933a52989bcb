#pragma once

// The Lua test world for the steal window: a temporary pack with the sample
// choice menu's files, a few goods and the map's success and failure
// scripts, a save folder for the character list, and a menu controller
// whose only window is the real choice menu (or none at all) and which
// keeps the message box texts. A per-frame action answers each question of
// the choice menu with a digit key, as a player would.

#include "ScriptPackFixture.h"
#include "SampleChooseMenu.h"

#include "engine/Engine.h"
#include "engine/input/AEvent.h"
#include "game/GameManager.h"
#include "menus/control/MenuController.h"
#include "menus/dialogs/choose/ChooseMenu.h"
#include "npc/core/NPC.h"
#include "platform/routing/UserDataRoot.h"
#include "player/inventory/GoodsManager.h"
#include "world/global/Global.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace StealWindowTest {

inline constexpr const char* kMapName = "steal_map";
inline constexpr const char* kSuccessScript = "won.lua";
inline constexpr const char* kFailureScript = "lost.lua";
inline constexpr const char* kNothingToSteal = "没有东西可偷！";
inline constexpr const char* kTooClumsy = "偷窃能力不足！";
inline constexpr const char* kBagFull = "物品栏位置已满！";
inline constexpr const char* kLeave = "离开";

// Menus whose only window is the choice menu (or none); the message box
// texts are kept instead of shown.
class StealMenus : public MenuController {
public:
    explicit StealMenus(bool withChooseMenu) : MenuController(windows(withChooseMenu)) {}
    void showMessageBox(const std::string& text, std::int32_t) override { messages.push_back(text); }
    bool said(const std::string& text) const
    {
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    }

    std::vector<std::string> messages;

private:
    static WindowFactories windows(bool withChooseMenu)
    {
        WindowFactories factories;
        if (withChooseMenu)
            factories.chooseMenu = WindowFactories::defaults().chooseMenu;
        return factories;
    }
};

// A question as the menu showed it.
struct Question {
    std::string message;
    std::vector<std::string> options;
    bool operator==(const Question&) const = default;
};

// Answers the open question of the choice menu from a frame of its loop:
// notes it, then presses the digit of the next queued answer (option index
// from 0, on the first page). With no answer queued the loop is ended from
// outside, as a quit would, so the question ends unanswered. The frame that
// takes the answer ends the loop, so no frame sees the question closed:
// call startRun() before each run that asks.
class ChoiceAnswerer {
public:
    void startRun() { answering_ = false; }

    void onFrame(ChooseMenu* menu)
    {
        if (!menu || !menu->running || !menu->isOpen()) {
            answering_ = false;
            return;
        }
        if (answering_)
            return;
        answering_ = true;
        questions.push_back({menu->message(), menu->options()});
        if (answers.empty()) {
            menu->running = 0;
            return;
        }
        AEvent key;
        key.type = AEventType::KeyDown;
        key.id = SDL_SCANCODE_1 + static_cast<std::uint64_t>(answers.front());
        answers.pop_front();
        Engine::getInstance().pushEvent(key);
    }

    std::deque<int> answers;
    std::vector<Question> questions;

private:
    bool answering_ = false;
};

class StealWindowCommandTest : public ScriptTest::ScriptPackTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options = ScriptTest::ScriptPackTest::worldOptions();
        options.adjust = [base = options.adjust, choose = withChooseMenu()](GameManager::ChildFactories& factories) {
            if (base)
                base(factories);
            factories.menuController = [choose] { return std::make_shared<StealMenus>(choose); };
        };
        return options;
    }
    // False: menus without the choice menu.
    virtual bool withChooseMenu() const { return true; }

    void SetUp() override
    {
        ScriptTest::ScriptPackTest::SetUp();
        // The character list is saved into "save/test/" of the temporary folder.
        File::setCollectionRoot((temp().path() / "assets").string() + "/");
        File::setSaveNamespace("test");
        for (const SampleGen::SampleFile& file : SampleGen::sampleChooseMenuFiles())
            writePackFile(file.path, std::string(file.bytes.begin(), file.bytes.end()));
        writePackFile("ini/goods/herb.ini", "[Init]\r\nName=Herb\r\nKind=0\r\n");
        writePackFile("ini/goods/blade.ini", "[Init]\r\nName=Blade\r\nKind=0\r\n");
        writePackFile("ini/goods/nameless.ini", "[Init]\r\nKind=0\r\n");
        // Each script counts its runs in a global of the script host.
        const std::string folder = std::string("script/map/") + kMapName + "/";
        writePackFile(folder + kSuccessScript, "won = (won or 0) + 1\r\n");
        writePackFile(folder + kFailureScript, "lost = (lost or 0) + 1\r\n");
        // A script that a failure script "0" must not reach.
        writePackFile(folder + "0", "lost = 100\r\n");
        game().global()->mapName = kMapName;
        inventory().resizeSlots();
        ASSERT_TRUE(game().initMenus());
        owner = world->world.addNamedNpc("Magpie", 0, 0, {3, 3});
        world->everyFrame([this](int) { answerer.onFrame(chooser()); });
    }
    void TearDown() override
    {
        game().menuController()->freeResource();
        File::setCollectionRoot("");
        File::setSaveNamespace("");
        forgetUserDataRootForTesting();
        ScriptTest::ScriptPackTest::TearDown();
    }

    GameManager& game() { return world->game(); }
    StealMenus& menus() { return static_cast<StealMenus&>(*game().menuController()); }
    ChooseMenu* chooser() { return game().menuController() ? game().menuController()->chooseMenu.get() : nullptr; }
    GoodsManager& inventory() { return *game().goodsManager(); }

    // Pieces of the goods in the inventory.
    std::int32_t carried(const std::string& file)
    {
        const GoodsSlot* slot = inventory().findSlotByFile(file);
        return slot ? slot->count : 0;
    }
    // Runs of the success and the failure script.
    std::pair<std::int64_t, std::int64_t> scriptRuns()
    {
        return {world->globalInteger("won").value_or(0), world->globalInteger("lost").value_or(0)};
    }
    // Forgets the messages, the questions and the script runs.
    void forget()
    {
        menus().messages.clear();
        answerer.questions.clear();
        answerer.answers.clear();
        run("won = nil lost = nil");
    }

    // Runs the chunk, which must succeed, answering with `answers`.
    TestSupport::ScriptRun run(const std::string& chunk, std::deque<int> answers = {})
    {
        answerer.answers = std::move(answers);
        answerer.startRun();
        TestSupport::ScriptRun outcome = world->run(chunk);
        EXPECT_EQ(outcome.status, 0) << chunk << "\n" << outcome.log;
        EXPECT_TRUE(answerer.answers.empty()) << "answers left over: " << chunk;
        return outcome;
    }
    // ShowStealWin on Magpie with both scripts.
    TestSupport::ScriptRun steal(std::deque<int> answers)
    {
        return run(std::string("showstealwin(\"Magpie\", \"") + kSuccessScript + "\", \"" + kFailureScript + "\")",
                   std::move(answers));
    }

    std::shared_ptr<NPC> owner;
    ChoiceAnswerer answerer;
};

}  // namespace StealWindowTest
