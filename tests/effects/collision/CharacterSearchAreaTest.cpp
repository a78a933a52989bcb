// The character search looks only at the tiles a character that meets the
// effect can stand on. Whatever the positions, moves, sizes and offsets, it
// must find the character a plain search finds (every cell of a box one
// tile wider than any reach, row by row), and that character must be the
// best of a brute-force test of every character.
#include "CollisionFixture.h"

#include "effects/collision/CharacterSearch.h"
#include "effects/collision/EffectTargets.h"
#include "world/geometry/SaturatingConversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using CollisionTest::CollisionPassTest;
using CollisionTest::flyingMagic;
using TestSupport::RecordingNpc;

bool isBetter(float time, std::int32_t rank, const CharacterHit& best)
{
    return !best.character || time < best.time || (time == best.time && rank < best.rank);
}

// The search as it was before it narrowed its tiles: a box round the path,
// one tile beyond the margins on every side, walked row by row, each
// cell's standing characters before its stepping ones.
CharacterHit plainSearch(const MapOccupancyIndex& index, CharacterSearchMargins margins, const Effect& effect,
                         std::uint64_t serial)
{
    const PointF now = Effect::worldPixel({effect.tileX, effect.tileY}, effect.offset());
    const PointF start =
        effect.frameStartValid ? Effect::worldPixel(effect.frameStartTile, effect.frameStartOffset) : now;
    const float half = 0.5f * effect.collisionSize;
    const double w = half > 0.0f ? static_cast<double>(half * 32.0f / 1.4142135f) : 0.0;
    const double halfWidth = 2.0 * w + margins.horizontal;
    const double halfHeight = w + margins.vertical;
    const auto first = [](double pixels, double size) {
        return SaturatingConversions::truncToInt32(std::floor(pixels / size) - 1.0);
    };
    const auto last = [](double pixels, double size) {
        return SaturatingConversions::truncToInt32(std::ceil(pixels / size) + 1.0);
    };
    TileRect box{first(std::min(start.x, now.x) - halfWidth, 64.0), first(std::min(start.y, now.y) - halfHeight, 16.0),
                 last(std::max(start.x, now.x) + halfWidth, 64.0), last(std::max(start.y, now.y) + halfHeight, 16.0)};
    index.clampRect(box);

    CharacterHit best;
    std::vector<const NPC*> seen;
    for (std::int32_t row = box.y0; row <= box.y1; ++row) {
        for (std::int32_t column = box.x0; column <= box.x1; ++column) {
            const MapOccupancyIndex::Cell* cell = index.findCell({column, row});
            if (!cell)
                continue;
            for (const auto* list : {&cell->standing, &cell->stepping}) {
                for (const std::weak_ptr<NPC>& reference : *list) {
                    const std::shared_ptr<NPC> npc = reference.lock();
                    float time = 1.0f;
                    if (!npc || !sweptCharacterHit(npc, effect, serial, time))
                        continue;
                    if (std::find(seen.begin(), seen.end(), npc.get()) != seen.end())
                        continue;
                    seen.push_back(npc.get());
                    if (!isCharacterHittable(npc, effect) || !isValidEffectTarget(npc, effect))
                        continue;
                    const std::int32_t rank = effectTargetRank(npc, effect);
                    if (isBetter(time, rank, best))
                        best = {npc, time, rank};
                }
            }
        }
    }
    return best;
}

// The earliest time and best rank over every character, tested one by one.
CharacterHit bruteForceBest(const std::vector<std::shared_ptr<NPC>>& characters, const Effect& effect,
                            std::uint64_t serial)
{
    CharacterHit best;
    for (const std::shared_ptr<NPC>& npc : characters) {
        float time = 1.0f;
        if (!sweptCharacterHit(npc, effect, serial, time) || !isCharacterHittable(npc, effect)
            || !isValidEffectTarget(npc, effect))
            continue;
        const std::int32_t rank = effectTargetRank(npc, effect);
        if (isBetter(time, rank, best))
            best = {npc, time, rank};
    }
    return best;
}

class CharacterSearchAreaTest : public CollisionPassTest {
protected:
    void TearDown() override
    {
        for (const auto& npc : added)
            world->npcs->remove(npc);
        added.clear();
        CollisionPassTest::TearDown();
    }

    std::shared_ptr<RecordingNpc> addCharacter(TileCoord tile, PointF offset,
                                               std::int32_t relation = NPCRelation::Enemy,
                                               std::int32_t kind = NPCKind::Fighter)
    {
        auto npc = addTarget(tile, relation, kind, offset);
        added.push_back(npc);
        return npc;
    }

    // The character also claims `next` as the tile it is stepping into.
    void claimNext(const NPC& npc, TileCoord next)
    {
        world->index().moveNpc(&npc, {npc.tile(), true, next, true});
    }

    std::vector<std::shared_ptr<NPC>> everyCharacter() const
    {
        std::vector<std::shared_ptr<NPC>> all(added.begin(), added.end());
        all.push_back(world->player);
        return all;
    }

    std::vector<std::shared_ptr<NPC>> added;
};

std::string describe(const NPC* npc)
{
    if (!npc)
        return "none";
    std::ostringstream text;
    text << "(" << npc->tileX << ", " << npc->tileY << ") + (" << npc->offsetX << ", " << npc->offsetY
         << ") radius " << npc->collisionRadius;
    return text.str();
}

TEST_F(CharacterSearchAreaTest, FindsWhatThePlainSearchAndTheBruteForceTestFindOverRandomScenes)
{
    // In most scenes every character has the same radius, offset size and
    // movement, only their signs drawn: each then reaches as far as the
    // margins allow, so the hits that graze the edge of the search area
    // are many. Sizes favour the edges of the tile mapping: tile borders
    // (32 across, 16 down), zero, and values just off them.
    const std::vector<float> offsetsX = {0.0f, 8.0f, 31.999f, 32.0f, 32.001f, 40.0f, 64.0f};
    const std::vector<float> offsetsY = {0.0f, 4.0f, 15.999f, 16.0f, 16.001f, 20.0f, 32.0f};
    const std::vector<float> movesX = {0.0f, 0.0f, 3.0f, 12.5f, 40.0f, 100.0f};
    const std::vector<float> movesY = {0.0f, 0.0f, 1.5f, 6.25f, 20.0f, 50.0f};
    const std::vector<float> radii = {0.0f, 0.4f, 0.4f, 1.0f, 2.5f, -0.3f, 0.05f};
    const std::vector<float> sizes = {0.0f, 0.5f, 0.5f, 1.0f, 3.0f, -1.0f};
    const std::vector<std::int32_t> relations = {NPCRelation::Enemy, NPCRelation::Enemy, NPCRelation::Neutral,
                                                 NPCRelation::Friend, NPCRelation::NonFighter};
    const std::vector<std::int32_t> kinds = {NPCKind::Fighter, NPCKind::Fighter, NPCKind::Partner};
    const std::vector<TileCoord> steps = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0, 2}, {0, -2}, {-1, 1}, {1, -1}};
    std::mt19937 random(20261215);
    const auto whole = [&random](std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random);
    };
    const auto uniform = [&random](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    const auto pick = [&whole](const auto& values) {
        return values[static_cast<std::size_t>(whole(0, static_cast<std::int32_t>(values.size()) - 1))];
    };
    const auto sign = [&whole](float value) { return whole(0, 1) == 0 ? value : -value; };
    const auto magic = flyingMagic();
    const std::int32_t width = world->index().width();
    const std::int32_t height = world->index().height();
    int hits = 0;
    int ties = 0;

    for (int scene = 0; scene < 80; ++scene) {
        const std::uint64_t serial = manager->frameSerial();
        const bool alike = scene % 4 != 3;
        const float radius = pick(radii);
        const PointF offset{pick(offsetsX), pick(offsetsY)};
        const PointF move{pick(movesX), pick(movesY)};
        // Crowded round a corner of the map (tile 0 rows and columns, the
        // edge of the index) in half the scenes, spread in the others.
        const bool corner = scene % 2 == 0;
        const std::int32_t spreadX = corner ? 6 : width - 1;
        const std::int32_t spreadY = corner ? 12 : height - 1;
        for (int i = whole(5, 40); i > 0; --i) {
            const TileCoord tile{whole(0, spreadX), whole(0, spreadY)};
            const PointF from = alike ? PointF{sign(offset.x), sign(offset.y)}
                                      : PointF{uniform(-40.0f, 40.0f), uniform(-20.0f, 20.0f)};
            auto npc = addCharacter(tile, from, pick(relations), pick(kinds));
            npc->Group = whole(0, 1);
            npc->collisionRadius = alike ? radius : pick(radii);
            npc->snapshotFrameStart(serial);
            // The frame's movement: within the tile's offset, or to
            // another tile, now and then far.
            if (alike) {
                place(*npc, tile, {from.x + sign(move.x), from.y + sign(move.y)});
            } else if (whole(0, 2) != 0) {
                const std::int32_t reach = whole(0, 5) == 0 ? 12 : 2;
                place(*npc,
                      {std::clamp(tile.x + whole(-reach, reach), 0, width - 1),
                       std::clamp(tile.y + whole(-reach, reach), 0, height - 1)},
                      {uniform(-40.0f, 40.0f), uniform(-20.0f, 20.0f)});
            }
            // A step under way claims a neighbour: across, a row or two up or down.
            if (whole(0, 2) == 0) {
                const TileCoord step = pick(steps);
                claimNext(*npc, {npc->tileX + step.x, npc->tileY + step.y});
            }
        }
        world->player->collisionRadius = alike ? radius : pick(radii);

        const CharacterSearchMargins margins = characterSearchMargins(serial);
        CharacterSearch search(world->index(), margins, serial);
        for (int e = 0; e < 120; ++e) {
            // Near a character mostly, else anywhere: at the map's edge or
            // off the map on negative tiles; flies up to a few tiles, or stands.
            const std::shared_ptr<NPC> near = pick(added);
            const TileCoord from = whole(0, 3) != 0 ? TileCoord{near->tileX + whole(-1, 1), near->tileY + whole(-2, 2)}
                                                    : TileCoord{whole(-3, spreadX + 2), whole(-5, spreadY + 4)};
            const std::int32_t flight = whole(0, 2) == 0 ? 0 : whole(1, 3);
            const TileCoord to{from.x + whole(-flight, flight), from.y + whole(-2 * flight, 2 * flight)};
            auto effect = addMover(magic, {to, {uniform(-32.0f, 32.0f), uniform(-16.0f, 16.0f)}});
            effect->collisionSize = pick(sizes);
            effect->frameStartTile = from;
            effect->frameStartOffset = {sign(pick(offsetsX)) * 0.5f, sign(pick(offsetsY)) * 0.5f};
            effect->frameStartValid = whole(0, 7) != 0;
            // Made or launched this frame, or flying on from an earlier one.
            const bool launchedNow = whole(0, 4) == 0;
            effect->spawnFrameSerial = launchedNow ? serial : serial - 1;
            effect->flightStartFrameSerial = serial - 1;

            const CharacterHit found = search.findFirstHit(*effect);
            const CharacterHit plain = plainSearch(world->index(), margins, *effect, serial);
            const CharacterHit brute = bruteForceBest(everyCharacter(), *effect, serial);
            const std::string where = "scene " + std::to_string(scene) + ", effect " + std::to_string(e)
                                      + ": found " + describe(found.character.get()) + ", plain search "
                                      + describe(plain.character.get());
            ASSERT_EQ(found.character, plain.character) << where;
            ASSERT_EQ(found.time, plain.time) << where;
            ASSERT_EQ(found.rank, plain.rank) << where;
            ASSERT_EQ(plain.character == nullptr, brute.character == nullptr) << where;
            if (plain.character) {
                ASSERT_EQ(plain.time, brute.time) << where;
                ASSERT_EQ(plain.rank, brute.rank) << where;
                ++hits;
                ties += plain.character != brute.character ? 1 : 0;
            }
            manager->removeEffect(effect);
        }
        for (const auto& npc : added)
            world->npcs->remove(npc);
        added.clear();
    }
    // The scenes must exercise the search: hits, and ties settled by the
    // order of the walk rather than by time and rank.
    EXPECT_GT(hits, 0);
    EXPECT_GT(ties, 0);
}

// A character whose offset and movement both point towards the effect, at
// a hair inside the reach, stands on the farthest tile the search may skip
// none of: its tile centre lies at the very edge the margins allow.
TEST_F(CharacterSearchAreaTest, ACharacterAtTheEdgeOfTheReachIsFound)
{
    struct Direction {
        const char* name;
        TileCoord sign;
    };
    const Direction directions[] = {{"below", {0, 1}}, {"above", {0, -1}}, {"right", {1, 0}}, {"left", {-1, 0}}};
    // Offset and movement along the direction, pixels.
    const std::pair<float, float> reaches[] = {{0.0f, 0.0f}, {31.5f, 0.0f}, {0.0f, 13.0f}, {15.75f, 7.5f}};
    constexpr float kInside = 0.25f;
    const auto magic = flyingMagic();
    world->player->collisionRadius = 0.0f;
    for (const Direction& direction : directions) {
        for (const auto& [offset, move] : reaches) {
            for (const std::int32_t row : {40, 41}) {
                const std::uint64_t serial = manager->frameSerial();
                const PointF sign{static_cast<float>(direction.sign.x), static_cast<float>(direction.sign.y)};
                const PointF now{-sign.x * offset, -sign.y * offset};
                auto npc = addCharacter({10, row}, {now.x - sign.x * move, now.y - sign.y * move});
                npc->collisionRadius = 0.4f;
                npc->snapshotFrameStart(serial);
                place(*npc, {10, row}, now);

                // Reach 0.65 tile units: r pixels down, 2 r across.
                const float r = 0.65f * kTileUnitPixels;
                const float across = direction.sign.x != 0 ? 2.0f : 1.0f;
                const float distance = across * r + move + offset - kInside;
                auto effect = addMover(magic, {{10, row}, {-sign.x * distance, -sign.y * distance}});
                effect->collisionSize = 0.5f;
                effect->frameStartTile = effect->tile();
                effect->frameStartOffset = effect->offset();
                effect->frameStartValid = true;
                effect->spawnFrameSerial = serial - 1;
                effect->flightStartFrameSerial = serial - 1;

                const std::string what = std::string(direction.name) + ", offset " + std::to_string(offset)
                                         + ", move " + std::to_string(move) + ", row " + std::to_string(row);
                const CharacterSearchMargins margins = characterSearchMargins(serial);
                const CharacterHit found = CharacterSearch(world->index(), margins, serial).findFirstHit(*effect);
                EXPECT_EQ(found.character, npc) << what;
                EXPECT_EQ(found.time, 0.0f) << what;
                EXPECT_EQ(plainSearch(world->index(), margins, *effect, serial).character, npc) << what;

                manager->removeEffect(effect);
                for (const auto& character : added)
                    world->npcs->remove(character);
                added.clear();
            }
        }
    }
}

// A character that moved far in the frame is tested on its own instead of
// widening every effect's search; the plain search finds it only through
// the cells the index lists it in, and so must the search.
TEST_F(CharacterSearchAreaTest, AFarMoverIsFoundOnlyWhereTheIndexListsIt)
{
    struct Case {
        std::string what;
        bool listed;
        NpcFootprint footprint;  // when not listed where it stands
        bool found;
    };
    const std::vector<Case> cases = {
        {"listed on its tile", true, {}, true},
        {"listed nowhere", false, {}, false},
        {"listed far off, stepping into a tile beside the effect", false, {{30, 70}, true, {11, 41}, true}, true},
        {"listed far off", false, {{30, 70}, true, {30, 72}, true}, false},
    };
    const auto magic = flyingMagic();
    for (const Case& c : cases) {
        const std::uint64_t serial = manager->frameSerial();
        // Standing characters far from the effect, whose reach is small.
        for (std::int32_t i = 0; i < 6; ++i)
            addCharacter({2 + i, 4}, {});
        auto mover = addCharacter({10, 20}, {});
        mover->snapshotFrameStart(serial);
        place(*mover, {10, 40});
        if (!c.listed)
            world->index().moveNpc(mover.get(), c.footprint);
        auto effect = addMover(magic, {{10, 40}, {}});
        effect->frameStartTile = effect->tile();
        effect->frameStartOffset = {};
        effect->frameStartValid = true;
        effect->spawnFrameSerial = serial - 1;
        effect->flightStartFrameSerial = serial - 1;

        const CharacterSearchMargins margins = characterSearchMargins(serial);
        ASSERT_FALSE(margins.far.empty()) << c.what;
        const CharacterHit found = CharacterSearch(world->index(), margins, serial).findFirstHit(*effect);
        EXPECT_EQ(found.character, c.found ? mover : nullptr) << c.what;
        EXPECT_EQ(found.character, plainSearch(world->index(), margins, *effect, serial).character) << c.what;

        manager->removeEffect(effect);
        for (const auto& character : added)
            world->npcs->remove(character);
        added.clear();
    }
}

// On a tie in time and rank the plain walk keeps the first character it met,
// and it meets a character stepping into a cell above the effect before one
// standing beside it.
TEST_F(CharacterSearchAreaTest, ATieGoesToTheCharacterThePlainWalkMetFirst)
{
    struct Case {
        std::string what;
        bool claims = false;
        TileCoord next;
        bool secondWins = false;
    };
    const std::vector<Case> cases = {
        {"neither steps: the first in the cell's list", false, {}, false},
        {"the second steps into a cell two rows up, outside the reach", true, {10, 18}, true},
        {"the second steps into the row above", true, {9, 19}, true},
        {"the second steps into a cell below", true, {10, 22}, false},
        {"the second steps beside, on its own row", true, {11, 20}, false},
    };
    const auto magic = flyingMagic();
    for (const Case& c : cases) {
        const std::uint64_t serial = manager->frameSerial();
        // Both stand on the effect's tile: both are met at time 0, both enemies.
        auto first = addCharacter({10, 20}, {});
        auto second = addCharacter({10, 20}, {2.0f, 0.0f});
        if (c.claims)
            claimNext(*second, c.next);
        auto effect = addMover(magic, {{10, 20}, {4.0f, 0.0f}});
        effect->frameStartTile = {10, 20};
        effect->frameStartOffset = {};
        effect->frameStartValid = true;

        const CharacterSearchMargins margins = characterSearchMargins(serial);
        const CharacterHit found = CharacterSearch(world->index(), margins, serial).findFirstHit(*effect);
        EXPECT_EQ(found.time, 0.0f) << c.what;
        EXPECT_EQ(found.character, c.secondWins ? second : first) << c.what;
        EXPECT_EQ(found.character, plainSearch(world->index(), margins, *effect, serial).character) << c.what;

        manager->removeEffect(effect);
        for (const auto& npc : added)
            world->npcs->remove(npc);
        added.clear();
    }
}

// The box ends at the farthest tile a hit character can stand on: with
// every character still, radius 0.4 and an effect of size 0.5, the reach is
// 0.65 tile units, some 14.7 pixels down and 29.4 across, so a character
// on the next row (16 pixels down) or the next column of its row (64
// across) cannot be met by a standing effect.
TEST_F(CharacterSearchAreaTest, TheBoxEndsAtTheFarthestTileAHitCharacterCanStandOn)
{
    struct Case {
        std::string what;
        WorldPoint from;
        WorldPoint to;
        TileRect box;
    };
    const std::vector<Case> cases = {
        {"standing on a tile centre", {{10, 20}, {}}, {{10, 20}, {}}, {10, 20, 10, 20}},
        {"standing half a row down: the row below too", {{10, 20}, {0.0f, 8.0f}}, {{10, 20}, {0.0f, 8.0f}},
         {10, 20, 10, 21}},
        {"standing on the corner of four tiles", {{10, 20}, {32.0f, 8.0f}}, {{10, 20}, {32.0f, 8.0f}},
         {10, 20, 10, 21}},
        {"flying two columns along its row", {{10, 20}, {}}, {{12, 20}, {}}, {10, 20, 12, 20}},
        {"flying four rows down", {{10, 20}, {}}, {{10, 24}, {}}, {10, 20, 10, 24}},
    };
    addCharacter({10, 20}, {})->collisionRadius = 0.4f;
    world->player->collisionRadius = 0.4f;
    const auto magic = flyingMagic();
    for (const Case& c : cases) {
        const std::uint64_t serial = manager->frameSerial();
        auto effect = addMover(magic, c.to);
        effect->collisionSize = 0.5f;
        effect->frameStartTile = c.from.tile;
        effect->frameStartOffset = c.from.offset;
        effect->frameStartValid = true;
        const CharacterSearch search(world->index(), characterSearchMargins(serial), serial);
        EXPECT_EQ(search.searchBox(*effect), c.box) << c.what;
        manager->removeEffect(effect);
    }
}

}  // namespace
