// The scope guards of the loads: each puts its state back when the scope
// ends, also when the guarded code throws.
#include "LoadStepsFixture.h"

#include "engine/Engine.h"
#include "loading/commit/LoadGuards.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace LoadStepsTest {
namespace {

// Runs `body` and swallows the test's own exception.
void runThrowing(bool throws, const std::function<void()>& body)
{
    // Only std::runtime_error is swallowed, so any other exception still fails the test.
    try {
        body();
        if (throws)
            throw std::runtime_error("load failed");
    } catch (const std::runtime_error&) {
    }
}

using LoadGuardsTest = LoadStepsTest;

TEST_F(LoadGuardsTest, TheMapNameComesBackUnlessTheLoadCompleted)
{
    struct GuardRow {
        const char* label;
        bool completed;
        bool throws;
        const char* name;
    };
    // In the first row the name is "town" when the guard is made, becomes "cave" and is never
    // marked completed, so "town" returns. In the third row the mark lets "cave" stay.
    const GuardRow rows[] = {
        {"a failed load", false, false, "town"},
        {"a load that threw", false, true, "town"},
        {"a good load", true, false, "cave"},
        {"a good load whose later step threw", true, true, "cave"},
    };
    for (const GuardRow& row : rows) {
        // Reset for each row, because a completed row leaves "cave" behind.
        state().mapName = "town";
        runThrowing(row.throws, [&] {
            // Has to exist before the name changes: the name it finds now is the one it puts back.
            LoadingSteps::MapNameRestoreGuard guard(&game());
            state().mapName = "cave";
            if (row.completed)
                guard.markCompleted();
        });
        EXPECT_EQ(state().mapName, row.name) << row.label;
        EXPECT_EQ(game().currentMapName(), row.name) << row.label << ": the current map name is the same value";
    }
    // Without a world there is nothing to put back.
    { LoadingSteps::MapNameRestoreGuard guard(nullptr); }
}

TEST_F(LoadGuardsTest, TheWorldsClockRunsAgainWhenTheLoadIsLeft)
{
    for (const bool throws : {false, true}) {
        runThrowing(throws, [&] {
            LoadingSteps::ElementTimeResumeGuard guard(&game());
            // The test pauses the clock itself; the guard's part is only to let it run again when
            // its scope ends.
            game().pauseTime(true);
            EXPECT_TRUE(game().isTimePaused());
        });
        EXPECT_FALSE(game().isTimePaused()) << throws;
    }
    { LoadingSteps::ElementTimeResumeGuard guard(nullptr); }
}

TEST_F(LoadGuardsTest, ThePreviousRenderTargetComesBack)
{
    Engine& engine = Engine::getInstance();
    // The frame must be open before the target is read, since this target is the one expected
    // back.
    ASSERT_TRUE(engine.prepareFrame());
    SDL_Texture* screen = engine.getRenderTarget();
    for (const bool throws : {false, true}) {
        bool restored = false;
        runThrowing(throws, [&] {
            const Image image = engine.createRenderTargetImage(-1, -1);
            ASSERT_TRUE(image);
            ASSERT_TRUE(engine.setRenderTarget(image));
            // Declared after the image, so it is destroyed first and switches the target back
            // while the image still exists. It is told the previous target, because the switch has
            // already happened.
            LoadingSteps::RenderTargetRestoreGuard guard(engine, screen, image);
            EXPECT_EQ(engine.getRenderTarget(), image.get());
            // Only the first round restores by hand. In the second the guard's destructor has to
            // do it alone, so `restored` stays false there.
            if (!throws) {
                restored = guard.restore();
                EXPECT_TRUE(guard.restored());
                EXPECT_TRUE(guard.restore()) << "a second restore does nothing more";
            }
        });
        EXPECT_EQ(engine.getRenderTarget(), screen) << throws;
        EXPECT_EQ(restored, !throws);
    }
    engine.presentFrame();
}

}  // namespace
}  // namespace LoadStepsTest
