/*
 * Checks the joystick and skills panels as a whole: they belong to the controller, turn a held
 * joystick into walking, running or turning, and vanish while a trap is pending, a script runs or
 * the layout is being edited. Input takes effect in pumped frames, while controller->update()
 * settles visibility, so the order of the two matters where a test uses both. A press held across
 * a rebuild, a switch or the editor must not act again until it is released, which claimedPointers
 * and ignoreHeldMouse keep track of.
 */
#include "ScriptRecorder.h"
#include "TouchWorld.h"

#include "menus/hud/map/MapThumbnailMenu.h"
#include "world/occupancy/MapOccupancyIndex.h"

#include <string>

namespace ControllerTest {
namespace {

class ControllerTouchPanelsTest : public TouchWorldTest {};

TEST_F(ControllerTouchPanelsTest, PanelsAreBuiltLaidOutAndShown)
{
    EXPECT_EQ(controller->joystickPanel->parent, controller.get());
    EXPECT_EQ(controller->skillsPanel->parent, controller.get());
    EXPECT_TRUE(controller->joystickPanel->visible);
    EXPECT_TRUE(controller->skillsPanel->visible);
    EXPECT_TRUE(controller->jumpButtonAvailable);
    EXPECT_TRUE(controller->minimapButtonAvailable);
    for (const auto& button : skills().fastButtons) {
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->visible) << "shown only with a candidate";
    }
    // Every control keeps inside the screen.
    for (std::int32_t id = 0; id < 13; ++id) {
        const Rect& built = controller->touchLayoutInput.defaultRects[static_cast<std::size_t>(id)];
        SCOPED_TRACE(id);
        EXPECT_GE(built.x, 0);
        EXPECT_LE(built.x + built.w, kScreenWidth);
    }
    EXPECT_TRUE(joystick().visible);
    EXPECT_GT(joystick().w, 0);
}

TEST_F(ControllerTouchPanelsTest, AFingerOnTheJoystickWalksNoMoreOnceThePanelsAreRebuilt)
{
    holdJoystick(0, 40);
    EXPECT_EQ(queuedKind(), 22) << "the joystick runs before the rebuild";
    player->nextAction.reset();

    manager->relayout(kScreenWidth, kScreenHeight);
    // The finger that held the old joystick is now claimed: until its release, its movement must
    // not drive the new panel, even though it lies over the new joystick.
    EXPECT_TRUE(controller->claimedPointers.contains(kFinger));
    const PointI centre = centreOf(joystick());
    fingerFrame(SDL_EVENT_FINGER_MOTION, {centre.x, centre.y + 44});
    pump();
    EXPECT_EQ(player->nextAction, nullptr) << "the finger began on the old panel";

    spy->passed.clear();
    fingerFrame(SDL_EVENT_FINGER_UP, {centre.x, centre.y + 44});
    EXPECT_FALSE(controller->claimedPointers.contains(kFinger));
    EXPECT_FALSE(spy->saw(AEventType::FingerUp)) << "the claimed release is swallowed";

    holdJoystick(0, 40);
    EXPECT_EQ(queuedKind(), 22) << "put down again, it walks";
}

TEST_F(ControllerTouchPanelsTest, AButtonHeldAcrossSwitchingTheControlsStartsNoHeldWalking)
{
    // The first round goes from shown to hidden, the second from hidden to shown. Both must let go
    // of the held press.
    for (const bool shownFirst : {true, false}) {
        SCOPED_TRACE(shownFirst ? "switched off" : "switched on");
        controller->setTouchControlsVisible(shownFirst);
        const std::shared_ptr<NPC> npc = character(NPCKind::Fighter, NPCRelation::Friend, "talk.lua", {}, 6);
        const PointI over = shownMiddle(*npc);
        press(groundPoint());
        pump();
        ASSERT_TRUE(controller->mouseWalkLatch);
        player->nextAction.reset();

        controller->setTouchControlsVisible(!shownFirst);
        EXPECT_FALSE(controller->mouseWalkLatch);
        // Dropping the latch is not enough, because the button is still physically down and later
        // frames see it held. The flag keeps it without effect until the release, which clears it.
        EXPECT_TRUE(controller->ignoreHeldMouse);
        moveMouse(over);
        pump();
        pump();
        EXPECT_EQ(player->nextAction, nullptr) << "held over a character, nothing is approached";

        release(over);
        pump();
        EXPECT_FALSE(controller->ignoreHeldMouse);
        press(groundPoint(1));
        pump();
        EXPECT_TRUE(controller->mouseWalkLatch) << "a new press walks again";
        release(groundPoint(1));
        pump();
        // Takes this round's character away, since the next round puts a new one on the same tile.
        // The index from referenceIndexOf is one above the position removeNpcAt expects.
        manager->npcManager()->removeNpcAt(manager->npcManager()->referenceIndexOf(npc) - 1);
        player->nextAction.reset();
    }
}

TEST_F(ControllerTouchPanelsTest, TheLayoutEditorHidesThePanelsAndClaimsEveryHeldPointer)
{
    fingerFrame(SDL_EVENT_FINGER_DOWN, groundPoint());
    press(groundPoint(1));
    pump();
    controller->beginTouchLayoutEditing();
    EXPECT_TRUE(controller->layoutEditing);
    EXPECT_FALSE(controller->joystickPanel->visible);
    EXPECT_FALSE(controller->skillsPanel->visible);
    EXPECT_TRUE(controller->claimedPointers.contains(kFinger));
    EXPECT_TRUE(controller->claimedPointers.contains(Element::kMousePointer));
    EXPECT_FALSE(controller->mouseWalkLatch);

    // Shown again by the visibility step, they stay hidden while editing.
    controller->setTouchControlsVisible(true);
    EXPECT_FALSE(controller->joystickPanel->visible);

    // Released while the editor ran; one release went to the editor alone.
    release(groundPoint(1));
    fingerFrame(SDL_EVENT_FINGER_UP, groundPoint());
    EXPECT_FALSE(controller->claimedPointers.contains(kFinger));
    // Puts in a claim whose release the controller does not get to see. No event will clear it, so
    // ending the editor has to empty the whole set.
    controller->claimedPointers.insert(kOtherFinger);

    controller->endTouchLayoutEditing();
    EXPECT_FALSE(controller->layoutEditing);
    EXPECT_TRUE(controller->claimedPointers.empty());
    EXPECT_TRUE(controller->joystickPanel->visible);
    EXPECT_TRUE(controller->skillsPanel->visible);
}

TEST_F(ControllerTouchPanelsTest, TheJoystickRequestsOneStepInItsDirection)
{
    struct Case {
        const char* name;
        // Pixels below the joystick's centre: 14 is enough for a walk and 40 for a run, so the
        // change from one to the other lies between them.
        int thumbY;
        bool runDisabled;
        std::int32_t kind;
    };
    const Case cases[] = {
        {"a small deflection walks", 14, false, 21},
        {"a large one runs", 40, false, 22},
        {"a large one walks where running is refused", 40, true, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->runDisabled = c.runDisabled;
        holdJoystick(0, c.thumbY);
        EXPECT_EQ(queuedKind(), c.kind);
        // Straight down is grid direction 0.
        EXPECT_EQ(queuedTile(), neighborTile(kStartTile, 0));
        fingerFrame(SDL_EVENT_FINGER_UP, centreOf(joystick()));
        player->nextAction.reset();
    }
}

TEST_F(ControllerTouchPanelsTest, TheJoystickTurnsWhereItCannotStep)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        // A kind of -1 means nothing is queued. Each case starts facing 4, so a facing of 0
        // afterwards shows that the player turned toward the joystick, and 4 that it did not.
        std::int32_t kind;     // queued afterwards
        std::int32_t facing;   // afterwards
    };
    const auto attack = std::make_shared<NextAction>();
    attack->kind = NPCActionKind::Attack;
    attack->tile = neighborTile(kStartTile, 4);
    const Case cases[] = {
        {"walls on the three candidates",
         [&] {
             // Directions form a ring of eight, so 1 and 7 are the neighbours of 0 on either side.
             // With all three walled, no slanting step around the obstacle remains.
             for (const std::int32_t direction : {0, 1, 7})
                 wallAt(neighborTile(kStartTile, direction));
         },
         -1, 0},
        {"the next step already reserved",
         [&] {
             // Records the player as standing on its tile and holding the one below as its next,
             // without any movement under way.
             world->map->occupancy().moveNpc(player.get(),
                                             NpcFootprint{kStartTile, true, neighborTile(kStartTile, 0), true});
         },
         -1, 0},
        {"a queued attack stays", [&] { player->nextAction = attack; }, NPCActionKind::Attack, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placePlayer(kStartTile);
        player->direction = 4;
        // The press itself drops what was queued; the arrangement follows it.
        const PointI centre = centreOf(joystick());
        fingerFrame(SDL_EVENT_FINGER_DOWN, centre);
        c.arrange();
        fingerFrame(SDL_EVENT_FINGER_MOTION, {centre.x, centre.y + 40});
        EXPECT_EQ(queuedKind(), c.kind);
        EXPECT_EQ(player->direction, c.facing);
        fingerFrame(SDL_EVENT_FINGER_UP, centreOf(joystick()));
        player->nextAction.reset();
        // Done after each case, walls or not, because the cases share one map. Rows come first in
        // the tile table, so y is the outer index.
        for (const std::int32_t direction : {0, 1, 7}) {
            const TileCoord tile = neighborTile(kStartTile, direction);
            world->map->mapData()->tiles[static_cast<std::size_t>(tile.y)][static_cast<std::size_t>(tile.x)].barrier =
                0;
        }
    }
}

TEST_F(ControllerTouchPanelsTest, UpdateHidesTheControllerAndFollowsJumpAndMap)
{
    // A pending trap hides the controller and lets go of the panels' touches.
    holdJoystick(0, 40);
    ScriptRequest trap;
    trap.kind = ScriptRequest::TrapScript;
    trap.trapIndex = 1;
    // Only queued, not run: a waiting trap is enough for update() to hide the controller. The flag
    // set next is there to be seen cleared.
    manager->enqueueScriptRequest(trap);
    controller->supportTargetChosen = true;
    controller->update();
    EXPECT_FALSE(controller->visible);
    EXPECT_FALSE(controller->supportTargetChosen);
    EXPECT_TRUE(joystick().isAtRest());
    EXPECT_FALSE(skills().minimapButton->visible);
    manager->scriptRequests().clear();
    fingerFrame(SDL_EVENT_FINGER_UP, centreOf(joystick()));

    controller->update();
    EXPECT_TRUE(controller->visible);
    EXPECT_TRUE(skills().minimapButton->visible);
    for (const bool canJump : {false, true}) {
        player->CanJump = canJump;
        controller->update();
        EXPECT_EQ(skills().jumpButton->visible != 0, canJump);
    }
    // Without a map window the toggle stays off; with one it follows it.
    skills().minimapButton->setState(true);
    controller->update();
    EXPECT_FALSE(skills().minimapButton->state);
    menus->mapThumbnailMenu = std::make_shared<MapThumbnailMenu>();
    for (const bool shown : {true, false}) {
        menus->mapThumbnailMenu->visible = shown ? 1 : 0;
        controller->update();
        EXPECT_EQ(skills().minimapButton->state, shown);
    }
}

TEST_F(ControllerTouchPanelsTest, ARunningScriptHidesTheControllerAndTheFastButtons)
{
    const auto ann = npcAt(0, 1, 0, NPCRelation::Friend, "Ann");
    const auto fastShown = [&] { return skills().fastButtons[0]->visible != 0; };
    pump();
    ASSERT_TRUE(fastShown());
    TestSupport::ScriptRecorder scripts(*manager);
    scripts.script("story.lua");
    holdJoystick(0, 40);
    ASSERT_FALSE(joystick().isAtRest());

    // The first frame inside the story: its event step, while the
    // controller is still shown, then its update.
    bool ran = false;
    // Called from within runNpcScript, while the script counts as running. The pumped frame must
    // already hide the fast button; the update() after it hides the whole controller and frees the
    // joystick. A failing ASSERT in here leaves just the callback, not the test.
    scripts.onRun = [&](const std::shared_ptr<NPC>&, const std::string&) {
        ran = true;
        ASSERT_TRUE(manager->isScriptRunning());
        pump();
        EXPECT_FALSE(fastShown());
        controller->supportTargetChosen = true;
        controller->update();
        EXPECT_FALSE(controller->visible);
        EXPECT_FALSE(controller->supportTargetChosen);
        EXPECT_TRUE(joystick().isAtRest());
        EXPECT_FALSE(skills().minimapButton->visible);
    };
    manager->runNpcScript(ann, "story.lua", false);
    // Without this, a callback that was not called would skip its checks and the test could still
    // pass.
    ASSERT_TRUE(ran);
    fingerFrame(SDL_EVENT_FINGER_UP, centreOf(joystick()));

    // With the script over, update() brings back the controller and the minimap button; the fast
    // button and its caption are checked after a further frame.
    controller->update();
    EXPECT_TRUE(controller->visible);
    EXPECT_TRUE(skills().minimapButton->visible);
    pump();
    EXPECT_TRUE(fastShown());
    EXPECT_EQ(skills().fastButtons[0]->caption.text, "Ann");
}

}  // namespace
}  // namespace ControllerTest
