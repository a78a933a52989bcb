/*
 * Enters the pattern launchers into the dispatch table by MoveKind, with kinds 7 and 8 sharing one
 * launcher, and fills the separate round-move row.
 */
#include "LaunchCommon.h"

#include "magic/definition/Magic.h"

void registerPatternLaunchers(MagicLaunchTable& table)
{
    const std::pair<std::int32_t, MagicLauncher> rows[] = {
        {1, &Magic::launchAtTarget},  {2, &Magic::launchSingle},           {3, &Magic::launchLine},
        {4, &Magic::launchCircle},    {5, &Magic::launchStaggeredCircle},  {6, &Magic::launchSpiral},
        {7, &Magic::launchSector},    {8, &Magic::launchSector},           {9, &Magic::launchWallAtTarget},
        {10, &Magic::launchMovingWall}, {16, &Magic::launchHoming},        {17, &Magic::launchToTargetTile},
        {24, &Magic::launchChevron},
    };
    // A MoveKind for which the table returns no row is skipped; existing rows have only their
    // launcher replaced.
    for (const auto& [moveKind, launcher] : rows)
        if (MagicLaunchRow* row = table.moveKindRow(moveKind))
            row->launcher = launcher;
    table.roundMoveRow().launcher = &Magic::launchRoundMove;
}
