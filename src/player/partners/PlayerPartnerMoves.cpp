// The partners on the player's path moves: a click the player cannot reach
// sends the idle partners there, and they stay until the player moves
// along a path again.
#include "player/core/Player.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPC.h"
#include "player/partners/PartnerManager.h"
#include "world/LiveWorld.h"

void Player::sendPartnersToTile(TileCoord target)
{
    const LiveWorld* world = LiveWorld::current();
    PartnerManager* partners = world ? world->partnerManager() : nullptr;
    if (!partners)
        return;
    bool anyMoved = false;
    for (const std::shared_ptr<NPC>& partner : partners->partners()) {
        if (!partner->isIdleOrForcedMoving())
            continue;
        // Staying while it sets out, so that following the player does not
        // turn it round at once.
        const bool wasStaying = partner->partnerStays;
        partner->partnerStays = true;
        if (partner->canPerformAction(NPCActionKind::Run))
            partner->runTo(target, false);
        else
            partner->walkTo(target);
        if (partner->isIdleOrForcedMoving())
            partner->partnerStays = wasStaying;
        else
            anyMoved = true;
    }
    if (anyMoved)
        partners->setPartnersStaying(true);
}

void Player::releaseStayingPartners()
{
    const LiveWorld* world = LiveWorld::current();
    if (PartnerManager* partners = world ? world->partnerManager() : nullptr)
        partners->setPartnersStaying(false);
}
