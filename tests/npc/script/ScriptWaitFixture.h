#pragma once

// A live world run by the real element loop on the offscreen engine, for
// the script waits: the game manager is the root of the tree, characters
// are listed by the real NPC manager (so they are children in the tree and
// updated every frame), and every frame advances a fake clock by 20 ms.
// Tests schedule what a script does inside a frame with `at(frame, ...)`;
// such actions may wait again, which nests the loops as a script does.
//
// The action states stand in for the real ones: a walk or run steps one tile
// per 100 ms along the path and stands at its end or before a tile another
// character holds, a jump lands after 300 ms, a special action stands after
// 300 ms.

#include "../NpcStandIns.h"

#include "FakeClock.h"
#include "TestActionState.h"
#include "WorldFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "engine/Engine.h"
#include "npc/occupancy/TileHolding.h"
#include "ui/element/Element.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace ScriptWaitTest {

inline constexpr std::uint64_t kFrameMs = 20;
// A test loop that runs this many frames is stuck: the program is made to quit.
inline constexpr int kFrameLimit = 1500;

class StandInState : public TestSupport::TestActionState {
public:
    StandInState(NPC* owner, std::int32_t kindValue) : TestActionState(owner, kindValue) {}

    void update(std::uint64_t deltaMs) override
    {
        TestActionState::update(deltaMs);
        elapsed_ += deltaMs;
        if (NPCActionKind::isPathMoveKind(kind()))
            stepAlongPath();
        else if (NPCActionKind::isJumpKind(kind()) && elapsed_ >= 300)
            land();
        else if (kind() == NPCActionKind::Special && elapsed_ >= 300)
            npc->stand();
    }

private:
    void stepAlongPath()
    {
        while (elapsed_ >= 100) {
            elapsed_ -= 100;
            if (npc->path.empty()) {
                npc->stand();
                return;
            }
            const TileCoord next = npc->path.front();
            // A terrain-free character never waits for anyone.
            if (npc->Kind != 7 && isTileHeldByOther(next, npc)) {
                npc->path.clear();
                npc->stand();
                return;
            }
            npc->path.pop_front();
            npc->direction = directionBetweenTiles(npc->tile(), next);
            npc->placeOnTile({next, {}, {}, false}, 0);
            if (npc->path.empty()) {
                npc->stand();
                return;
            }
        }
    }

    void land()
    {
        if (!npc->path.empty())
            npc->placeOnTile({npc->path.front(), {}, {}, false}, 0);
        npc->path.clear();
        npc->stand();
    }

    std::uint64_t elapsed_ = 0;
};

// A character that is hit wherever the pointer is, counts its updates, and
// whose special action files are made in memory: "dance.asf" plays 400 ms, "still.asf" has no
// frame.
class WaitNpc : public NPC {
public:
    bool hitTest(int, int) override { return true; }
    void update() override
    {
        ++updates;
        NPC::update();
    }
    void setSpecialActionFile(const std::string& file) override
    {
        NPCActionResource& special = actionResources[ActionResourceIndex::Special];
        special.imageFile = file;
        special.image = file == "dance.asf" ? NpcTest::sprite(4, 1, 100) : NpcTest::sprite(0);
    }

    int updates = 0;
};

class ScriptWaitFixture : public testing::Test {
protected:
    ScriptWaitFixture()
        : factory_([](NPC& npc, std::int32_t kind) -> std::shared_ptr<NPCActionBase> {
              return std::make_shared<StandInState>(&npc, reportedKind(kind));
          })
    {
    }

    // One engine for the suite: starting it is slow.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(Engine::getInstance().init("script wait test", 640, 480, FullScreenMode::Windowed,
                                             FullScreenSolutionMode::FixedResolution, 0),
                  0);
    }
    static void TearDownTestSuite() { Engine::getInstance().shutdown(); }

    void SetUp() override
    {
        Element::resetGlobals();
        world.emplace();
        world->manager->resetTimeTree();
        // Nothing here looks at the screen: frames skip the draw.
        world->manager->drawable = 0;
        Element::setBeforeUpdateHook([this](Engine*) { onFrame(); });
    }

    void TearDown() override
    {
        Element::setBeforeUpdateHook({});
        world.reset();
        Element::resetGlobals();
    }

    // Fight kinds report their plain kind; every stand kind is Stand.
    static std::int32_t reportedKind(std::int32_t kind)
    {
        using NPCActionKind::FightJump;
        using NPCActionKind::FightRun;
        using NPCActionKind::FightWalk;
        if (kind == FightWalk || kind == FightRun || kind == FightJump)
            return kind - 19;
        return NPCActionKind::isStandStateKind(kind) ? NPCActionKind::Stand : kind;
    }

    // A character listed by the NPC manager on the tile, every sprite record
    // dressed with `directions` directions.
    std::shared_ptr<WaitNpc> addNpc(TileCoord tile, std::int32_t kind = 0, int directions = 8)
    {
        auto npc = std::make_shared<WaitNpc>();
        npc->Kind = kind;
        npc->Name = "walker";
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        for (std::size_t i = 0; i < ActionResourceIndex::Count; ++i)
            if (i != ActionResourceIndex::Special)
                npc->actionResources[i].image = NpcTest::sprite(2 * directions, directions);
        world->npcs->addNpc(npc, false);
        return npc;
    }

    // `action` runs in the update step of frame `frame` (counted over all
    // loops from the fixture's start; the first frame is 1).
    void at(int frame, std::function<void()> action) { scheduled_.emplace(frame, std::move(action)); }

    std::uint64_t gameTime() { return world->manager->time(); }

    void onFrame()
    {
        clock_.advance(kFrameMs);
        ++frames;
        if (frames > kFrameLimit) {
            ADD_FAILURE() << "the loop did not end";
            Element::requestQuit();
            return;
        }
        // Taken out first: the action may nest loops that run later frames.
        const auto due = scheduled_.equal_range(frames);
        std::vector<std::function<void()>> actions;
        for (auto entry = due.first; entry != due.second; ++entry)
            actions.push_back(std::move(entry->second));
        scheduled_.erase(due.first, due.second);
        for (auto& action : actions)
            action();
    }

    EngineTest::FakeClock clock_;
    TestSupport::ScopedActionFactory factory_;
    std::optional<TestSupport::GameWorld> world;
    int frames = 0;

private:
    std::multimap<int, std::function<void()>> scheduled_;
};

}  // namespace ScriptWaitTest
