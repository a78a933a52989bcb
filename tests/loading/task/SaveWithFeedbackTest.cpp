// A save behind the loading screen, on the real runner and the offscreen
// engine over a temporary pack and save root.
#include "LoadingScreenFixture.h"
#include "SavedRouting.h"
#include "TempDir.h"

#include "engine/core/TickSource.h"
#include "game/GameManager.h"
#include "loading/WorldLoading.h"
#include "loading/task/ExclusiveTaskSteps.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "world/global/Global.h"
#include "world/state/Traps.h"
#include "world/state/VariableList.h"

#include <atomic>
#include <filesystem>
#include <string>

namespace LoadingTest {
namespace {

// A part of the world that paints a block of colour.
class PaintedBlock : public Element {
public:
    // Covers x 40 to 139 and y 30 to 89, so the pixel at 50, 40 that the test reads lies inside
    // it.
    void draw() override { engine->fillRect(40, 30, 100, 60, 0x20, 0xC0, 0x60, 255); }
};

// The clock below adds 4 and returns the new value: set to 100, it reads 104, then 108. Time
// passes only through reads, so work that never looks at the clock takes no time.
std::atomic<std::uint64_t> steppingNow{0};
// A clock that moves 4 ms every time it is read.
std::uint64_t steppingTicks() { return steppingNow.fetch_add(4) + 4; }

class SaveWithFeedbackTest : public LoadingScreenTest {
protected:
    void SetUp() override
    {
        // The routing must be noted before the roots below are changed, or TearDown would put the
        // temporary ones back.
        saved_ = SavedRouting();
        std::filesystem::create_directories(dir.path() / "assets/pack");
        File::setCollectionRoot((dir.path() / "assets").string() + "/");
        File::setActivePackRoot((dir.path() / "assets/pack").string() + "/");
        File::setSaveNamespace("test");
        forgetUserDataRootForTesting();
        LoadingScreenTest::SetUp();
        // A started game's current save: its map, variables and traps.
        dir.writeFile("assets/pack/map/town.map", "map");
        // Names the map file written just above, so the save refers to a map that exists in the
        // pack.
        game().global()->mapName = "town.map";
        ASSERT_TRUE(game().variableList()->load());
        ASSERT_TRUE(game().traps()->loadFromSaveFolder());
    }
    void TearDown() override
    {
        // The world is torn down while the temporary roots still hold, and only then is the old
        // routing restored.
        LoadingScreenTest::TearDown();
        saved_.restore();
        forgetUserDataRootForTesting();
    }

    GameManager& game() { return world->game(); }
    WorldLoading& loading() { return game().worldLoading(); }
    std::filesystem::path save(const std::string& relative) const { return dir.path() / "save/test" / relative; }

    // Frames begun during a save, with a clock that moves as it is read.
    std::uint64_t framesDuringSave(std::int32_t slot)
    {
        // Starting from the engine's present time keeps the clock from jumping when the source is
        // swapped.
        steppingNow = engine.getTicks();
        const TickFunction previous = setTickSource(&steppingTicks);
        const std::uint64_t before = engine.frameSerial();
        const bool saved = loading().saveGameWithFeedback(slot);
        const std::uint64_t frames = engine.frameSerial() - before;
        // The old source is put back before the result is checked, so a failed save does not leave
        // the stepping clock behind.
        setTickSource(previous);
        EXPECT_TRUE(saved) << slot;
        return frames;
    }

    TestSupport::TempDir dir;

private:
    SavedRouting saved_;
};

TEST_F(SaveWithFeedbackTest, SavesTheSlotBehindTheTitleOverTheWorldsPicture)
{
    engine.setFontFile((TestSupport::sampleAssetsRoot() / "engine/font/font.ttf").string());
    game().drawable = 1;
    auto painted = std::make_shared<PaintedBlock>();
    game().addChild(painted);
    world->clock().advance(50);

    // The old text shows that a successful save clears the reason and does not just leave it
    // alone.
    std::string reason = "stale";
    EXPECT_TRUE(loading().saveGameWithFeedback(3, &reason));
    EXPECT_EQ(reason, "");
    EXPECT_TRUE(std::filesystem::exists(save("rpg3/game.ini")));
    EXPECT_EQ(shownAt(50, 40), 0x20C060u) << "the world's picture is the background";
    EXPECT_FALSE(game().exclusiveLoadingActive().load());
    game().removeChild(painted);
}

TEST_F(SaveWithFeedbackTest, TheSlotCopyKeepsTheLoadingScreenAlive)
{
    for (int i = 0; i < 300; ++i)
        dir.writeFile("save/test/game/file" + std::to_string(i) + ".txt", "x");
    // Slot 0 gives the frames of a save without the slot copy, as the base to compare with. Both
    // runs use the stepping clock, so machine speed hardly matters.
    const std::uint64_t publishOnly = framesDuringSave(0);
    const std::uint64_t withCopy = framesDuringSave(3);
    EXPECT_TRUE(std::filesystem::exists(save("rpg3/file299.txt")));
    // One frame more could be chance, so the copy has to bring at least two.
    EXPECT_GT(withCopy, publishOnly + 1) << "frames while the 300 files were copied";
}

TEST_F(SaveWithFeedbackTest, AFailedSaveGivesItsReasonOrTheGeneralText)
{
    std::string reason = "stale";
    EXPECT_FALSE(loading().saveGameWithFeedback(10, &reason)) << "a slot the save refuses";
    // The reason is empty here just as after a success, so a caller must go by the returned value
    // and supply the general text itself.
    EXPECT_EQ(reason, "");
    const auto general = LoadingSteps::kSaveFailed;
    EXPECT_STREQ(general, "存档失败");

    // Too large to load back: the slot is kept and the save says why.
    dir.writeFile("save/test/game/huge.bin", std::string(16 * 1024 * 1024 + 1, 'x'));
    // The file is 16777217 bytes, one more than 16 MiB, so the save is refused by the smallest
    // possible excess.
    EXPECT_FALSE(loading().saveGameWithFeedback(4, &reason));
    EXPECT_EQ(reason, "存档失败：存档超出读档上限，原档位已保留");
    // Slot 4 had never been saved, so the refused save must not leave a new folder for it.
    EXPECT_FALSE(std::filesystem::exists(save("rpg4")));
}

TEST_F(SaveWithFeedbackTest, NothingIsSavedWhileAnotherLoadingRuns)
{
    // Set by hand to stand for a running task. The save is refused before it writes anything,
    // neither the current save nor the slot.
    game().exclusiveLoadingActive() = true;
    EXPECT_FALSE(loading().saveGameWithFeedback(2));
    EXPECT_FALSE(std::filesystem::exists(save("game/game.ini")));
    EXPECT_FALSE(std::filesystem::exists(save("rpg2")));
    game().exclusiveLoadingActive() = false;
}

}  // namespace
}  // namespace LoadingTest
