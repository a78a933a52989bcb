// The save steps and the steps around every exclusive loading task: the
// save's two halves, when the loop may take a finished result, and the end
// of a task.
#include "api/loading/LoadStepsFixture.h"

#include "engine/Engine.h"
#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "script/api/loading/task/ExclusiveTaskSteps.h"
#include "world/state/Traps.h"
#include "world/state/VariableList.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <stdexcept>

namespace LoadStepsTest {
namespace {

using GameLoading::LoadingTaskCode::Completed;
using GameLoading::LoadingTaskCode::Failed;

// An element of the world whose pointer reset fails.
class BrokenPointerElement : public Element {
public:
    // The finish test looks for this exact text in the log, which shows that the exception was
    // caught and reported.
    void onPointersReset() override { throw std::runtime_error("pointer state lost"); }
};

// Drives the save and finish steps directly, without a whole loading run. The tests change state
// that outlives them, the engine's multithread mode and its background state, so the fixture puts
// both back after each test.
class ExclusiveTaskStepsTest : public LoadStepsTest {
protected:
    void TearDown() override
    {
        // Both settings belong to the one engine that all tests share. They are reset before the
        // base teardown, so that it and the next test run in single-thread mode and in the
        // foreground.
        Engine::setMultiThreadMode(false);
        setBackground(false);
        LoadStepsTest::TearDown();
    }
    // The platform's switch to or from the background, applied by a pump.
    static void setBackground(bool background)
    {
        SDL_Event event{};
        event.type = background ? SDL_EVENT_DID_ENTER_BACKGROUND : SDL_EVENT_DID_ENTER_FOREGROUND;
        // SDL copies the event into its queue, so the local may go out of scope; pumping at once
        // makes the new state visible to the caller's next line.
        SDL_PushEvent(&event);
        Engine::getInstance().pumpEvents();
    }
};

TEST_F(ExclusiveTaskStepsTest, ASavePreparesNothingOffTheMainThread)
{
    // An empty argument is enough: the preparation reports completion with no message and no
    // exception, which leaves the saving itself to the commit step.
    const auto result = ScriptLoading::prepareSaveTask({});
    EXPECT_EQ(result.code, Completed);
    EXPECT_EQ(result.message, "");
    EXPECT_FALSE(result.exception);
}

TEST_F(ExclusiveTaskStepsTest, TheSaveCommitIsTheGameManagersSave)
{
    // A started game's current save: its map, variables and traps.
    dir.writeFile("assets/pack/map/town.map", "map");
    state().mapName = "town.map";
    ASSERT_TRUE(game().variableList()->load());
    ASSERT_TRUE(game().traps()->loadFromSaveFolder());

    // The empty callback counts as no objection, so the commit goes ahead and the save lands on
    // disk.
    const auto saved = ScriptLoading::commitSaveStep(game(), 0, {});
    EXPECT_EQ(saved.code, Completed) << saved.message;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "save/test/game/game.ini"));

    // A slot the save refuses, and a check that stops it.
    for (const auto& [slot, answer] : {std::pair{10, true}, std::pair{1, false}}) {
        // Each pair fails for one reason only: slot 10 is refused although the check agrees, and
        // slot 1 is stopped by the check's false. Both give the same code and text. The init
        // capture copies the answer, since a structured binding could not portably be captured by
        // name in older standards.
        const auto failed = ScriptLoading::commitSaveStep(game(), slot, [answer = answer] { return answer; });
        EXPECT_EQ(failed.code, Failed) << slot;
        EXPECT_EQ(failed.message, "存档失败") << slot;
        EXPECT_FALSE(failed.exception) << slot;
    }
}

TEST_F(ExclusiveTaskStepsTest, AFinishedResultIsTakenInTheForegroundOrOnceAQuitArrived)
{
    // The closed latch keeps the worker from finishing during the checks, so the answers depend on
    // the background state and the termination request alone. The shared pointer is captured by
    // value and keeps the latch alive for the worker.
    auto gate = std::make_shared<std::latch>(1);
    GameLoading::ExclusiveLoadingRunner runner([gate](const GameLoading::LoadingCancellationToken&) {
        gate->wait();
        return GameLoading::LoadingTaskResult::success();
    });
    Engine& engine = Engine::getInstance();
    EXPECT_TRUE(ScriptLoading::isLoadingResultReady(engine, runner));
    setBackground(true);
    EXPECT_FALSE(ScriptLoading::isLoadingResultReady(engine, runner));
    // A request to terminate outweighs the background state: the same call that was just refused
    // is now granted, though the engine has not returned to the foreground.
    runner.requestTermination();
    EXPECT_TRUE(ScriptLoading::isLoadingResultReady(engine, runner));
    setBackground(false);
    // The gate must open before the wait. A termination request does not wake a thread blocked on
    // a latch, so the other order would hang.
    gate->count_down();
    runner.waitForWorker();
}

TEST_F(ExclusiveTaskStepsTest, TheFinishClearsTheFlagLeavesMultithreadModeAndReleasesInput)
{
    Engine& engine = Engine::getInstance();
    for (const bool broken : {false, true}) {
        // The element is made in both rounds but joins the world only in the broken one, so the
        // first round shows the ordinary finish and the second the throwing one.
        auto element = std::make_shared<BrokenPointerElement>();
        if (broken)
            game().addChild(element);
        game().exclusiveLoadingActive() = true;
        Engine::setMultiThreadMode(true);
        game().hoverId = 0;
        // The serial is read just before the finish, so the comparison with resets + 1 demands
        // exactly one input reset.
        const std::uint64_t resets = engine.getControllerInput().getResetSerial();
        const std::string log = capturedLog([&] { ScriptLoading::finishExclusiveLoading(&game()); });
        // The flag and the thread mode are checked in both rounds: a world that throws while
        // letting go of its pointer must not leave the game stuck in the loading state.
        EXPECT_FALSE(game().exclusiveLoadingActive().load()) << broken;
        EXPECT_FALSE(Engine::isMultiThreadMode()) << broken;
        if (broken) {
            EXPECT_NE(log.find("ScriptAPI: finishing the exclusive loading failed: pointer state lost"),
                      std::string::npos)
                << log;
            // Taken out again so that its throwing reset cannot disturb the teardown.
            game().removeChild(element);
        } else {
            EXPECT_EQ(game().hoverId, Element::kNoPointer) << "the world's pointer was let go";
            EXPECT_EQ(engine.getControllerInput().getResetSerial(), resets + 1) << "the held actions were released";
            EXPECT_EQ(log, "");
        }
    }
    // Without a world the engine still leaves multithread mode.
    Engine::setMultiThreadMode(true);
    ScriptLoading::finishExclusiveLoading(nullptr);
    EXPECT_FALSE(Engine::isMultiThreadMode());
}

}  // namespace
}  // namespace LoadStepsTest
