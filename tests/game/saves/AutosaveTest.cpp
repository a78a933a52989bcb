// The automatic save, frame by frame in the game's own loop on the
// offscreen engine: when its clock counts, when it waits for the world to be
// fit to save, and what the player is told afterwards.
#include "SaveCommitFixture.h"

#include "FakeClock.h"

#include "engine/input/AEvent.h"
#include "game/GameManager.h"
#include "player/core/Player.h"
#include "ui/element/ElementState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace SaveTest;

// The game manager with the frame time under the test's control and the
// messages it shows recorded.
class RecordingGameManager : public GameManager {
public:
    using GameManager::GameManager;
    // The world as the test built it: no new game or save is started.
    bool start() override { return true; }
    std::uint64_t frameDelta() override { return delta; }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    std::uint64_t delta = 0;
    std::vector<std::string> messages;
};

// One frame: the wall-clock time since the last, the frame time, and
// whether the world is fit to save.
struct Frame {
    std::uint64_t wallMs;
    std::uint64_t deltaMs;
    bool ready;
};

// The autosave clock after a frame.
struct After {
    std::uint64_t elapsedMs;
    std::uint64_t readyMs;
    bool pending;
    bool operator==(const After&) const = default;
};

std::ostream& operator<<(std::ostream& out, const After& after)
{
    return out << "{" << after.elapsedMs << ", " << after.readyMs << ", " << after.pending << "}";
}

class AutosaveTest : public SaveCommitTest {
protected:
    void SetUp() override
    {
        SaveCommitTest::SetUp();
        manager.reset();
        world = std::make_unique<TestSupport::GameWorld>(8, 8, TestSupport::GameWorld::AdjustFactories{},
                                                         [](GameManager::ChildFactories factories) {
                                                             return std::make_shared<RecordingGameManager>(
                                                                 static_cast<ScriptLibraryProfile>(0), nullptr,
                                                                 std::move(factories));
                                                         });
        manager = world->manager;
        recording = static_cast<RecordingGameManager*>(manager.get());
        manager->global()->mapName = "town.map";
        manager->global()->automaticSave = true;
        Config::settings().automaticSave = true;
        manager->player()->Life = 1000;
        ASSERT_TRUE(manager->variableList()->load());
        ASSERT_TRUE(manager->traps()->loadFromSaveFolder());
        manager->resetAutosaveClock();
    }
    void TearDown() override
    {
        Element::setFrameBeginHook({});
        engine.clearQuitRequest();
        recording = nullptr;
        SaveCommitTest::TearDown();
    }

    // Runs the game's loop for the frames; the clock after each.
    std::vector<After> play(const std::vector<Frame>& frames)
    {
        std::vector<After> after;
        std::size_t next = 0;
        bool ended = false;
        Element::setFrameBeginHook([&](Engine*) {
            // The engine begins one more frame after the loop ended.
            if (ended)
                return;
            GameManager::AutosaveClock& autosave = manager->autosaveClock();
            if (manager->exclusiveLoadingActive().load()) {
                // Inside the save's loading screen.
                clockDuringSave.push_back({autosave.elapsedMs, autosave.readyMs, autosave.pending});
                referenceDuringSave = autosave.referenceTick;
                if (duringSave)
                    duringSave();
                return;
            }
            if (next > 0)
                after.push_back({autosave.elapsedMs, autosave.readyMs, autosave.pending});
            if (next == frames.size()) {
                ended = true;
                manager->exitLoop(0);
                return;
            }
            const Frame& frame = frames[next++];
            clock.advance(frame.wallMs);
            recording->delta = frame.deltaMs;
            manager->global()->canInput = frame.ready;
        });
        manager->run();
        Element::setFrameBeginHook({});
        return after;
    }

    EngineTest::FakeClock clock;
    RecordingGameManager* recording = nullptr;
    std::vector<After> clockDuringSave;
    std::uint64_t referenceDuringSave = 0;
    std::function<void()> duringSave;
};

TEST_F(AutosaveTest, WithoutTheSettingOrAnAutosaveSlotTheClockRestartsEachFrame)
{
    for (const bool setting : {false, true}) {
        Config::settings().automaticSave = setting;
        manager->global()->automaticSave = !setting;
        manager->autosaveClock().pending = true;
        const auto after = play({{200000, 20, true}, {200000, 2000, true}});
        EXPECT_EQ(after, (std::vector<After>{{0, 0, false}, {0, 0, false}})) << setting;
        EXPECT_EQ(manager->autosaveClock().referenceTick, clock.now());
    }
    EXPECT_TRUE(recording->messages.empty());
    EXPECT_FALSE(saveExists("rpg_auto/game.ini"));
}

TEST_F(AutosaveTest, AfterTheIntervalItWaitsForMoreThan999MsOfReadinessThenSaves)
{
    const auto after = play({
        {299000, 20, true},   // not due yet
        {2000, 500, true},    // due: the readiness starts counting
        {20, 500, false},     // a break restarts the wait
        {20, 500, true},
        {20, 499, true},      // 999 ms is not yet more than 999
        {20, 1, true},        // saves
        {20, 20, true},
    });
    EXPECT_EQ(after, (std::vector<After>{{299000, 0, false},
                                         {300000, 500, true},
                                         {300000, 0, true},
                                         {300000, 500, true},
                                         {300000, 999, true},
                                         {0, 0, false},
                                         {20, 0, false}}));
    ASSERT_FALSE(clockDuringSave.empty()) << "the save showed its loading screen";
    EXPECT_EQ(clockDuringSave.front(), (After{0, 0, false})) << "the clock restarts before the save";
    EXPECT_TRUE(saveExists("rpg_auto/game.ini"));
    EXPECT_TRUE(saveExists("shot/rpg_auto.png"));
    EXPECT_EQ(recording->messages, std::vector<std::string>{"自动存档完成"});
}

TEST_F(AutosaveTest, AMapLoadsMarkSavesBeforeTheInterval)
{
    manager->autosaveClock().pending = true;
    const auto after = play({{20, 600, true}, {20, 600, true}});
    EXPECT_EQ(after, (std::vector<After>{{20, 600, true}, {0, 0, false}}));
    EXPECT_TRUE(saveExists("rpg_auto/game.ini"));
    EXPECT_EQ(recording->messages, std::vector<std::string>{"自动存档完成"});
}

TEST_F(AutosaveTest, AFailureIsToldOnceAndNotRetriedUnlessTheGameIsQuitting)
{
    // A current map the save cannot find.
    manager->global()->mapName = "gone.map";
    manager->autosaveClock().pending = true;
    const auto after = play({{20, 1000, true}, {20, 1000, true}});
    EXPECT_EQ(after, (std::vector<After>{{0, 0, false}, {20, 0, false}}));
    EXPECT_EQ(recording->messages, std::vector<std::string>{"自动存档失败，请检查可用空间并手动存档"});
    EXPECT_FALSE(saveExists("shot/rpg_auto.png"));

}

TEST_F(AutosaveTest, AQuitDuringTheSaveShowsNothing)
{
    manager->autosaveClock().pending = true;
    bool pushed = false;
    duringSave = [&] {
        if (!pushed)
            engine.pushEvent([] {
                AEvent quit;
                quit.type = AEventType::Quit;
                return quit;
            }());
        pushed = true;
    };
    play({{20, 1000, true}, {20, 20, true}});
    EXPECT_TRUE(pushed) << testing::PrintToString(recording->messages);
    EXPECT_TRUE(engine.isQuitRequested());
    EXPECT_TRUE(recording->messages.empty());
    EXPECT_FALSE(saveExists("shot/rpg_auto.png"));
}

TEST_F(AutosaveTest, ASaveRefusedWithAReasonNamesIt)
{
    // A current save too large to load back keeps the slot and says why.
    writeSave("game/huge.bin", std::string(16 * 1024 * 1024 + 1, 'x'));
    manager->autosaveClock().pending = true;
    play({{20, 1000, true}});
    EXPECT_EQ(recording->messages, std::vector<std::string>{"自动存档失败：存档超出读档上限，原档位已保留"});
    EXPECT_FALSE(saveExists("rpg_auto/game.ini"));
}

}  // namespace
