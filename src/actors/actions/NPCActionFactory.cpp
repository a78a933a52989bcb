#include "actors/actions/NPCActionFactory.h"

#include "actors/actions/KindOnlyAction.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/actions/NPCActionSit.h"
#include "actors/actions/NPCActionSpecial.h"
#include "actors/actions/NPCActionStand.h"
#include "actors/actions/NPCActionWalk.h"

#include <utility>

namespace {

using Maker = std::shared_ptr<NPCActionBase> (*)(NPC& npc, std::int32_t kind);

std::shared_ptr<NPCActionBase> makeKindOnly(NPC& npc, std::int32_t kind)
{
    return std::make_shared<KindOnlyAction>(&npc, kind);
}

std::shared_ptr<NPCActionBase> makeStand(NPC& npc, std::int32_t)
{
    return std::make_shared<NPCActionStand>(&npc);
}

std::shared_ptr<NPCActionBase> makeWalk(NPC& npc, std::int32_t)
{
    return std::make_shared<NPCActionWalk>(&npc);
}

std::shared_ptr<NPCActionBase> makeRun(NPC& npc, std::int32_t)
{
    return std::make_shared<NPCActionRun>(&npc);
}

std::shared_ptr<NPCActionBase> makeSit(NPC& npc, std::int32_t)
{
    return std::make_shared<NPCActionSit>(&npc);
}

std::shared_ptr<NPCActionBase> makeSpecial(NPC& npc, std::int32_t)
{
    return std::make_shared<NPCActionSpecial>(&npc);
}

// The state of each kind. Every state issue puts its own maker in its rows;
// kinds not listed make a Stand state.
struct Row {
    std::int32_t kind;
    Maker make;
};
constexpr Row kRows[] = {
    {NPCActionKind::Walk, makeWalk},            {NPCActionKind::FightWalk, makeWalk},
    {NPCActionKind::Run, makeRun},              {NPCActionKind::FightRun, makeRun},
    {NPCActionKind::Jump, makeKindOnly},        {NPCActionKind::FightJump, makeKindOnly},
    {NPCActionKind::Attack, makeKindOnly},      {NPCActionKind::Attack1, makeKindOnly},
    {NPCActionKind::Attack2, makeKindOnly},     {NPCActionKind::SpecialAttack, makeKindOnly},
    {NPCActionKind::Magic, makeKindOnly},       {NPCActionKind::Hurt, makeKindOnly},
    {NPCActionKind::Sit, makeSit},             {NPCActionKind::Seated, makeSit},
    {NPCActionKind::Death, makeKindOnly},       {NPCActionKind::Special, makeSpecial},
    {NPCActionKind::Bounce, makeKindOnly},      {NPCActionKind::MagicForcedMove, makeKindOnly},
    {NPCActionKind::Hide, makeKindOnly},
};
// 0, 1, 14 to 20 and every other value.
constexpr Maker kMakeStand = makeStand;

NPCActionFactory::Override& overrideSlot()
{
    static NPCActionFactory::Override installed;
    return installed;
}

}  // namespace

std::shared_ptr<NPCActionBase> NPCActionFactory::makeAction(NPC& npc, std::int32_t kind)
{
    if (const Override& installed = overrideSlot())
        if (std::shared_ptr<NPCActionBase> made = installed(npc, kind))
            return made;
    for (const Row& row : kRows)
        if (row.kind == kind)
            return row.make(npc, kind);
    return kMakeStand(npc, kind);
}

NPCActionFactory::Override NPCActionFactory::setOverrideForTesting(Override override)
{
    return std::exchange(overrideSlot(), std::move(override));
}
