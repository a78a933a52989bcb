// The collision pass over a seeded crowd of effects, frame by frame: movers
// hitting characters and walls, opposite magics meeting, effects spawning
// and ending, and characters removing listed effects in the middle of the
// pass. Each frame's full state and the order of every reaction and every
// effect's end of life must stay what they were recorded as.
#include "CollisionFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using CollisionTest::CollisionPassTest;
using CollisionTest::flyingMagic;
using CollisionTest::PassEffect;
using CollisionTest::ScriptedStep;

// FNV-1a over the text of the events and states.
struct Digest {
    std::uint64_t value = 1469598103934665603ull;
    // Each byte is mixed in by an xor and a multiplication that wraps at 64 bits, so the result
    // depends on the order of all texts added so far.
    void add(const std::string& text)
    {
        for (const char c : text) {
            // The cast keeps bytes above 127 from being sign-extended where char is signed, which
            // would alter the upper bits as well.
            value ^= static_cast<unsigned char>(c);
            value *= 1099511628211ull;
        }
        // Closes each text, so that adding "ab" then "c" differs from adding "a" then "bc".
        value ^= 0xff;
        value *= 1099511628211ull;
    }
};

// One running digest shared by the effects, the characters and the test. It is reachable without a
// pointer because effects also write to it from their destructors.
Digest& events()
{
    static Digest digest;
    return digest;
}

// A mover that notes its reactions and its end of life.
class NotedEffect : public PassEffect {
public:
    explicit NotedEffect(int number) : id(number) {}
    // Noted when the last owner lets go, so the digest also covers how long the pass holds an
    // effect that was already removed.
    ~NotedEffect() override { events().add("end " + std::to_string(id)); }

    void beginVanish(TileCoord tile, bool hasOffset, PointF offset) override
    {
        // Noted before the base call, so events set off inside that call come after this one.
        events().add("vanish " + std::to_string(id) + " " + std::to_string(tile.x) + "," + std::to_string(tile.y));
        PassEffect::beginVanish(tile, hasOffset, offset);
    }
    bool bounceOffObstacle(TileCoord obstacle, TileCoord freeTile) override
    {
        events().add("bounce " + std::to_string(id));
        return PassEffect::bounceOffObstacle(obstacle, freeTile);
    }
    void sweepAroundCarried() override
    {
        // Marks that the pass reached the settling of this effect, which puts its place among the
        // hits into the digest.
        events().add("settle " + std::to_string(id));
        PassEffect::sweepAroundCarried();
    }

    int id;
};

// A character that, hit, removes the effect listed after the one hitting it.
class RemovingNpc : public TestSupport::RecordingNpc {
public:
    // The base class records the hit first, because stateLine later counts followUpHits. The
    // removal comes last and happens while the pass is still running.
    void onEffectHitFollowUp(const std::shared_ptr<Effect>& effect, std::int32_t roll) override
    {
        TestSupport::RecordingNpc::onEffectHitFollowUp(effect, roll);
        const auto* noted = dynamic_cast<const NotedEffect*>(effect.get());
        // An effect that is not a NotedEffect is written as -1.
        events().add("hit " + std::to_string(noted ? noted->id : -1));
        if (!removeFollowing || !manager)
            return;
        const auto& listed = manager->effects();
        // Writing the bound as i + 1 < size keeps listed[i + 1] in range and copes with an empty
        // list. When the hitting effect is the last one listed, nothing is removed.
        for (std::size_t i = 0; i + 1 < listed.size(); ++i)
            if (listed[i] == effect && listed[i + 1]) {
                // `listed` is the manager's own list, so the pointer is copied before the removal
                // changes it, and the loop stops right after.
                const std::shared_ptr<Effect> next = listed[i + 1];
                manager->removeEffect(next);
                break;
            }
    }

    // Not owned. While it is null, or the flag below is off, the character only records its hits.
    EffectManager* manager = nullptr;
    bool removeFollowing = false;
};

class CollisionPassIdentityTest : public CollisionPassTest {
protected:
    // One frame whose update pass lets go of its copy of the children
    // before the manager's own update, so that an effect removed during
    // the collision pass lives only as long as the pass holds it.
    void frameWithoutCopies()
    {
        manager->childDelta = 16;
        {
            // Walks a copy, so children added or removed by a call don't disturb the loop. Each
            // child is still checked with acceptsChild at its own turn.
            const auto timed = manager->children;
            for (const auto& child : timed)
                if (manager->acceptsChild(child))
                    child->updateTime();
        }
        // Comes between the two walks: all children have updated their time before any of them is
        // updated.
        manager->afterTimeUpdate();
        {
            const auto updated = manager->children;
            for (const auto& child : updated)
                if (manager->acceptsChild(child))
                    child->update();
        }
        // Both copies are gone by now, so they can't delay the "end" note of an effect removed in
        // this call.
        manager->update();
    }

    std::string stateLine() const
    {
        std::string line;
        // Effects appear in the manager's order, so a change in the list's order alone alters the
        // digest. Offsets count as std::to_string prints them, and a drift too small to show in
        // that text goes unnoticed.
        for (const auto& effect : manager->effects()) {
            const auto* noted = dynamic_cast<const NotedEffect*>(effect.get());
            line += std::to_string(noted ? noted->id : -1) + ":" + std::to_string(effect->tileX) + "," +
                    std::to_string(effect->tileY) + "," + std::to_string(effect->offsetX) + "," +
                    std::to_string(effect->offsetY) + " d" + std::to_string(effect->Doing) + " f" +
                    std::to_string(effect->flags) + " v" + std::to_string(effect->directionVectorX) + "," +
                    std::to_string(effect->directionVectorY) + " s" + std::to_string(effect->speed) + " l" +
                    std::to_string(effect->Launcher) + ";";
        }
        for (const auto& npc : crowd)
            line += "n" + std::to_string(npc->followUpHits.size()) + "," + std::to_string(npc->lifeChanges.size());
        return line;
    }

    // Holds the characters for the whole test. Its order fixes both the state line and which
    // character a drawn index means.
    std::vector<std::shared_ptr<RemovingNpc>> crowd;
};

// Recorded from the pass that copied its snapshot as shared pointers.
constexpr std::uint64_t kRecordedFrames[] = {
    3070405805487881289ull, 403389346752631606ull, 11115232825274995978ull,
    3750254622831081190ull, 10856862803246032155ull, 7083316354805493238ull,
    2590037592686417128ull, 4636249351197465254ull, 3315214615297912334ull,
    1084824054768933553ull, 3260742672727594925ull, 814039593113033420ull,
    15156655672487187237ull, 5161126870488535502ull, 230061494035422944ull,
    13781615608543601788ull, 14673040448925047423ull, 17644827308175278329ull,
    2116535415218706048ull, 8251833062612287437ull, 5613970597858561366ull,
    15446703599010334158ull, 13066207538856960325ull, 11752424882308704174ull,
    5027668058989266661ull, 3394884724022399595ull, 4246553035846088371ull,
    10417150394022427432ull, 1161882685903058737ull, 3976475208750782137ull,
    6371798378921647261ull, 365152828246205902ull, 2126052795475074371ull,
    4729886374674589953ull, 12471965761573473471ull, 10104509099829246890ull,
    3856387304935717698ull, 14656547546201674271ull, 16594145619803987147ull,
    14041952922014742453ull, 15783373641802392352ull, 9026738985299101050ull,
    12062123941303746476ull, 13190897438520598148ull, 13302507094579425364ull,
    4973227793467664254ull, 11211170567250996557ull, 1427200413721783221ull,
    14993132762080511146ull, 4701785982121141666ull, 8785258499407601598ull,
    2978398466143874617ull, 2916637666235606630ull, 5774652170368933307ull,
    12320897712455106208ull, 6317917797870595671ull, 2908471904036486056ull,
    14278070879568700256ull, 7828715860309387365ull, 10011949060768982998ull,
};

TEST_F(CollisionPassIdentityTest, ASeededCrowdPlaysOutAsRecorded)
{
    // The digest is static and outlives a test run, so it starts afresh here in case the test is
    // repeated in one process.
    events() = Digest{};
    std::mt19937 random(20261217);
    // Both bounds are included. All draws come from one engine, so adding, dropping or moving a
    // single pick changes everything after it, and with it the recorded values.
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int i = 0; i < 14; ++i) {
        auto npc = std::make_shared<RemovingNpc>();
        npc->Kind = NPCKind::Fighter;
        npc->Relation = NPCRelation::Enemy;
        npc->tileX = pick(8, 28);
        npc->tileY = pick(8, 28);
        npc->manager = manager.get();
        // Characters 0, 3, 6, 9 and 12 remove effects; the others only record.
        npc->removeFollowing = i % 3 == 0;
        world->npcs->add(npc);
        crowd.push_back(npc);
    }
    for (int i = 0; i < 10; ++i)
        blockFlying({pick(8, 28), pick(8, 28)});
    // Out of reach of the crowd: effects start at 28 or less and drift by at most six tiles, so
    // their scripts never pass 34.
    auto enemyCaster = addTarget({40, 70});
    const std::shared_ptr<Magic> magic = flyingMagic();

    int nextId = 0;
    std::vector<std::uint64_t> frames;
    for (int frame = 0; frame < 60; ++frame) {
        // The pick runs once per frame, giving none to four new effects.
        for (int spawn = pick(0, 4); spawn > 0; --spawn) {
            auto effect = std::make_shared<NotedEffect>(nextId++);
            effect->Level = 1;
            effect->setMagic(magic, nullptr);
            const bool enemy = pick(0, 1) == 1;
            effect->User = enemy ? std::static_pointer_cast<GameElement>(enemyCaster) : world->player;
            // User and Launcher are switched together, so effects of both sides share the field
            // and opposite magics can meet.
            effect->Launcher = enemy ? 1 : 0;
            // A third start on a character.
            const bool onCharacter = pick(0, 2) == 0;
            // The target is drawn even when it isn't used, but the two tile picks below run only
            // for effects that don't start on a character.
            const auto& target = crowd[static_cast<std::size_t>(pick(0, static_cast<int>(crowd.size()) - 1))];
            effect->tileX = onCharacter ? target->tileX : pick(8, 28);
            effect->tileY = onCharacter ? target->tileY : pick(8, 28);
            effect->directionVectorX = enemy ? -1000 : 1000;
            effect->magic.DiscardOppositeMagic = pick(0, 3) == 0 ? 1 : 0;
            effect->magic.ExchangeUser = pick(0, 5) == 0 ? 1 : 0;
            effect->doingAfterVanish = pick(0, 1) == 0 ? 1 : 2;
            effect->startFlight();
            TileCoord at = effect->tile();
            // One to six steps of at most one tile on each axis; a step of (0, 0) stays in place.
            // Each step starts from the tile where the one before it ended.
            for (int step = pick(1, 6); step > 0; --step) {
                const TileCoord from = at;
                at.x += pick(-1, 1);
                at.y += pick(-1, 1);
                effect->script({{{at, {}}, {from, at}}});
            }
            const int lifeFrames = pick(2, 12);
            // lifeFrames is captured by value, because the callback runs in later frames, after
            // this variable is gone.
            effect->onUpdate = [lifeFrames](EffectTest::ActingEffect& self) {
                if (self.updates >= lifeFrames)
                    self.finish();
            };
            manager->addEffect(effect);
        }
        frameWithoutCopies();
        events().add(stateLine());
        // The digest is never reset between frames, so each value covers everything up to that
        // frame. After a change the first differing frame is the one to look at; the later ones
        // usually differ as a consequence.
        frames.push_back(events().value);
    }
    // Runs after the last value was stored, so the ends of life it causes are not part of the
    // comparison.
    manager->freeResource();

    // Prints the values in the form of the table above, for recording them anew after an intended
    // change.
    if (std::getenv("VESKARA_PRINT_RECORDED")) {
        for (const std::uint64_t value : frames)
            std::cout << value << "ull,\n";
    }
    // Must stop the test on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(frames.size(), std::size(kRecordedFrames));
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], kRecordedFrames[i]) << "frame " << i;
}

}  // namespace
