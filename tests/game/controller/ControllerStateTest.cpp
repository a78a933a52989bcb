// The controller's gates, its input reset, held walking after a cancelled
// targeting, the super-mode child filter and its queries.
#include "ControllerWorld.h"
#include "MagicListBuilder.h"

#include "actors/actions/NPCActionKind.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "menus/dialogs/talk/Dialog.h"
#include "npc/core/NPCKinds.h"
#include "npc/records/NPCActionResource.h"
#include "script/ScriptRequest.h"

#include <functional>

namespace {

using namespace ControllerTest;

// Has no state of its own; the tests set up one condition of the world, send input and look at the
// controller's fields. Some hand events straight to onEvent, which skips the pointer handling of a
// pump, others click and pump as a player would. Where a test loops over cases, it undoes the
// condition at the end of each pass.
class ControllerStateTest : public ControllerWorldTest {};

// In each case the press must leave the queue empty and the latch off. What differs is the return
// value: false passes the press on, true swallows it.
TEST_F(ControllerStateTest, GatesKeepPressesFromTheWorld)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool taken;  // the press is taken and ignored rather than passed on
    };
    const Case cases[] = {
        {"input disabled by script", [&] { manager->global()->canInput = false; }, false},
        {"a pending trap",
         [&] {
             // A request waiting in the queue is enough to close the gate; the script does not
             // have to be running.
             ScriptRequest trap;
             trap.kind = ScriptRequest::TrapScript;
             trap.trapIndex = 1;
             manager->enqueueScriptRequest(trap);
         },
         false},
        {"an interaction menu", [&] { menus->menuOpen = true; }, false},
        {"a zoom canvas not ready", [&] { manager->worldZoomCanvas().canvasCurrent = false; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const PointI at = groundPoint();
        AEvent down{AEventType::MouseButtonDown, SDL_BUTTON_LEFT, at.x, at.y, 1, 0};
        // The event skips the element tree, so the hover is set by hand. Without it the press
        // would be refused as not being over the world, and the gate would not be tested.
        controller->hoverId = Element::kMousePointer;
        EXPECT_EQ(controller->onEvent(down), c.taken);
        EXPECT_EQ(player->nextAction, nullptr);
        EXPECT_FALSE(controller->mouseWalkLatch);
        // The resets run after every case, whichever gate it closed, so the next one meets a
        // single closed gate.
        manager->global()->canInput = true;
        manager->scriptRequests().clear();
        menus->menuOpen = false;
        draw();
    }
}

// The same key event is sent twice. A visible dialog makes the controller pass it on; with the
// dialog gone and a plain window open, the controller takes it.
TEST_F(ControllerStateTest, AWindowThatTakesKeysKeepsThemFromTheWorld)
{
    // Gives sitting a picture, so that a missing one is not the reason the player stays standing.
    player->actionResources[ActionResourceIndex::Sit].image = InteractionTest::moveSprite();
    menus->dialog = std::make_shared<Dialog>();
    menus->dialog->visible = 1;
    AEvent v{AEventType::KeyDown, SDL_SCANCODE_V, 0, 0, 0, 0};
    EXPECT_FALSE(controller->onEvent(v));
    EXPECT_FALSE(player->isSitting());
    EXPECT_EQ(player->nextAction, nullptr);

    menus->dialog.reset();
    menus->windowOpen = true;
    EXPECT_TRUE(controller->onEvent(v)) << "a window that does not take keys leaves them to the world";
}

// A claim covers one press and its release: both are taken without queuing an action, and handling
// the release removes the claim. The next click then works normally.
TEST_F(ControllerStateTest, AClaimedPointersPressAndReleaseAreTakenAndDoNothingElse)
{
    controller->claimedPointers.insert(Element::kMousePointer);
    const PointI at = groundPoint();
    EXPECT_TRUE(click(at));
    EXPECT_EQ(player->nextAction, nullptr);
    // Emptied here so the check below concerns the release and not the press before it.
    spy->passed.clear();
    release(at);
    pump();
    EXPECT_FALSE(spy->saw(AEventType::MouseButtonUp)) << "the release is taken";
    EXPECT_TRUE(controller->claimedPointers.empty());
    EXPECT_TRUE(click(at)) << "free again";
    EXPECT_NE(player->nextAction, nullptr);
}

// Cancelling in the middle of a press drops the latch and sets ignoreHeldMouse, which stops the
// held button from walking. Handling the release clears that flag, and a new press can be followed
// again.
TEST_F(ControllerStateTest, AfterACancelledTargetingTheHeldButtonWaitsForItsRelease)
{
    const PointI first = groundPoint();
    const PointI second = groundPoint(3);
    click(first);
    // What a character's own press handler does before its interaction.
    controller->cancelControllerTargeting(true);
    EXPECT_TRUE(controller->ignoreHeldMouse);
    EXPECT_FALSE(controller->mouseWalkLatch);
    // The first click had already queued a walk; it is removed so the next check sees just what
    // the move causes.
    player->nextAction.reset();
    moveMouse(second);
    pump();
    EXPECT_EQ(player->nextAction, nullptr) << "no held walking";
    release(second);
    pump();
    EXPECT_FALSE(controller->ignoreHeldMouse);
    click(second);
    moveMouse(first);
    pump();
    ASSERT_NE(player->nextAction, nullptr);
    EXPECT_EQ(player->nextAction->tile, tileAt(first)) << "held walking works again";
}

// The same reset is tried with the button held and with it up. ignoreHeldMouse is set in the first
// case, so that the old press cannot resume walking, and stays off in the second.
TEST_F(ControllerStateTest, AnInputResetDropsTheLatchPendingInteractionsAndPanelPointers)
{
    const PointI at = groundPoint();
    click(at);
    ASSERT_TRUE(controller->mouseWalkLatch);
    // An extra pointer entry that no release will remove, so an empty set afterwards is the work
    // of the reset.
    controller->hudPointers.insert(9);
    player->pendingInteraction = PendingInteraction{NextAction::kTalk, false, true, false};
    // A gamepad going away resets the input without touching the mouse.
    engine.getControllerInput().resetActionStates();
    // The pump handles the reset, which is why the direct checkInputReset call below has nothing
    // left to report.
    pump();
    EXPECT_FALSE(controller->mouseWalkLatch);
    EXPECT_TRUE(controller->hudPointers.empty());
    EXPECT_EQ(player->pendingInteraction.mode, 0);
    EXPECT_TRUE(controller->ignoreHeldMouse) << "the left button is still held";
    EXPECT_FALSE(controller->checkInputReset()) << "handled once";

    release(at);
    pump();
    // Not pumped this time, so the direct call is the one that handles the reset and returns true.
    engine.getControllerInput().resetActionStates();
    EXPECT_TRUE(controller->checkInputReset());
    EXPECT_FALSE(controller->ignoreHeldMouse);
}

// acceptsChild lets the object manager and the player through in normal play and holds both back
// in super mode, while the character and effect managers go on.
TEST_F(ControllerStateTest, UnderSuperModeOnlyTheUserAmongTheWorldGetsTime)
{
    // An unchecked cast: it relies on this world having a SuperModeEffects as its effect manager.
    auto& effects = static_cast<SuperModeEffects&>(*manager->effectManager());
    const std::shared_ptr<Element> objectElement = manager->objectManager();
    const std::shared_ptr<Element> playerElement = manager->player();
    const std::shared_ptr<Element> npcElement = manager->npcManager();
    EXPECT_TRUE(controller->acceptsChild(objectElement));
    EXPECT_TRUE(controller->acceptsChild(playerElement));

    effects.superMode = true;
    EXPECT_FALSE(controller->acceptsChild(objectElement));
    EXPECT_FALSE(controller->acceptsChild(playerElement)) << "no user: the player waits too";
    EXPECT_TRUE(controller->acceptsChild(npcElement));
    EXPECT_TRUE(controller->acceptsChild(manager->effectManager()));
}

// A hidden controller is the case that separates the two queries: input is still allowed, but
// there is no focus. The other closed cases deny both.
TEST_F(ControllerStateTest, WorldInputAndFocusFollowTheWorldsState)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool allowed;
        bool focus;
    };
    const Case cases[] = {
        {"a world at rest", [] {}, true, true},
        {"input off", [&] { manager->global()->canInput = false; }, false, false},
        {"paused", [&] { manager->setWorldPaused(true); }, false, false},
        {"a window open", [&] { menus->windowOpen = true; }, false, false},
        {"the controller hidden", [&] { controller->visible = 0; }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_EQ(GameController::isWorldInputAllowed(), c.allowed);
        EXPECT_EQ(controller->hasWorldFocus(), c.focus);
        // Undoes all four arrangements regardless of the case, so conditions do not add up.
        manager->global()->canInput = true;
        manager->setWorldPaused(false);
        menus->windowOpen = false;
        controller->visible = 1;
    }
}

// Heal on position 0 counts because of its MoveKind and SpecialKind, and strike on 1 lacks them.
// Position 2 is given no magic here, and -1 and the slot count lie just outside the bar; these
// must answer false too.
TEST_F(ControllerStateTest, SupportMagicSlotsAreSelfSpecialMagicsOnTheBar)
{
    MagicManager& magics = *manager->magicManager();
    auto heal = TestSupport::MagicListBuilder::definition("heal.ini");
    heal->levels[1].MoveKind = 13;
    heal->levels[1].SpecialKind = 1;
    auto strike = TestSupport::MagicListBuilder::definition("strike.ini");
    TestSupport::MagicListBuilder(magics).active(static_cast<std::size_t>(magics.bottomSlotToIndex(0)), heal);
    TestSupport::MagicListBuilder(magics).active(static_cast<std::size_t>(magics.bottomSlotToIndex(1)), strike);
    const std::int32_t count = magics.bottomSlotCount();

    struct Case {
        std::int32_t position;
        bool support;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{-1, false}, Case{count, false}})
        EXPECT_EQ(controller->isSupportMagicSlot(c.position), c.support) << c.position;

    // Position 0 was a support slot a moment ago, so the change comes from the controlled
    // character.
    player->controlled = character(NPCKind::Fighter, NPCRelation::Friend, "");
    EXPECT_FALSE(controller->isSupportMagicSlot(0)) << "not while controlling a character";
}

// A pending interaction is dropped only once a new action is accepted. The walk to the blocked
// tile is refused and the talk stays; the walk to open ground is queued and sets the mode to 0.
TEST_F(ControllerStateTest, ARefusedQueueKeepsPendingInteractions)
{
    const TileCoord wall{kStartTile.x + 2, kStartTile.y};
    // Tiles are indexed by row first, then column.
    world->map->mapData()->tiles[wall.y][wall.x].barrier = 0x80;
    player->pendingInteraction = PendingInteraction{NextAction::kTalk, false, true, false};
    auto walk = std::make_shared<NextAction>();
    walk->kind = NPCActionKind::Walk;
    walk->tile = wall;
    EXPECT_FALSE(controller->queuePlayerAction(walk, false));
    EXPECT_EQ(player->pendingInteraction.mode, NextAction::kTalk);

    walk->tile = tileAt(groundPoint());
    // Confirms the ground is open to the player, so a refusal below could not be blamed on the
    // tile.
    ASSERT_TRUE(world->map->isWalkableFor(walk->tile, player));
    EXPECT_TRUE(controller->queuePlayerAction(walk, false));
    EXPECT_EQ(player->pendingInteraction.mode, 0);
}

// One update with a request waiting hides the controller and drops what was being aimed: the
// chosen support target and the aim slot, which goes back to -1. The update after the queue is
// emptied shows it again.
TEST_F(ControllerStateTest, TheControllerHidesWhileAScriptWaits)
{
    controller->supportTargetChosen = true;
    controller->aimSlot = 2;
    ScriptRequest trap;
    trap.kind = ScriptRequest::TrapScript;
    trap.trapIndex = 1;
    manager->enqueueScriptRequest(trap);
    controller->update();
    EXPECT_FALSE(controller->visible);
    EXPECT_FALSE(controller->supportTargetChosen);
    EXPECT_EQ(controller->aimSlot, -1);
    manager->scriptRequests().clear();
    controller->update();
    EXPECT_TRUE(controller->visible);
}

}  // namespace
