// Touches on characters from the platform's events to the player: a finger
// pushed as SDL events lands on the character's sprite through the world's
// pointer dispatch and ends in the player's queued approach, a long hold on
// a character with two scripts in its right-hand script.
#include "ScriptRecorder.h"
#include "TestActionState.h"
#include "zoom/ZoomFixture.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "engine/sprites/IMPImage.h"
#include "npc/core/NPC.h"
#include "npc/update/NPCUpdateSteps.h"
#include "player/core/NextAction.h"
#include "player/core/Player.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ZoomTest;

constexpr int kSide = 16;
constexpr SDL_FingerID kFinger = 7;

// One opaque frame anchored at its bottom middle.
IMPImagePtr opaqueSprite()
{
    auto image = std::make_shared<IMPImage>();
    image->interval = 100;
    IMPFrame& frame = image->frames.emplace_back();
    frame.width = kSide;
    frame.height = kSide;
    frame.offsetX = kSide / 2;
    frame.offsetY = kSide;
    frame.pixels.assign(static_cast<std::size_t>(kSide) * kSide, 0xFF40C080u);
    return image;
}

class ShowingState : public TestSupport::TestActionState {
public:
    ShowingState(NPC* owner, IMPImagePtr image) : TestActionState(owner, 0), image_(std::move(image)) {}
    ActionFrame draw(std::int32_t& fx, std::int32_t& fy) override
    {
        return ActionFrame::atTime(image_, 0, 0, fx, fy, false);
    }

private:
    IMPImagePtr image_;
};

void pushFinger(Uint32 type, PointI window)
{
    SDL_Event event{};
    event.type = type;
    event.tfinger.timestamp = SDL_GetTicksNS();
    event.tfinger.touchID = 1;
    event.tfinger.fingerID = kFinger;
    event.tfinger.x = (static_cast<float>(window.x) + 0.5f) / static_cast<float>(kWidth);
    event.tfinger.y = (static_cast<float>(window.y) + 0.5f) / static_cast<float>(kHeight);
    event.tfinger.pressure = 1.0f;
    SDL_PushEvent(&event);
}

class TouchPathTest : public ZoomWorldTest {
protected:
    static constexpr TileCoord kPlayerTile{12, 20};

    void SetUp() override
    {
        ZoomWorldTest::SetUp();
        if (HasFatalFailure())
            return;
        Config::settings().touchMoveMode = TouchMoveMode::Walk;
        player = manager->player();
        player->moveToTile(kPlayerTile, true, false);
        recorder.emplace(*manager);
        recorder->script("talk.txt");
        recorder->script("right.txt");
        recorder->onRun = [this](const std::shared_ptr<NPC>&, const std::string& script) { scripts.push_back(script); };
    }
    void TearDown() override
    {
        recorder.reset();
        for (IMPFrame& made : sprite->frames)
            made.image.reset();
        player.reset();
        ZoomWorldTest::TearDown();
    }

    // A character on the tile next to the player, shown by the sprite and
    // listed (a child of the NPC manager, so the pointer reaches it).
    std::shared_ptr<NPC> neighbour(std::string script, std::string rightScript)
    {
        auto npc = std::make_shared<NPC>();
        const TileCoord tile = neighborTile(kPlayerTile, 0);
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npc->ScriptFile = std::move(script);
        npc->ScriptFileRight = std::move(rightScript);
        manager->npcManager()->addNpc(npc, false);
        npc->actionController->installAction(std::make_shared<ShowingState>(npc.get(), sprite), false);
        return npc;
    }

    // Draws a frame so the pointer mapping is current, and answers where
    // the window shows the middle of the character's sprite.
    PointI shownMiddle(NPC& npc)
    {
        step();
        NPCUpdateSteps::placeScreenRectangle(npc);
        const PointF window = manager->zoomCanvasToWindow(
            {static_cast<float>(npc.x + kSide / 2) + 0.5f, static_cast<float>(npc.y + kSide / 2) + 0.5f});
        return {static_cast<int>(window.x), static_cast<int>(window.y)};
    }

    // The engine reads what was pushed, then the world's event step
    // dispatches it, as one frame does.
    void pump()
    {
        ASSERT_TRUE(engine.prepareFrame());
        manager->pumpEvents();
    }

    std::shared_ptr<GameElement> queuedTarget() const
    {
        return player->nextAction ? player->nextAction->target.lock() : nullptr;
    }

    IMPImagePtr sprite = opaqueSprite();
    std::shared_ptr<Player> player;
    std::optional<TestSupport::ScriptRecorder> recorder;
    std::vector<std::string> scripts;
};

TEST_F(TouchPathTest, AFingerPressOnACharacterQueuesThePlayersApproach)
{
    const std::shared_ptr<NPC> npc = neighbour("talk.txt", "");
    const PointI at = shownMiddle(*npc);
    ASSERT_TRUE(npc->hitTest(at.x, at.y));

    pushFinger(SDL_EVENT_FINGER_DOWN, at);
    pump();
    ASSERT_NE(player->nextAction, nullptr);
    EXPECT_EQ(queuedTarget(), npc);
    EXPECT_EQ(player->nextAction->tile, npc->tile());
    EXPECT_EQ(player->nextAction->interactionMode, NextAction::kTalk);
    EXPECT_FALSE(player->nextAction->rightButton);
    EXPECT_EQ(player->nextAction->kind, NPCActionKind::Walk) << "the touch move setting";
    pushFinger(SDL_EVENT_FINGER_UP, at);
    pump();
    EXPECT_TRUE(scripts.empty()) << "a release on a one-script character does nothing more";
}

TEST_F(TouchPathTest, ALongHoldOnATwoScriptCharacterRunsItsRightScript)
{
    const std::shared_ptr<NPC> npc = neighbour("talk.txt", "right.txt");
    const PointI at = shownMiddle(*npc);
    ASSERT_TRUE(npc->hitTest(at.x, at.y));

    pushFinger(SDL_EVENT_FINGER_DOWN, at);
    pump();
    EXPECT_EQ(player->nextAction, nullptr) << "the release decides";
    npc->setTime(npc->time() + 700);
    pushFinger(SDL_EVENT_FINGER_UP, at);
    pump();
    ASSERT_NE(player->nextAction, nullptr);
    EXPECT_EQ(queuedTarget(), npc);
    EXPECT_TRUE(player->nextAction->rightButton);

    // The player takes the action up; standing next to the character it
    // talks at once.
    player->performNextAction(std::exchange(player->nextAction, nullptr));
    EXPECT_TRUE(player->tryInteractWithTarget());
    EXPECT_EQ(scripts, std::vector<std::string>{"right.txt"});
}

}  // namespace
