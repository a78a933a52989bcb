// The dispatch tables of a launch: MoveKind to launcher, Region to launcher.
#include "MagicLaunchTable.h"

#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "magic/launchers/CharacterLaunchers.h"
#include "magic/launchers/LaunchCommon.h"
#include "magic/launchers/RegionLaunchers.h"

#include <utility>

// Decides which launcher carries out a launch and hands it the one further argument its row asks
// for. The single table is built on first use: the constructor fixes each row's kind of argument,
// then the register functions receive the table. A launch looks up its row and passes it to
// runLaunchRow, which builds that argument, calls the launcher and returns the effects it
// appended. ScopedMagicLauncher swaps a launcher inside an existing row, so a row must outlive it.
MagicLaunchTable& MagicLaunchTable::instance()
{
    static MagicLaunchTable table;
    return table;
}

MagicLaunchTable::MagicLaunchTable() : flyingSound(&Magic::playFlyingSound)
{
    using Kind = LaunchExtraKind;
    // MoveKinds 1..10, 13, 15..17 and 20..24; 13 passes its gate first.
    const std::pair<std::int32_t, Kind> rows[] = {
        {1, Kind::None},        {2, Kind::None},           {3, Kind::None},    {4, Kind::None},
        {5, Kind::None},        {6, Kind::None},           {7, Kind::NoRandomDelays},
        {8, Kind::RandomDelays}, {9, Kind::None},          {10, Kind::None},   {13, Kind::SpecialKind},
        {15, Kind::Context},    {16, Kind::Target},        {17, Kind::None},   {20, Kind::None},
        {21, Kind::Target},     {22, Kind::None},          {23, Kind::SpecialKind}, {24, Kind::None},
    };
    for (const auto& [moveKind, extra] : rows)
        moveKinds_[moveKind].extra = extra;
    regions_[0].extra = Kind::SideFromLevel;
    // The table passes itself because instance() is still initialising its static here; a register
    // function that called instance() would re-enter that initialisation, which is undefined. The
    // MoveKind rows must exist by now, since moveKindRow finds rows but creates none.
    registerPatternLaunchers(*this);
    registerRegionLaunchers(*this);
    registerCharacterLaunchers(*this);
}

MagicLaunchRow* MagicLaunchTable::moveKindRow(std::int32_t moveKind)
{
    const auto found = moveKinds_.find(moveKind);
    return found != moveKinds_.end() ? &found->second : nullptr;
}

MagicLaunchRow* MagicLaunchTable::regionRow(std::int32_t region)
{
    // Regions count from 1 and the array from 0: Region 6 reads index 5, while 0 and 7 give null.
    if (region < 1 || region > static_cast<std::int32_t>(regions_.size()))
        return nullptr;
    return &regions_[static_cast<std::size_t>(region - 1)];
}

LaunchExtra makeLaunchExtra(LaunchExtraKind kind, std::int32_t specialKind,
                            const std::shared_ptr<GameElement>& target,
                            const std::shared_ptr<MagicDispatchContext>& context)
{
    switch (kind) {
    case LaunchExtraKind::NoRandomDelays:
        return false;
    case LaunchExtraKind::RandomDelays:
        return true;
    case LaunchExtraKind::SpecialKind:
        return specialKind;
    case LaunchExtraKind::Target:
        return target;
    case LaunchExtraKind::Context:
        return context;
    case LaunchExtraKind::SideFromLevel:
        return std::int32_t{-1};
    case LaunchExtraKind::None:
        break;
    }
    return std::monostate{};
}

EffectList runLaunchRow(const MagicLaunchRow* row, MagicLaunchArguments arguments, std::int32_t specialKind,
                        const std::shared_ptr<GameElement>& target,
                        const std::shared_ptr<MagicDispatchContext>& context)
{
    EffectList effects;
    if (!row || !row->launcher)
        return effects;
    // The arguments came by value, so filling in the extra leaves the caller's request untouched.
    arguments.extra = makeLaunchExtra(row->extra, specialKind, target, context);
    row->launcher(effects, arguments);
    return effects;
}

// Exchanging the launchers moves the old one out without a copy. Two scopes on one row must end in
// reverse order, or the wrong launcher stays behind.
ScopedMagicLauncher::ScopedMagicLauncher(MagicLaunchRow& row, MagicLauncher launcher)
    : row_(row), previous_(std::exchange(row.launcher, std::move(launcher)))
{
}

ScopedMagicLauncher::~ScopedMagicLauncher()
{
    row_.launcher = std::move(previous_);
}
