// The script request queue and its drain: the cap on parallel scripts, the
// order after a drain that put requests back, delays, the death script
// cutting through a batch, and enqueues from another thread.
#include "DispatchFixture.h"

#include "npc/core/NPCKinds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace DispatchTest {
namespace {

using ScriptQueueTest = DispatchFixture;

// Long enough to keep a request waiting through a whole test: at 20 ms a drain it would take 50
// million drains to come due.
constexpr std::uint64_t kNeverDue = 1'000'000'000;

// The tests use the parent execution id as a label for each request, so a list of ids shows both
// which requests are left and their order.
std::vector<std::uint64_t> idsOf(const std::vector<ScriptRequest>& requests)
{
    std::vector<std::uint64_t> ids;
    for (const ScriptRequest& r : requests)
        ids.push_back(r.parentExecutionId);
    return ids;
}

// The end is not included: idRange(0, 3) gives 0, 1 and 2.
std::vector<std::uint64_t> idRange(std::uint64_t from, std::uint64_t to)
{
    std::vector<std::uint64_t> ids;
    for (std::uint64_t id = from; id < to; ++id)
        ids.push_back(id);
    return ids;
}

TEST_F(ScriptQueueTest, OnlyParallelRequestsAreCapped)
{
    for (std::uint64_t id = 0; id < ScriptRequestQueue::kMaxParallelRequests; ++id)
        ASSERT_TRUE(game().enqueueScriptRequest(request(ScriptRequest::Parallel, id, kNeverDue)));
    // The cap of 1024 is reached, so this request is refused and the caller is told so by the
    // result.
    EXPECT_FALSE(game().enqueueScriptRequest(request(ScriptRequest::Parallel, 9999, kNeverDue)));
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(game().enqueueScriptRequest(request(ScriptRequest::ObjectScript)));
    const auto queued = game().scriptRequests().snapshot();
    // The 2000 object scripts all went in although the queue was already at the cap for parallel
    // ones, and the refused request left no entry.
    ASSERT_EQ(queued.size(), 1024u + 2000u);
    EXPECT_EQ(queued[1023].parentExecutionId, 1023u);
}

TEST_F(ScriptQueueTest, ADrainPutsDelayedRequestsFirstAndKeepsTheCapForThoseEnqueuedMeanwhile)
{
    for (std::uint64_t id = 0; id < 1000; ++id)
        game().enqueueScriptRequest(request(ScriptRequest::Parallel, id, kNeverDue));
    // A character's script in the same batch queues 100 more parallel
    // scripts and then two object scripts while the drain runs.
    const auto talker = character("talker", "talker.lua");
    script("talker.lua", "call('enqueue')");
    actions["enqueue"] = [&] {
        // All 100 are accepted because the drain has taken its batch out: the 1000 delayed
        // requests are not in the queue at this moment and do not count towards the cap.
        for (std::uint64_t id = 1000; id < 1100; ++id)
            EXPECT_TRUE(game().enqueueScriptRequest(request(ScriptRequest::Parallel, id, kNeverDue)));
        game().enqueueScriptRequest(request(ScriptRequest::ObjectScript, 5000));
        game().enqueueScriptRequest(request(ScriptRequest::ObjectScript, 5001));
    };
    ScriptRequest talk = request(ScriptRequest::NpcScript);
    talk.npc = talker;
    talk.cancelPlayerAction = false;
    game().enqueueScriptRequest(talk);

    drain(20);

    // The 1000 requests put back come first and leave room for 24 more parallel ones, ids 1000 to
    // 1023. The other 76 are dropped at that point, while the two object scripts behind them stay.
    std::vector<std::uint64_t> expected = idRange(0, 1024);
    expected.push_back(5000);
    expected.push_back(5001);
    const auto queued = game().scriptRequests().snapshot();
    EXPECT_EQ(idsOf(queued), expected);
    EXPECT_EQ(queued.front().delayMs, kNeverDue - 20) << "the put-back requests waited one frame";
    EXPECT_EQ(queued[1000].delayMs, kNeverDue) << "those enqueued meanwhile did not";
}

TEST_F(ScriptQueueTest, ClearingParallelRequestsKeepsTheOthersInOrder)
{
    // Kind 1 is the parallel one and the ids are the positions in this list, so 0, 2 and 5 go and
    // 1, 3, 4, 6 and 7 stay.
    const std::int32_t kinds[] = {1, 2, 1, 4, 5, 1, 6, 3};
    for (std::uint64_t i = 0; i < std::size(kinds); ++i)
        game().enqueueScriptRequest(request(kinds[i], i, kNeverDue));
    game().clearParallelScriptRequests();
    EXPECT_EQ(idsOf(game().scriptRequests().snapshot()), (std::vector<std::uint64_t>{1, 3, 4, 6, 7}));
}

TEST_F(ScriptQueueTest, ADelayCountsDownByTheFrameDeltaUntilItIsDue)
{
    recording("later.lua");
    struct Case {
        std::uint64_t delayMs;
        int runsInDrain;  // with 100 ms frames
    };
    // A request is due once the frame covers what is left of its delay. 250 falls to 150 and then
    // 50, and runs in the third drain; 100 runs in the first, while 101 has 1 ms left and needs a
    // second.
    for (const Case c : {Case{250, 3}, Case{100, 1}, Case{101, 2}, Case{0, 1}, Case{1, 1}}) {
        SCOPED_TRACE(c.delayMs);
        log.clear();
        ScriptRequest later = request(ScriptRequest::Parallel, 0, c.delayMs);
        later.script = "later.lua";
        later.parallel = true;
        game().enqueueScriptRequest(later);
        int ranIn = 0;
        // Stops at the first run. If four drains are not enough, `ranIn` stays 0, which no case
        // expects.
        for (int drainNumber = 1; drainNumber <= 4 && ranIn == 0; ++drainNumber) {
            drain(100);
            if (!log.empty())
                ranIn = drainNumber;
        }
        EXPECT_EQ(ranIn, c.runsInDrain);
        ASSERT_EQ(log.size(), 1u);
        // A parallel script runs without the dispatch's flags.
        EXPECT_FALSE(log[0].running);
        EXPECT_EQ(log[0].kind, 0);
    }
}

TEST_F(ScriptQueueTest, APlayerKilledByARequestStartsTheDeathScriptAndDiscardsTheRest)
{
    player().DeathScript = "death.lua";
    // Found only with the current map.
    packFile("script/map/m1/death.lua", "record('death.lua')");
    recording("later.lua");
    // Only sets the flag, as a death would; starting the death script is left to the game manager.
    actions["die"] = [&] { player().flags |= NPCFlags::DeathScriptPending; };
    // Killed while the script is at its end, or during a frame of its own.
    const std::string killers[] = {"record('killer') call('die')", "record('killer') call('die') loop(2)"};
    std::uint64_t serial = 0;
    for (const std::string& killer : killers) {
        SCOPED_TRACE(killer);
        log.clear();
        script("killer.lua", killer);
        // The characters of the first round stay in the world, so the second round moves from row
        // 10 to row 12.
        const std::int32_t row = 10 + 2 * static_cast<std::int32_t>(serial);
        const auto first = character("first" + std::to_string(serial), "killer.lua", {5, row});
        const auto second = character("second" + std::to_string(serial), "later.lua", {7, row});
        for (const auto& npc : {first, second}) {
            ScriptRequest talk = request(ScriptRequest::NpcScript);
            talk.npc = npc;
            game().enqueueScriptRequest(talk);
        }
        // This request and the pending target script below could still run later, so the death
        // script has to discard them along with the rest of the batch.
        game().enqueueScriptRequest(request(ScriptRequest::Parallel, 1, kNeverDue));
        game().pendingTargetScripts().push_back({second, "later.lua", kMap});

        drain(20);

        EXPECT_EQ(tags(), (std::vector<std::string>{"killer", "death.lua"}));
        const Seen& death = log.back();
        // The death script is dispatched as a target script with the player as its character.
        EXPECT_EQ(death.kind, ScriptRequest::TargetScript);
        EXPECT_EQ(death.npc, world->world.player);
        EXPECT_TRUE(game().scriptRequests().snapshot().empty());
        EXPECT_TRUE(game().pendingTargetScripts().empty());
        // The serial rises by one for each death script. The increment here also gives the next
        // round its own names and row.
        EXPECT_EQ(game().deathScriptSerial(), ++serial);
        // The flag has to be cleared, or the next check would start the death script again.
        EXPECT_EQ(player().flags & NPCFlags::DeathScriptPending, 0u);
    }
}

TEST_F(ScriptQueueTest, EnqueuesFromAnotherThreadDuringDrainsAreNeitherLostNorRepeated)
{
    // Each request of a character runs its script once, which records the
    // character's name; every tenth request is a parallel script that never
    // comes due and stays queued. Order is kept on both paths.
    std::vector<std::shared_ptr<NPC>> cast;
    for (int i = 0; i < 8; ++i)
        cast.push_back(character("c" + std::to_string(i), "count.lua", {5 + i, 10}));
    std::vector<std::string> ran;
    // Scripts run only in the drains, which stay on the test's own thread, so `ran` needs no lock.
    // The producer touches nothing but the queue and the finished plan.
    actions["count"] = [&] { ran.push_back(game().currentScriptNpc()->Name); };
    // In the map's own folder, the first place the lookup tries.
    packFile("script/map/m1/count.lua", "call('count')");

    // Of the 500 requests, 50 are parallel, far below the cap, so no refusal can hide a lost one.
    // The other 450 go round the eight characters.
    constexpr std::uint64_t kRequests = 500;
    std::vector<std::string> expectedRuns;
    std::vector<std::uint64_t> expectedWaiting;
    std::vector<ScriptRequest> planned;
    for (std::uint64_t i = 0; i < kRequests; ++i) {
        if (i % 10 == 0) {
            planned.push_back(request(ScriptRequest::Parallel, i, kNeverDue));
            expectedWaiting.push_back(i);
        } else {
            ScriptRequest talk = request(ScriptRequest::NpcScript, i);
            talk.npc = cast[i % cast.size()];
            talk.cancelPlayerAction = false;
            planned.push_back(talk);
            expectedRuns.push_back(talk.npc->Name);
        }
    }
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (const ScriptRequest& r : planned) {
            EXPECT_TRUE(game().enqueueScriptRequest(r));
            // Gives way now and then, so that enqueues fall into different moments of a drain.
            if (r.parentExecutionId % 7 == 0)
                std::this_thread::yield();
        }
        done = true;
    });
    testing::internal::CaptureStderr();  // a line per script run
    int rounds = 0;
    // Goes on until the producer has finished, but for at least 1000 drains.
    while (rounds < 1000 || !done.load()) {
        drain(20);
        ++rounds;
    }
    producer.join();
    // Requests queued after the loop's last drain are still waiting, and this one runs them.
    drain(20);
    testing::internal::GetCapturedStderr();

    EXPECT_EQ(ran, expectedRuns);
    // The waiting requests were taken out and put back by drain after drain. They keep their order
    // only because those put back go ahead of those that arrived meanwhile.
    EXPECT_EQ(idsOf(game().scriptRequests().snapshot()), expectedWaiting);
}

}  // namespace
}  // namespace DispatchTest
