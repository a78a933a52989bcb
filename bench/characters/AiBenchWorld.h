// The AI benchmarks' shared world (a seeded 256 x 256 map with about 20 %
// walls, fighters with a sprite of 16 frames, magics of fixed reach) and
// their per-think sampling of time and A* expansions.
#pragma once

#include "BenchMaps.h"

#include "actors/NPCManager.h"
#include "engine/sprites/IMPImage.h"
#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "npc/ai/SightMemo.h"
#include "npc/core/NPC.h"
#include "npc/magicuse/MagicReach.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"
#include "world/map/PreparedMap.h"
#include "world/pathfinding/PathSearch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace ai_bench {

constexpr std::int32_t kSide = 256;
constexpr std::uint64_t kStartMs = 100000;

struct Fighter {
    std::shared_ptr<NPC> npc;
    std::shared_ptr<NPC> target;
    TileCoord home;      // the target's tile
    TileCoord movedTo;   // 4 tiles from home
};

struct World {
    std::shared_ptr<GameManager> manager;
    std::vector<Fighter> fighters;
    std::uint64_t now = kStartMs;
};

inline IMPImagePtr benchSprite()
{
    auto image = std::make_shared<IMPImage>();
    image->directions = 8;
    image->interval = 100;
    image->frames.resize(16);
    return image;
}

inline std::shared_ptr<Magic> benchMagic(const char* name, std::int32_t moveKind, std::int32_t region,
                                         std::int32_t speed)
{
    auto magic = std::make_shared<Magic>();
    magic->fileName = name;
    magic->loaded = true;
    for (MagicLevelData& level : magic->levels) {
        level.MoveKind = moveKind;
        level.Region = region;
        level.Speed = speed;
        level.LifeFrame = 10;
    }
    return magic;
}

inline AttackOption benchOption(const std::shared_ptr<Magic>& magic, std::int32_t distance, std::int32_t priority)
{
    const MagicLevelData& data = magic->levels[1];
    AttackOption option;
    option.magic = magic;
    option.distance = distance;
    option.distanceGiven = distance > 0;
    option.moveKind = data.MoveKind;
    option.region = data.Region;
    option.regionReach = magicReachByLevel(data.MoveKind, data.Region, 1);
    option.priority = priority;
    return option;
}

inline void prepareMap(World& world)
{
    std::mt19937 random(20);
    std::bernoulli_distribution wall(0.2);
    const auto isWall = [&](std::int32_t, std::int32_t) { return wall(random); };
    std::shared_ptr<MapData> ground = BenchMaps::walledGround(kSide, kSide, isWall);
    BenchMaps::commitGround(*world.manager->map(), std::move(ground), kSide, kSide);
}

inline std::shared_ptr<NPC> benchCharacter(World& world, TileCoord tile, std::int32_t relation,
                                           const IMPImagePtr& sprite)
{
    auto npc = std::make_shared<NPC>();
    npc->tileX = tile.x;
    npc->tileY = tile.y;
    npc->Kind = 1;
    npc->Relation = relation;
    npc->PathFinder = 1;
    npc->VisionRadius = 12;
    npc->AttackRadius = 0;
    npc->AttackLevel = 1;
    // The idle pause keeps every attack step standing, so the plan stays.
    npc->Idle = 1 << 30;
    for (NPCActionResource& record : npc->actionResources)
        record.image = sprite;
    npc->setTime(world.now);
    world.manager->npcManager()->addNpc(npc, false);
    return npc;
}

// As the game's combat think: one memo of looks over the whole think, so a
// line of sight asked by the engagement and again by the step is walked once.
inline void think(Fighter& fighter)
{
    const SightMemoScope looks;
    if (fighter.npc->engageTarget(fighter.target))
        fighter.npc->combatStep();
}

// What each think or search took: its time, the nodes its A* searches
// expanded, and apart from those the stale heap entries they took.
struct Samples {
    std::vector<double> micros;
    std::vector<double> expansions;
    std::vector<double> stale;
};

inline double meanOf(const std::vector<double>& values)
{
    double sum = 0.0;
    for (const double value : values)
        sum += value;
    return sum / static_cast<double>(values.size());
}

inline double p99Of(std::vector<double>& values)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * 99 / 100)];
}

// Mean and 99th percentile of the per-think times in microseconds and of
// the expansions; the mean of the stale entries.
inline void reportThinks(benchmark::State& state, Samples& samples)
{
    if (samples.micros.empty())
        return;
    state.counters["mean_us"] = meanOf(samples.micros);
    state.counters["p99_us"] = p99Of(samples.micros);
    state.counters["mean_exp"] = meanOf(samples.expansions);
    state.counters["p99_exp"] = p99Of(samples.expansions);
    state.counters["mean_stale"] = meanOf(samples.stale);
}

// Times one think or search and counts the expansions of the map's A*
// searches during it.
template <typename Body>
void sample(World& world, Samples& samples, Body&& body)
{
    PathFinding::SearchStats stats;
    Map& map = *world.manager->map();
    map.setSearchStats(&stats);
    const auto start = std::chrono::steady_clock::now();
    body();
    samples.micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    map.setSearchStats(nullptr);
    samples.expansions.push_back(
        static_cast<double>(stats.expansions - stats.staleExpansions + stats.staleReexpanded));
    samples.stale.push_back(static_cast<double>(stats.staleExpansions));
}

}  // namespace ai_bench
