// Mouse clicks and finger taps on the world, pushed as SDL events: what the
// player gets queued and whether the controller took the press.
#include "ControllerWorld.h"
#include "MagicListBuilder.h"

#include "actors/actions/NPCActionKind.h"
#include "game/controller/touch/JoystickPanel.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPCKinds.h"

namespace {

using namespace ControllerTest;

// Adds nothing to its base; the tests share the base's world and helpers. A click delivers its
// press at once, so its return value and the queued action can be read straight after it, while a
// move or a release takes effect with the next pump. Tests that press more than once therefore
// release and pump in between, so that the next press starts from an idle button.
class ControllerPointerTest : public ControllerWorldTest {};

TEST_F(ControllerPointerTest, AClickOnTheGroundWalksRunsOrJumpsThereAndIsTaken)
{
    // The modifier is empty for the plain click; kind is the action the queue must hold
    // afterwards.
    struct Case {
        const char* name;
        std::optional<SDL_Scancode> modifier;
        std::int32_t kind;
    };
    const Case cases[] = {
        {"plain click walks", std::nullopt, NPCActionKind::Walk},
        {"Shift runs", SDL_SCANCODE_LSHIFT, NPCActionKind::Run},
        {"Alt jumps", SDL_SCANCODE_RALT, NPCActionKind::Jump},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three cases share one player and controller, so the queue and the latch are emptied
        // first. Otherwise a press that did nothing could pass on what the case before it left
        // behind.
        player->nextAction.reset();
        controller->mouseWalkLatch = false;
        // The key has to be down before the press, because the kind of action is settled at the
        // press: it is checked below before anything is released.
        if (c.modifier)
            key(*c.modifier, true);
        const PointI at = groundPoint();
        EXPECT_TRUE(click(at));
        // A fatal check, since the next lines dereference the action. It ends the whole test and
        // not just this case.
        ASSERT_NE(player->nextAction, nullptr);
        EXPECT_EQ(player->nextAction->kind, c.kind);
        EXPECT_EQ(player->nextAction->tile, tileAt(at));
        EXPECT_TRUE(controller->mouseWalkLatch);
        release(at);
        // Let go before the next case, or Shift would still be held when Alt is tried.
        if (c.modifier)
            key(*c.modifier, false);
        pump();
        EXPECT_FALSE(controller->mouseWalkLatch) << "the release ends the latch";
    }
}

// The press queues a walk to the first point, and the pump after the move replaces it with one to
// the second. The second half repeats the move with the button up and expects an empty queue.
TEST_F(ControllerPointerTest, HoldingTheButtonFollowsTheMovingPointerUntilRelease)
{
    const PointI first = groundPoint();
    const PointI second = groundPoint(3);
    // If both points lay on one tile, the action left by the click would satisfy the check below
    // without any following.
    ASSERT_NE(tileAt(first), tileAt(second));
    click(first);
    moveMouse(second);
    pump();
    ASSERT_NE(player->nextAction, nullptr);
    EXPECT_EQ(player->nextAction->tile, tileAt(second)) << "re-queued toward the pointer";

    // The release is pumped before the queue is emptied. In the other order the button would still
    // count as held during that pump and could fill the queue again.
    release(second);
    pump();
    player->nextAction.reset();
    moveMouse(first);
    pump();
    EXPECT_EQ(player->nextAction, nullptr) << "nothing after the release";
}

// The same point is right-clicked twice, with the D key between, so the selected slot is what
// makes the difference. The queued magicIndex is the bar position, 2, and the target is the
// clicked tile.
TEST_F(ControllerPointerTest, ARightClickOnTheGroundCastsOnlyAfterAMagicKey)
{
    const PointI at = groundPoint();
    EXPECT_FALSE(click(at, SDL_BUTTON_RIGHT)) << "no magic selected: not taken";
    EXPECT_EQ(player->nextAction, nullptr);
    release(at, SDL_BUTTON_RIGHT);

    // D selects position 2, which exists only if the bar has at least three slots: 0, 1 and 2.
    ASSERT_GE(manager->magicManager()->bottomSlotCount(), 3);
    tap(SDL_SCANCODE_D);
    EXPECT_EQ(controller->selectedMagicSlot, 2);
    // Whatever the key tap may have queued is dropped, so the action checked below comes from the
    // click.
    player->nextAction.reset();
    EXPECT_TRUE(click(at, SDL_BUTTON_RIGHT));
    ASSERT_NE(player->nextAction, nullptr);
    EXPECT_EQ(player->nextAction->kind, NPCActionKind::Magic);
    EXPECT_EQ(player->nextAction->magicIndex, 2);
    EXPECT_EQ(player->nextAction->tile, tileAt(at));
}

// Each press queues an interaction with the character and still returns false. The queued
// rightButton tells which script is meant, not which button was pressed: a left press on a
// character with just a right script expects true. Relation decides between the modes for a left
// press on a fighter: a NonFighter one is attacked even with a talk script, a Neutral one is
// talked to.
TEST_F(ControllerPointerTest, ClicksOnCharactersQueueTheirInteractionAndAreNotTaken)
{
    // The first fields describe the character and button is the press; mode and rightButton are
    // what the queued action must carry.
    struct Case {
        const char* name;
        std::int32_t kind;
        std::int32_t relation;
        const char* script;
        const char* rightScript;
        Uint8 button;
        std::int32_t mode;
        bool rightButton;
    };
    const Case cases[] = {
        {"a talker", NPCKind::Plain, NPCRelation::Friend, "talk.txt", "", SDL_BUTTON_LEFT, NextAction::kTalk, false},
        {"an enemy fighter", NPCKind::Fighter, NPCRelation::Enemy, "", "", SDL_BUTTON_LEFT, NextAction::kAttack,
         false},
        {"a non-fighter fighter", NPCKind::Fighter, NPCRelation::NonFighter, "talk.txt", "", SDL_BUTTON_LEFT,
         NextAction::kAttack, false},
        {"a neutral fighter talks", NPCKind::Fighter, NPCRelation::Neutral, "talk.txt", "", SDL_BUTTON_LEFT,
         NextAction::kTalk, false},
        {"only a right script", NPCKind::Plain, NPCRelation::Friend, "", "right.txt", SDL_BUTTON_LEFT,
         NextAction::kTalk, true},
        {"right button on two scripts", NPCKind::Fighter, NPCRelation::Enemy, "talk.txt", "right.txt",
         SDL_BUTTON_RIGHT, NextAction::kTalk, true},
    };
    // Runs from 0 to 5 over the six cases. Characters of earlier cases are not removed, so a
    // repeated value would ask for a place that is already in use.
    std::int32_t direction = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each on a tile of its own around the player.
        const std::shared_ptr<NPC> npc = character(c.kind, c.relation, c.script, c.rightScript, direction++);
        const PointI at = shownMiddle(*npc);
        player->nextAction.reset();
        EXPECT_FALSE(click(at, c.button));
        ASSERT_NE(player->nextAction, nullptr);
        EXPECT_EQ(queuedTarget(), npc);
        EXPECT_EQ(player->nextAction->tile, npc->tile());
        EXPECT_EQ(player->nextAction->interactionMode, c.mode);
        EXPECT_EQ(player->nextAction->rightButton, c.rightButton);
        release(at, c.button);
        pump();
    }
}

// Without Alt, a friend with this script is talked to. With it the jump wins: the action keeps the
// character's tile but names no target, so no interaction follows from it. The ground test uses
// the right Alt key and this one the left, so both are covered.
TEST_F(ControllerPointerTest, AltOnACharacterJumpsToItsTile)
{
    const std::shared_ptr<NPC> npc = character(NPCKind::Plain, NPCRelation::Friend, "talk.txt");
    const PointI at = shownMiddle(*npc);
    key(SDL_SCANCODE_LALT, true);
    EXPECT_FALSE(click(at));
    ASSERT_NE(player->nextAction, nullptr);
    EXPECT_EQ(player->nextAction->kind, NPCActionKind::Jump);
    EXPECT_EQ(player->nextAction->tile, npc->tile());
    EXPECT_EQ(queuedTarget(), nullptr);
}

// Both presses are right clicks on the same ally; just the selected slot changes. With heal
// selected the magic is queued at the ally and the press is taken. With strike the ally is still
// the target, but of a walk that ends in talking, and the press is passed on.
TEST_F(ControllerPointerTest, ARightClickOnAFriendlyFighterCastsASelectedSupportMagic)
{
    auto heal = TestSupport::MagicListBuilder::definition("heal.ini");
    // These two values are set on heal and not on strike, and they make the controller treat heal
    // as a support magic. They belong to level 1 alone.
    heal->levels[1].MoveKind = 13;
    heal->levels[1].SpecialKind = 1;
    auto strike = TestSupport::MagicListBuilder::definition("strike.ini");
    MagicManager& magics = *manager->magicManager();
    // A bar position is not used as a list index directly; bottomSlotToIndex translates it first.
    TestSupport::MagicListBuilder(magics).active(static_cast<std::size_t>(magics.bottomSlotToIndex(0)), heal);
    TestSupport::MagicListBuilder(magics).active(static_cast<std::size_t>(magics.bottomSlotToIndex(1)), strike);
    const std::shared_ptr<NPC> ally = character(NPCKind::Fighter, NPCRelation::Friend, "talk.txt");
    const PointI at = shownMiddle(*ally);

    controller->selectedMagicSlot = 0;
    EXPECT_TRUE(click(at, SDL_BUTTON_RIGHT));
    ASSERT_NE(player->nextAction, nullptr);
    EXPECT_EQ(player->nextAction->kind, NPCActionKind::Magic);
    EXPECT_EQ(player->nextAction->magicIndex, 0);
    EXPECT_EQ(queuedTarget(), ally);
    // The first press must be over before the second, which has to arrive as a new one.
    release(at, SDL_BUTTON_RIGHT);
    pump();

    controller->selectedMagicSlot = 1;
    player->nextAction.reset();
    EXPECT_FALSE(click(at, SDL_BUTTON_RIGHT)) << "an attack magic: approach and talk";
    ASSERT_NE(player->nextAction, nullptr);
    EXPECT_EQ(player->nextAction->kind, NPCActionKind::Walk);
    EXPECT_EQ(player->nextAction->interactionMode, NextAction::kTalk);
    EXPECT_EQ(queuedTarget(), ally);
}

// An object is used by walking to it, so the kind is Walk and the purpose sits in interactionMode.
// As with characters, rightButton names the script: a left press on an object with just a right
// script expects true. Alt turns the press into a jump to the object's tile without a target.
TEST_F(ControllerPointerTest, ClicksOnObjectsApproachOrJumpAndAreNotTaken)
{
    struct Case {
        const char* name;
        const char* script;
        const char* rightScript;
        Uint8 button;
        bool alt;
        std::int32_t kind;
        bool rightButton;
    };
    const Case cases[] = {
        {"left on a script", "box.txt", "", SDL_BUTTON_LEFT, false, NPCActionKind::Walk, false},
        {"right on two scripts", "box.txt", "peek.txt", SDL_BUTTON_RIGHT, false, NPCActionKind::Walk, true},
        {"left on only a right script", "", "peek.txt", SDL_BUTTON_LEFT, false, NPCActionKind::Walk, true},
        {"Alt jumps", "box.txt", "", SDL_BUTTON_LEFT, true, NPCActionKind::Jump, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointI at;
        // shownObject also fills in the screen point to press, so it has to run before the click.
        const std::shared_ptr<Object> object = shownObject(c.script, c.rightScript, at);
        draw();
        if (c.alt)
            key(SDL_SCANCODE_LALT, true);
        player->nextAction.reset();
        EXPECT_FALSE(click(at, c.button));
        ASSERT_NE(player->nextAction, nullptr);
        EXPECT_EQ(player->nextAction->kind, c.kind);
        EXPECT_EQ(player->nextAction->tile, object->tile());
        // A jump carries no interaction, so mode and rightButton are checked for the walks alone.
        if (c.alt) {
            EXPECT_EQ(queuedTarget(), nullptr);
        } else {
            EXPECT_EQ(queuedTarget(), object);
            EXPECT_EQ(player->nextAction->interactionMode, NextAction::kUseObject);
            EXPECT_EQ(player->nextAction->rightButton, c.rightButton);
        }
        release(at, c.button);
        if (c.alt)
            key(SDL_SCANCODE_LALT, false);
        pump();
        // Removed so that the next case's object is the one that can be under the pointer.
        objects->clearObjects(false);
    }
}

// Finger events are pushed and then pumped, and the player records a touch request for each tap.
// The list is not cleared between taps, so the first request is entry 0 and the second entry 1. In
// automatic mode the tap asks to run, unless running is disabled, when the same tap asks to walk.
TEST_F(ControllerPointerTest, AFingerTapWalksOrRunsThroughTheTouchRequest)
{
    Config::settings().touchMoveMode = TouchMoveMode::Automatic;
    const PointI at = groundPoint();
    finger(SDL_EVENT_FINGER_DOWN, 5, at);
    pump();
    ASSERT_EQ(player->touchRequests.size(), 1u);
    EXPECT_EQ(player->touchRequests[0].kind, NPCActionKind::Run);
    EXPECT_TRUE(player->touchRequests[0].automaticMove);
    EXPECT_EQ(player->touchRequests[0].tile, tileAt(at));
    ASSERT_NE(player->nextAction, nullptr);
    finger(SDL_EVENT_FINGER_UP, 5, at);
    pump();

    // Set after the first finger is up and handled, so it affects the second tap alone.
    player->runDisabled = true;
    finger(SDL_EVENT_FINGER_DOWN, 6, at);
    pump();
    ASSERT_EQ(player->touchRequests.size(), 2u);
    EXPECT_EQ(player->touchRequests[1].kind, NPCActionKind::Walk) << "running refused";
    finger(SDL_EVENT_FINGER_UP, 6, at);
    pump();
}

TEST_F(ControllerPointerTest, APressNotOverTheWorldOrDuringADragDoesNothing)
{
    const PointI at = groundPoint();
    // Hovering is the element tree's: a pointer that left the controller.
    click(at);
    // This complete click ends before the hover is taken away, so the later press cannot lean on a
    // button or latch that is still active.
    release(at);
    pump();
    player->nextAction.reset();
    controller->hoverId = Element::kNoPointer;
    // Handed straight to onEvent instead of the event queue, so no pointer pass can put the hover
    // back before the controller looks at it.
    AEvent down{AEventType::MouseButtonDown, SDL_BUTTON_LEFT, at.x, at.y, 1, 0};
    EXPECT_FALSE(controller->onEvent(down));
    EXPECT_EQ(player->nextAction, nullptr);
    EXPECT_FALSE(controller->mouseWalkLatch);
}

// The panel takes the press, and the controller notes the pointer in hudPointers until the
// release. While it is noted, moving over the ground with the button down queues nothing, unlike a
// press that began on the ground.
TEST_F(ControllerPointerTest, APressBegunOnAPanelNeverWalks)
{
    // A panel child that takes the press, standing in for the joystick panel.
    auto panel = std::make_shared<JoystickPanel>();
    panel->x = 0;
    panel->y = 0;
    panel->w = 200;
    panel->h = 200;
    panel->hitTestable = 1;
    panel->setPriority(1);
    // The controller needs both links: joystickPanel to recognise the panel, and the child entry
    // so that presses reach it.
    controller->joystickPanel = panel;
    controller->addChild(panel);
    // Inside the panel, which covers 0 to 200 both ways.
    const PointI at{100, 100};
    EXPECT_TRUE(click(at));
    EXPECT_TRUE(controller->hudPointers.contains(Element::kMousePointer));
    moveMouse(groundPoint());
    pump();
    EXPECT_EQ(player->nextAction, nullptr) << "the held button does not walk either";
    // The entry goes when the release is pumped; if it stayed, later presses of the mouse would
    // still count as the panel's.
    release(at);
    pump();
    EXPECT_FALSE(controller->hudPointers.contains(Element::kMousePointer));
}

}  // namespace
