/*
 * Turns an action kind into a newly made state object bound to a character. A request goes first
 * to the installed override, if there is one; when that yields nothing, the table is scanned from
 * the top, and a kind without a row ends as a Stand state. The makers only construct, so entering
 * the state and making it current is left to the caller. The override slot is the one piece of
 * state that lasts between calls.
 */
#include "actors/actions/NPCActionFactory.h"

#include "actors/actions/NPCActionJump.h"
#include "actors/actions/NPCActionMovedByForce.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/actions/NPCActionSit.h"
#include "actors/actions/NPCActionSpecial.h"
#include "actors/actions/NPCActionStand.h"
#include "actors/actions/NPCActionWalk.h"
#include "actors/actions/combat/NPCActionAttack.h"
#include "actors/actions/combat/NPCActionDeath.h"
#include "actors/actions/combat/NPCActionHide.h"
#include "actors/actions/combat/NPCActionHurt.h"
#include "actors/actions/combat/NPCActionMagic.h"

#include <utility>

namespace {

using Maker = std::shared_ptr<NPCActionBase> (*)(NPC& npc, std::int32_t kind);

// The kind goes unused in this and the other makers; the parameter is there so that they all fit
// the Maker signature. A state that serves two kinds has to find its variant itself, as
// NPCActionJump::enter() does with useFightVariant().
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

std::shared_ptr<NPCActionBase> makeJump(NPC& npc, std::int32_t)
{
    return std::make_shared<NPCActionJump>(&npc);
}

std::shared_ptr<NPCActionBase> makeBounce(NPC& npc, std::int32_t)
{
    return std::make_shared<NPCActionBounce>(&npc);
}

std::shared_ptr<NPCActionBase> makeForcedMove(NPC& npc, std::int32_t)
{
    return std::make_shared<NPCActionMagicForcedMove>(&npc);
}

std::shared_ptr<NPCActionBase> makeSit(NPC& npc, std::int32_t)
{
    return std::make_shared<NPCActionSit>(&npc);
}

std::shared_ptr<NPCActionBase> makeSpecial(NPC& npc, std::int32_t)
{
    return std::make_shared<NPCActionSpecial>(&npc);
}

std::shared_ptr<NPCActionBase> makeAttack(NPC& npc, std::int32_t)
{
    return std::make_shared<NPCActionAttack>(&npc);
}

std::shared_ptr<NPCActionBase> makeMagic(NPC& npc, std::int32_t)
{
    return std::make_shared<NPCActionMagic>(&npc);
}

std::shared_ptr<NPCActionBase> makeHurt(NPC& npc, std::int32_t)
{
    return std::make_shared<NPCActionHurt>(&npc);
}

std::shared_ptr<NPCActionBase> makeDeath(NPC& npc, std::int32_t)
{
    return std::make_shared<NPCActionDeath>(&npc);
}

std::shared_ptr<NPCActionBase> makeHide(NPC& npc, std::int32_t)
{
    return std::make_shared<NPCActionHide>(&npc);
}

// The state of each kind; kinds not listed make a Stand state.
struct Row {
    std::int32_t kind;
    // A plain function pointer, which lets the table be constexpr; a lambda with captures would
    // not convert to it.
    Maker make;
};
// Kinds may share a maker, but a kind needs a single row: the scan stops at the first match and
// would never reach a second. A kind added here must also go into
// NPCActionKind::isStandStateKind(), which lists the same kinds by hand.
constexpr Row kRows[] = {
    {NPCActionKind::Walk, makeWalk},            {NPCActionKind::FightWalk, makeWalk},
    {NPCActionKind::Run, makeRun},              {NPCActionKind::FightRun, makeRun},
    {NPCActionKind::Jump, makeJump},            {NPCActionKind::FightJump, makeJump},
    {NPCActionKind::Attack, makeAttack},        {NPCActionKind::Attack1, makeAttack},
    {NPCActionKind::Attack2, makeAttack},       {NPCActionKind::SpecialAttack, makeAttack},
    {NPCActionKind::Magic, makeMagic},          {NPCActionKind::Hurt, makeHurt},
    {NPCActionKind::Sit, makeSit},             {NPCActionKind::Seated, makeSit},
    {NPCActionKind::Death, makeDeath},          {NPCActionKind::Special, makeSpecial},
    {NPCActionKind::Bounce, makeBounce},        {NPCActionKind::MagicForcedMove, makeForcedMove},
    {NPCActionKind::Hide, makeHide},
};
// 0, 1, 14 to 20 and every other value.
constexpr Maker kMakeStand = makeStand;

// The slot is a function-local static, built on first use, and is returned by reference so that
// the setter can replace it in place.
NPCActionFactory::Override& overrideSlot()
{
    static NPCActionFactory::Override installed;
    return installed;
}

}  // namespace

std::shared_ptr<NPCActionBase> NPCActionFactory::makeAction(NPC& npc, std::int32_t kind)
{
    // An empty std::function tests false, so without an override the call is skipped. A null
    // result falls through to the table, so a test can replace one kind and leave the others
    // alone.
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
    // The caller gets the old override back and can restore it by passing it in again; passing an
    // empty one uninstalls.
    return std::exchange(overrideSlot(), std::move(override));
}
