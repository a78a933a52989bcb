#pragma once

#include "world/geometry/WorldCoords.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <variant>
#include <vector>

class Effect;
class GameElement;
class Magic;
struct MagicDispatchContext;

// The effects one launch created, in creation order.
using EffectList = std::vector<std::shared_ptr<Effect>>;

// The one further argument some launchers take: whether a sector launch
// delays its effects at random (bool), a SpecialKind or a region side
// (int32), the aimed-at element, or the launch chain.
using LaunchExtra =
    std::variant<std::monostate, bool, std::int32_t, std::shared_ptr<GameElement>, std::shared_ptr<MagicDispatchContext>>;

// What every launcher receives, in the order the launchers take it, after
// the list to fill.
struct MagicLaunchArguments {
    std::shared_ptr<Magic> magic;
    std::shared_ptr<GameElement> user;
    TileCoord origin;
    TileCoord destination;
    std::int32_t level = 1;
    std::int32_t effectValue = 0;
    std::int32_t evade = 0;
    std::int32_t launcher = 0;
    LaunchExtra extra;
};

// A launcher appends the effects it created (each already handed to the
// effect manager) to the list.
using MagicLauncher = std::function<void(EffectList& effects, const MagicLaunchArguments& arguments)>;

// Which further argument a row hands its launcher.
enum class LaunchExtraKind {
    None,
    NoRandomDelays,  // false
    RandomDelays,    // true
    SpecialKind,     // the level's SpecialKind
    Target,          // the aimed-at element
    Context,         // the launch chain
    SideFromLevel,   // -1: the region's side is taken from the level
};

struct MagicLaunchRow {
    MagicLauncher launcher;  // empty: the row launches nothing yet
    LaunchExtraKind extra = LaunchExtraKind::None;
};

// The launchers of the launch, one row per MoveKind that launches, one per
// Region for MoveKinds 11 and 999, and the round move that replaces them
// all. A MoveKind without a row launches nothing; a trail (19) is queued by
// the launch itself. Launchers register themselves here; until one does,
// its row is empty and launches nothing.
class MagicLaunchTable {
public:
    static MagicLaunchTable& instance();

    // The row of a MoveKind other than 11 and 999; null when it has none.
    MagicLaunchRow* moveKindRow(std::int32_t moveKind);
    // The row of a region shape 1..6; null for any other value.
    MagicLaunchRow* regionRow(std::int32_t region);
    MagicLaunchRow& roundMoveRow() { return roundMove_; }

    // Plays the FlyingSound of a cast; Magic::playFlyingSound unless a
    // test listens in.
    std::function<void(const Magic*, const std::shared_ptr<GameElement>&)> flyingSound;
    // Summons the character of the effect's magic next to the tile for the
    // effect; false when nobody came. Effect::summonNpc unless a test puts
    // its own in.
    std::function<bool(const std::shared_ptr<Effect>&, TileCoord)> summon;

private:
    MagicLaunchTable();

    std::map<std::int32_t, MagicLaunchRow> moveKinds_;
    std::array<MagicLaunchRow, 6> regions_;
    MagicLaunchRow roundMove_;
};

// The further argument a row asks for, from the launch's values.
LaunchExtra makeLaunchExtra(LaunchExtraKind kind, std::int32_t specialKind,
                            const std::shared_ptr<GameElement>& target,
                            const std::shared_ptr<MagicDispatchContext>& context);

// Runs the row's launcher, when it has one, with the row's further argument.
EffectList runLaunchRow(const MagicLaunchRow* row, MagicLaunchArguments arguments, std::int32_t specialKind,
                        const std::shared_ptr<GameElement>& target,
                        const std::shared_ptr<MagicDispatchContext>& context);

// Puts a launcher into a row for the lifetime of the object and restores
// the row's former launcher afterwards (tests record launches this way).
class ScopedMagicLauncher {
public:
    ScopedMagicLauncher(MagicLaunchRow& row, MagicLauncher launcher);
    ~ScopedMagicLauncher();
    ScopedMagicLauncher(const ScopedMagicLauncher&) = delete;
    ScopedMagicLauncher& operator=(const ScopedMagicLauncher&) = delete;

private:
    MagicLaunchRow& row_;
    MagicLauncher previous_;
};
