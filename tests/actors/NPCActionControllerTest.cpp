// The action controller: the factory by kind, what each state accepts, the
// switch with its counter, flag hand-over and occupancy refresh, the
// scripted carry-over through a Hurt, a state that switches from its own
// update, and the queries on the current kind.
#include "TestActionState.h"
#include "WorldFixture.h"

#include "KindOnlyAction.h"
#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionFactory.h"
#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPC.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using TestSupport::ScopedActionFactory;
using TestSupport::TestActionState;

// Every kind a test probes: the listed ones, the plain stand kinds and
// values no state knows.
std::vector<std::int32_t> probeKinds()
{
    // The last entry spells the lowest 32-bit value as a subtraction because 2147483648 does not
    // fit an int literal. The tables below are looked up with at(), so a kind added here also
    // needs a row in the reported table.
    std::vector<std::int32_t> kinds = {-1, 100, 255, -2147483647 - 1};
    for (std::int32_t k = 0; k <= 26; ++k)
        kinds.push_back(k);
    return kinds;
}

TEST(NPCActionFactoryTest, EveryKindMakesTheStateOfItsRow)
{
    // What each state reports when made: one Stand for the plain kinds and
    // every unknown value, one state for both stances of walk, run and jump,
    // 5 for an attack until it picks its animation, the sit-down first.
    const std::map<std::int32_t, std::int32_t> reported = {
        {0, 0},  {1, 0},   {2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 5},   {7, 5},   {8, 8},
        {9, 9},  {10, 10}, {11, 11}, {12, 12}, {13, 10}, {14, 0},  {15, 0},  {16, 0},  {17, 0},
        {18, 0}, {19, 0},  {20, 0},  {21, 2},  {22, 3},  {23, 4},  {24, 5},  {25, 25}, {26, 26},
        {255, 255}, {100, 0}, {-1, 0}, {-2147483647 - 1, 0},
    };
    // No test factory is installed in this test, so the real states are made.
    auto npc = std::make_shared<NPC>();
    for (const std::int32_t kind : probeKinds()) {
        const std::shared_ptr<NPCActionBase> state = NPCActionFactory::makeAction(*npc, kind);
        // An assertion that stops the test, since the next lines dereference the state.
        ASSERT_NE(state, nullptr) << kind;
        // The state holds a plain pointer back to its character, so it must not be used once the
        // character is gone.
        EXPECT_EQ(state->npc, npc.get());
        EXPECT_EQ(state->kind(), reported.at(kind)) << kind;
        // A count of 1 shows that neither the factory nor the character kept a share, so whoever
        // holds the pointer decides when the state dies.
        EXPECT_EQ(state.use_count(), 1) << "owned only through the returned pointer";
    }
}

TEST(NPCActionFactoryTest, TheFirstStandIsNotEnteredAndTheLastIsReleasedWithoutExit)
{
    // The log is declared outside the inner block because the state still writes its "destroy"
    // line while the character is being torn down.
    std::vector<std::string> log;
    std::weak_ptr<NPCActionBase> first;
    {
        // The factory must be in place before the character is made, as the character's
        // construction already asks for its first Stand.
        ScopedActionFactory factory([&](NPC& owner, std::int32_t kind) {
            return std::make_shared<TestActionState>(&owner, kind, &log);
        });
        auto npc = std::make_shared<NPC>();
        // A weak pointer watches the state without keeping it alive; a shared one would make the
        // expiry check below fail.
        first = npc->actionController->current();
        EXPECT_EQ(npc->actionController->currentKind(), 0);
        // The first Stand does not count as a switch, so the counter, the mirror and the action
        // clock all still show zero.
        EXPECT_EQ(npc->actionController->changeCounter(), 0u);
        EXPECT_EQ(npc->actionKind, 0);
        EXPECT_EQ(npc->actionStartTime, 0u);
        EXPECT_EQ(log, std::vector<std::string>{}) << "made, not entered";
    }
    // The block's end has released the character, and with it the last owner of the state.
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(log, std::vector<std::string>{"destroy 0"}) << "released without an exit";
}

TEST(NPCActionFactoryTest, EveryStateWritesTheMirrorAndTheActionClockOnEnter)
{
    auto npc = std::make_shared<NPC>();
    // A value other than 0 makes the copy into actionStartTime visible.
    npc->elementTime = 700;
    // The mirror shows the sprite kind the state chose: an attack without
    // its second and third sprites plays the first; the Stand kinds show 0.
    const std::pair<std::int32_t, std::int32_t> rows[] = {{5, 5}, {6, 5}, {7, 5}, {13, 13}, {9, 9},
                                                          {11, 11}, {255, 255}, {20, 0}, {14, 0}, {-1, 0}};
    // The rows run on one character, and forceAction gets past the Hide of kind 255, which accepts
    // nothing. Kind 13 shows 13 here although the state reports 10 when just made, because the
    // mirror is read after the enter.
    for (const auto& [kind, mirror] : rows) {
        // Cleared in each round, so 700 afterwards proves that this round's enter wrote it and not
        // an earlier one.
        npc->actionStartTime = 0;
        npc->actionController->forceAction(kind);
        EXPECT_EQ(npc->actionKind, mirror) << kind;
        EXPECT_EQ(npc->actionStartTime, 700u) << kind;
    }
}

// ---- Acceptance ----

struct AcceptanceRow {
    const char* name;
    // The kind handed to the factory, which may differ from what the state reports: 21 and 2 make
    // the same state, for instance.
    std::int32_t stateKind;
    // Written to the character before the state is made. The jump rows use 0 before take-off, 1 in
    // the air and 2 after landing; the other rows leave it at 0.
    std::int32_t jumpPhase;
    // The expected answer for a requested kind, compared with canSwitchTo for the whole probe
    // list, unknown values included.
    std::function<bool(std::int32_t)> accepts;
};

bool oneOf(std::int32_t kind, std::initializer_list<std::int32_t> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

TEST(NPCActionAcceptanceTest, EachStateAcceptsItsRow)
{
    // The refusals go by requested kind, not by the state it would make: a Stand refuses 0, 1 and
    // 20 but accepts 14 to 19, which also make a Stand. Walk and run refuse both of their stances,
    // so a walk does not turn into a fight walk by request.
    const AcceptanceRow rows[] = {
        {"stand", 0, 0, [](std::int32_t k) { return !oneOf(k, {0, 1, 20}); }},
        {"walk", 2, 0, [](std::int32_t k) { return !oneOf(k, {2, 21}); }},
        {"fight walk", 21, 0, [](std::int32_t k) { return !oneOf(k, {2, 21}); }},
        {"run", 3, 0, [](std::int32_t k) { return !oneOf(k, {3, 22}); }},
        {"fight run", 22, 0, [](std::int32_t k) { return !oneOf(k, {3, 22}); }},
        {"sit down", 10, 0, [](std::int32_t k) { return !oneOf(k, {10, 13}); }},
        {"seated", 13, 0, [](std::int32_t k) { return !oneOf(k, {10, 13}); }},
        {"special", 12, 0, [](std::int32_t k) { return oneOf(k, {9, 11, 255}); }},
        {"attack", 5, 0, [](std::int32_t k) { return oneOf(k, {9, 11, 255}); }},
        {"attack1", 6, 0, [](std::int32_t k) { return oneOf(k, {9, 11, 255}); }},
        {"attack2", 7, 0, [](std::int32_t k) { return oneOf(k, {9, 11, 255}); }},
        {"special attack", 24, 0, [](std::int32_t k) { return oneOf(k, {9, 11, 255}); }},
        {"jump before take-off", 4, 0, [](std::int32_t k) { return oneOf(k, {9, 11, 255}); }},
        {"jump in the air", 4, 1, [](std::int32_t) { return false; }},
        {"fight jump in the air", 23, 1, [](std::int32_t) { return false; }},
        {"jump after landing", 23, 2, [](std::int32_t k) { return oneOf(k, {9, 11, 255}); }},
        {"magic without a magic", 8, 0, [](std::int32_t k) { return oneOf(k, {9, 11, 255}); }},
        {"hurt", 9, 0, [](std::int32_t k) { return oneOf(k, {11, 255}); }},
        {"death", 11, 0, [](std::int32_t k) { return k == 255; }},
        {"hide", 255, 0, [](std::int32_t) { return false; }},
        {"bounce", 25, 0, [](std::int32_t k) { return oneOf(k, {9, 11, 25, 26, 255}); }},
        {"forced move", 26, 0, [](std::int32_t k) { return oneOf(k, {9, 11, 25, 26, 255}); }},
    };
    auto npc = std::make_shared<NPC>();
    for (const AcceptanceRow& row : rows) {
        // Set before the state is made and asked, because the same jump kind answers differently
        // by phase: 23 refuses everything at 1 and accepts 9, 11 and 255 at 2.
        npc->jumpPhase = row.jumpPhase;
        // The state comes straight from the factory and is not entered, so the table describes
        // states as they are when made.
        const std::shared_ptr<NPCActionBase> state = NPCActionFactory::makeAction(*npc, row.stateKind);
        // Collecting the mismatches lets one failure list all wrong kinds of a row at once.
        std::vector<std::int32_t> wrong;
        for (const std::int32_t kind : probeKinds())
            if (state->canSwitchTo(kind) != row.accepts(kind))
                wrong.push_back(kind);
        EXPECT_EQ(wrong, std::vector<std::int32_t>{}) << row.name;
    }
}

// ---- Switching ----

class NPCActionSwitchTest : public testing::Test {
protected:
    // Every switch makes a recording test state of the requested kind.
    ScopedActionFactory factory{[this](NPC& owner, std::int32_t kind) {
        // Logged before the state exists, so the log shows whether the old state's exit ran
        // earlier.
        log.push_back("make " + std::to_string(kind));
        auto state = std::make_shared<TestActionState>(&owner, kind, &log);
        // Death lets through just Hide, Hide nothing and Stand anything but itself, which is
        // enough of the real rules for the refusals tested below. The other kinds keep the test
        // state's default.
        if (kind == 11)
            state->accepts = [](std::int32_t k) { return k == 255; };
        if (kind == 255)
            state->accepts = [](std::int32_t) { return false; };
        if (kind == 0)
            state->accepts = [](std::int32_t k) { return k != 0; };
        // Held weakly, so the list does not delay the "destroy" lines.
        made.push_back(state);
        return state;
    }};

    // The cast holds because the fixture's factory and the states the tests install are all
    // TestActionState objects.
    TestActionState& current() { return static_cast<TestActionState&>(*controller().current()); }
    NPCActionController& controller() { return *npc->actionController; }

    std::vector<std::string> log;
    std::vector<std::weak_ptr<TestActionState>> made;
    // Declared last on purpose: making the character already calls the factory, which writes to
    // log and made, and tearing it down logs a "destroy". Members are built in order and destroyed
    // in reverse, so both lists exist throughout.
    std::shared_ptr<NPC> npc = std::make_shared<NPC>();
};

TEST_F(NPCActionSwitchTest, ASameKindRequestDoesNothingWhileForceActionReenters)
{
    controller().request(2, false);
    const std::uint64_t counter = controller().changeCounter();
    // Drops the lines of the first Stand and of the switch to the walk, so the check sees just the
    // repeated request.
    log.clear();
    // The flag differs from the running walk's, yet the same kind is enough for the request to be
    // dropped: no exit, no new state and no count.
    controller().request(2, true);
    EXPECT_EQ(controller().changeCounter(), counter);
    EXPECT_EQ(log, std::vector<std::string>{});

    controller().forceAction(2);
    EXPECT_EQ(controller().changeCounter(), counter + 1);
    // The old walk is destroyed last, after the new one has been entered, so both exist for a
    // moment under the same kind.
    EXPECT_EQ(log, (std::vector<std::string>{"exit 2", "make 2", "enter 2", "destroy 2"}));
}

TEST_F(NPCActionSwitchTest, TheOldStatesExitSeesTheNewKindAndFlagBeforeTheNewStateExists)
{
    controller().request(2, false);
    // Taken before the next request, which appends the new state to made.
    const std::weak_ptr<TestActionState> walk = made.back();
    log.clear();
    controller().request(5, true);
    // The exit stands before "make 5", so an exit cannot rely on the next state being there; what
    // it needs to know comes in as arguments.
    EXPECT_EQ(log, (std::vector<std::string>{"exit 2", "make 5", "enter 5", "destroy 2"}));
    EXPECT_TRUE(walk.expired());
    EXPECT_TRUE(current().scripted);
    EXPECT_EQ(npc->actionKind, 5);
}

TEST_F(NPCActionSwitchTest, TheExitGetsTheRequestsKindAndFlag)
{
    controller().request(2, false);
    // The shared pointer keeps the walk readable after the controller has let it go; otherwise its
    // exits would be gone with it.
    auto walk = made.back().lock();
    controller().request(3, true);
    EXPECT_EQ(walk->exits, (std::vector<TestActionState::Exit>{{3, true, 2}}));
}

TEST_F(NPCActionSwitchTest, TheCounterCountsEverySwitchButNoRefusal)
{
    struct Step {
        const char* name;
        std::function<void()> act;
        // How far the counter moves: 1 for a switch, 0 for a refused or repeated request.
        int grows;
    };
    // The steps build on each other, so their order matters: each starts in the state the one
    // before it left. Setting a walk during a walk counts 0 while forcing it counts 1, and
    // setAction leaves Hide although a request could not.
    const Step steps[] = {
        {"request walk", [&] { controller().request(2, false); }, 1},
        {"request walk again", [&] { controller().request(2, false); }, 0},
        {"force walk", [&] { controller().forceAction(2); }, 1},
        {"set walk", [&] { controller().setAction(2); }, 0},
        {"request death", [&] { controller().request(11, false); }, 1},
        {"request stand from death", [&] { controller().request(0, false); }, 0},
        {"stand unless final from death", [&] { controller().setActionUnlessFinal(0); }, 0},
        {"request hide from death", [&] { controller().request(255, false); }, 1},
        {"stand unless final from hide", [&] { controller().setActionUnlessFinal(0); }, 0},
        {"request death from hide", [&] { controller().request(11, false); }, 0},
        {"set stand from hide", [&] { controller().setAction(0); }, 1},
        {"force stand", [&] { controller().forceAction(0); }, 1},
        {"install a state", [&] { controller().installAction(std::make_shared<TestActionState>(npc.get(), 3), true); },
         1},
    };
    for (const Step& step : steps) {
        // Read anew before each step, so a wrong count in one step does not make the following
        // ones fail as well.
        const std::uint64_t before = controller().changeCounter();
        step.act();
        EXPECT_EQ(controller().changeCounter(), before + static_cast<std::uint64_t>(step.grows)) << step.name;
    }
    EXPECT_EQ(controller().currentKind(), 3);
    EXPECT_TRUE(current().scripted);
    // An installed state is entered by the controller, once, just like one from the factory.
    EXPECT_EQ(current().enters, 1);
}

TEST_F(NPCActionSwitchTest, SetActionLeavesDeathAndSetActionUnlessFinalNeverDoes)
{
    // The second round starts from the Stand that the first one ended in, so both final kinds are
    // reached from the same state.
    for (const std::int32_t final : {11, 255}) {
        controller().forceAction(final);
        controller().setActionUnlessFinal(0);
        // Kind 25 is tried too, to show that the refusal covers more than the Stand.
        controller().setActionUnlessFinal(25);
        EXPECT_EQ(controller().currentKind(), final);
        // setAction skips the question of acceptance, which makes it the way out of a final state.
        controller().setAction(0);
        EXPECT_EQ(controller().currentKind(), 0) << final;
    }
}

TEST_F(NPCActionSwitchTest, AHurtCarriesTheFlagOfTheScriptedWalkItInterrupted)
{
    controller().request(2, true);
    // The test sets the interrupted move by hand. Both fields count: the move has to be active,
    // and its kind has to match the walk that resumes after the Hurt.
    npc->interruptedMoveActive = true;
    npc->interruptedMoveKind = 2;
    controller().request(9, false);
    EXPECT_EQ(controller().currentKind(), 9);
    EXPECT_TRUE(current().scripted) << "the Hurt takes the walk's flag";
    controller().request(2, false);
    EXPECT_TRUE(current().scripted) << "the resumed walk takes it back";

    // Another kind after the Hurt gets only its own flag.
    controller().request(9, false);
    // The Hurt before this holds the walk's flag again, but 3 is not the interrupted kind 2, so
    // the run gets the false of its own request.
    controller().request(3, false);
    EXPECT_FALSE(current().scripted);
    controller().request(9, false);
    EXPECT_FALSE(current().scripted) << "the run was not scripted";

    // Without an interrupted move nothing is carried.
    npc->interruptedMoveActive = false;
    // The walk itself is scripted this time, so the missing flag on the Hurt can come only from
    // the inactive interrupted move.
    controller().request(2, true);
    controller().request(9, false);
    EXPECT_FALSE(current().scripted);
}

TEST_F(NPCActionSwitchTest, AStateThatSwitchesInItsOwnUpdateFinishesOnALiveObject)
{
    controller().request(2, false);
    auto walk = made.back().lock();
    // The lambda captures a raw pointer because it is stored in the state itself; a shared one
    // would make the state own itself and it would not expire.
    walk->onUpdate = [this, raw = walk.get()](std::uint64_t) {
        controller().forceAction(3);
        // This write comes after forceAction has replaced the state, so it touches valid memory
        // only if the controller holds the old state until its update returns.
        raw->updates += 100;  // its own field, after the switch
        raw->exits.push_back({0, false, 0});
    };
    const std::weak_ptr<TestActionState> watched = walk;
    // Gives up the test's own share, so that during the update the controller alone keeps the walk
    // alive.
    walk.reset();
    controller().update(16);
    EXPECT_TRUE(watched.expired()) << "released when its update returned";
    EXPECT_EQ(controller().currentKind(), 3);
    // The destruction is the last line, after the enter of the new run.
    EXPECT_EQ(log.back(), "destroy 2");
}

// A walk that finds nothing to walk ends itself from its enter, then goes
// on writing its own fields: the switch that entered it must keep it alive.
class StandsOnEnter : public TestActionState {
public:
    using TestActionState::TestActionState;
    void enter() override
    {
        TestActionState::enter();
        // This starts a second switch while the first is still inside the enter, so the walk is
        // exited and replaced before its own enter has returned.
        npc->actionController->request(0, false);
        // The writes after the request are the point of the class: they need the object to outlive
        // its own replacement.
        ++enters;
        target = TileCoord{1, 1};
    }
};

TEST(NPCActionReentryTest, AStateThatSwitchesInItsOwnEnterFinishesOnALiveObject)
{
    std::vector<std::string> log;
    // The return type is spelled out because the two branches return shared pointers to different
    // classes.
    ScopedActionFactory factory([&](NPC& owner, std::int32_t kind) -> std::shared_ptr<NPCActionBase> {
        if (kind == 2)
            return std::make_shared<StandsOnEnter>(&owner, kind, &log);
        return std::make_shared<TestActionState>(&owner, kind, &log);
    });
    auto npc = std::make_shared<NPC>();
    log.clear();
    npc->actionController->request(2, false);
    // The inner switch runs completely inside the outer one. The first Stand goes last because the
    // outer switch holds its old state until it ends, and the walk goes before it. This factory
    // writes no "make" lines.
    EXPECT_EQ(log, (std::vector<std::string>{"exit 0", "enter 2", "exit 2", "enter 0", "destroy 2", "destroy 0"}));
    EXPECT_EQ(npc->actionController->currentKind(), 0);
    // Two switches are counted, the one to the walk and the one back to the Stand.
    EXPECT_EQ(npc->actionController->changeCounter(), 2u);
    EXPECT_EQ(npc->actionKind, 0);
}

// A test state that notes what it sees of the switch around it: the
// counter when it exits, the counter and its flag when it enters, and it
// names its destination only once entered, as a walk does.
class SwitchProbe : public TestActionState {
public:
    // The base gets no log, so the lines come from the probe alone and the expected lists hold no
    // "destroy" entries.
    SwitchProbe(NPC* owner, std::int32_t kindValue, std::vector<std::string>* log, std::optional<TileCoord> onEnter)
        : TestActionState(owner, kindValue), log_(log), onEnter_(onEnter)
    {
    }
    void enter() override
    {
        log_->push_back("enter " + std::to_string(kind()) + " at " +
                        std::to_string(npc->actionController->changeCounter()) + " scripted " +
                        std::to_string(scripted));
        // Named only now, so an occupancy refresh that ran before the enter would miss the
        // destination.
        target = onEnter_;
        TestActionState::enter();
    }
    void exit(std::int32_t nextKind, bool nextScripted) override
    {
        // The counter read here still has its old value, as the switch is counted after the exit.
        log_->push_back("exit " + std::to_string(kind()) + " at " +
                        std::to_string(npc->actionController->changeCounter()));
        TestActionState::exit(nextKind, nextScripted);
    }

private:
    std::vector<std::string>* log_;
    std::optional<TileCoord> onEnter_;
};

TEST(NPCActionSwitchOrderTest, ExitThenMakeThenCountThenFlagThenEnterThenOccupancy)
{
    // Before the world: the world's end stops the character, which the
    // probes still note.
    std::vector<std::string> log;
    TestSupport::GameWorld world;
    const TileCoord home{6, 10};
    // A tile next to home, so that the walk's claim can be told apart from the tile the character
    // stands on.
    const TileCoord next = neighborTile(home, 3);
    ScopedActionFactory factory([&](NPC& owner, std::int32_t kind) {
        log.push_back("make " + std::to_string(kind));
        return std::make_shared<SwitchProbe>(&owner, kind, &log,
                                             kind == 2 ? std::optional<TileCoord>(next) : std::nullopt);
    });
    auto npc = world.addNpc(home);
    NPCActionController& controller = *npc->actionController;
    EXPECT_EQ(log, std::vector<std::string>{"make 0"}) << "the first Stand is made, not entered";

    log.clear();
    controller.request(2, true);
    // The numbers show the order: the exit sees counter 0, the enter sees 1, and the scripted flag
    // is already set when the enter runs.
    EXPECT_EQ(log, (std::vector<std::string>{"exit 0 at 0", "make 2", "enter 2 at 1 scripted 1"}));
    EXPECT_EQ(world.stepping(next), 1) << "the index is refreshed after the enter named the destination";

    // An installed state goes through the same steps, except that the
    // index is left to the state.
    log.clear();
    controller.installAction(std::make_shared<SwitchProbe>(npc.get(), 3, &log, next), true);
    // No "make" line appears, since the state was handed over ready-made; the counter and the flag
    // are handled as in a request.
    EXPECT_EQ(log, (std::vector<std::string>{"exit 2 at 1", "enter 3 at 2 scripted 1"}));
}

TEST(NPCActionOccupancyTest, EverySwitchShowsTheNewFootprintInTheIndex)
{
    TestSupport::GameWorld world;
    const TileCoord home{6, 10};
    const TileCoord next = neighborTile(home, 3);
    ScopedActionFactory factory([&](NPC& owner, std::int32_t kind) {
        auto state = std::make_shared<TestActionState>(&owner, kind);
        // Here the destination is set while the state is made, unlike the probe above, which names
        // it in its enter.
        if (kind == 2)
            state->target = next;
        return state;
    });
    auto npc = world.addNpc(home);
    // The starting point: one character stands on home, before any switch.
    EXPECT_EQ(world.standing(home), 1);
    npc->actionController->request(2, false);
    EXPECT_EQ(world.stepping(next), 1) << "the walk's destination is reserved";
    // The three switches use different calls, request, setActionUnlessFinal and forceAction, so
    // the refresh is checked for all of them.
    npc->actionController->setActionUnlessFinal(0);
    // Leaving the walk must also give the reserved tile back, or it would stay claimed with nobody
    // heading there.
    EXPECT_EQ(world.stepping(next), 0);
    EXPECT_EQ(world.standing(home), 1);
    npc->actionController->forceAction(255);
    EXPECT_EQ(world.standing(home), 0) << "hidden characters claim nothing";
}

// ---- Queries ----

TEST(NPCActionQueryTest, TheQueriesFollowTheCurrentKind)
{
    using Query = bool (NPCActionController::*)() const;
    // Pointers to the member functions let one loop ask all the queries. The names are the keys of
    // the expected table, and a name without an entry there makes at() throw.
    const std::pair<const char*, Query> queries[] = {
        {"walking", &NPCActionController::isWalking},   {"running", &NPCActionController::isRunning},
        {"jumping", &NPCActionController::isJumping},   {"attacking", &NPCActionController::isAttacking},
        {"casting", &NPCActionController::isCasting},   {"hurt", &NPCActionController::isHurt},
        {"dying", &NPCActionController::isDying},       {"hidden", &NPCActionController::isHidden},
        {"sitting", &NPCActionController::isSitting},   {"special", &NPCActionController::isSpecial},
        {"idle", &NPCActionController::isIdleOrForcedMoving},
    };
    // The sets hold requested kinds, not reported ones. A requested 7 counts as attacking although
    // such a state reports 5.
    const std::map<std::string, std::set<std::int32_t>> expected = {
        {"walking", {2, 21}}, {"running", {3, 22}}, {"jumping", {4, 23}}, {"attacking", {5, 6, 7, 24}},
        {"casting", {8}},     {"hurt", {9}},        {"dying", {11}},      {"hidden", {255}},
        {"sitting", {10, 13}}, {"special", {12}},
        // The plain stand kinds make a Stand, which reports 0.
        {"idle", {0, 1, 14, 15, 16, 17, 18, 19, 20, 25, 26, -1, 100, -2147483647 - 1}},
    };
    auto npc = std::make_shared<NPC>();
    // The states are the real ones here. Kind 255 comes early in the list, so forceAction is
    // needed to get out of Hide again.
    for (const std::int32_t kind : probeKinds()) {
        // A walk or run needs somewhere to go, or it stands at once.
        npc->path.assign(1, TileCoord{1, 1});
        npc->actionController->forceAction(kind);
        for (const auto& [name, query] : queries) {
            // Both directions are checked: a query must be true for the kinds in its set and false
            // for all other probed kinds.
            const bool want = expected.at(name).count(kind) != 0;
            EXPECT_EQ(((*npc->actionController).*query)(), want) << name << " for kind " << kind;
        }
        // isCurrentKind compares with the reported kind, so the requested one is translated first.
        EXPECT_EQ(npc->actionController->isCurrentKind(KindOnlyAction::reportedKind(kind)), true);
    }
}

TEST(NPCActionQueryTest, DestinationsAreEmptyWithoutADestination)
{
    auto npc = std::make_shared<NPC>();
    auto state = std::make_shared<TestActionState>(npc.get(), 2);
    // The test keeps its own share of the installed state, so it can change the target while the
    // controller uses it.
    npc->actionController->installAction(state, false);
    EXPECT_EQ(npc->actionController->destination(), std::nullopt);
    EXPECT_EQ(npc->actionController->destinations(), std::vector<TileCoord>{});
    // Set after the install, so the next check shows that the controller asks the state for its
    // destination at the time of the call.
    state->target = TileCoord{3, 4};
    EXPECT_EQ(npc->actionController->destinations(), (std::vector<TileCoord>{{3, 4}}));
    state->target = TileCoord{0, 0};
    EXPECT_EQ(npc->actionController->destinations(), (std::vector<TileCoord>{{0, 0}}))
        << "a present destination is reported even on tile (0, 0)";
}

TEST(NPCActionQueryTest, TheDefaultsOfTheBaseAreEmpty)
{
    auto npc = std::make_shared<NPC>();
    // Made on the stack and never handed to the controller, so the controller still runs its own
    // Stand.
    TestActionState state(npc.get(), 0);
    // Arbitrary values other than 0, so a draw that changed its arguments would show.
    std::int32_t x = 7;
    std::int32_t y = 9;
    // The qualified calls bypass the overrides of the test state and reach the defaults of the
    // base.
    EXPECT_TRUE(state.NPCActionBase::draw(x, y).isEmpty());
    EXPECT_TRUE(state.NPCActionBase::drawShadow(x, y).isEmpty());
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
    EXPECT_EQ(state.animationLength(), 0u);
    // Even a kind that no state knows is accepted by default, so a state that wants to refuse has
    // to override this.
    EXPECT_TRUE(state.NPCActionBase::canSwitchTo(-5));
    // Asked through the controller, a bare character's real Stand also has no length and draws
    // nothing.
    EXPECT_EQ(npc->actionController->animationLength(), 0u);
    EXPECT_TRUE(npc->actionController->draw(x, y).isEmpty());
}

}  // namespace
