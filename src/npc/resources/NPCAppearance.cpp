// What a character shows beyond its own look: the temporary look of an
// appearance magic, the special action played once (in place of the
// current action or over it) and the body left behind after death.
#include "npc/core/NPC.h"

#include "actors/ObjectManager.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/objects/Object.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "magic/definition/Magic.h"
#include "platform/routing/ResourcePath.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

namespace {

// The game profile's special action mode that plays the sprite over the
// running action instead of switching to the Special action.
constexpr std::int32_t kOverlaySpecialAction = 1;

bool overlaysSpecialActions()
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->global() && world->global()->specialActionMode == kOverlaySpecialAction;
}

}  // namespace

void NPC::applyMagicNpcIni(const Magic& magic)
{
    if (magic.NpcIni.empty()) {
        restoreAppearance(true);
        return;
    }
    // A second appearance magic keeps the first backup: the character's own
    // look is what comes back in the end.
    if (!actionResourcesReplaced) {
        savedActionResources = actionResources;
        actionResourcesReplaced = true;
    }
    if (!loadNpcResourceFile(magic.NpcIni)) {
        restoreAppearance(true);
        return;
    }
    replacementNpcIni = magic.NpcIni;
    stand();
}

bool NPC::playSpecialAction(const std::string& file)
{
    NPCActionResource& special = actionResources[ActionResourceIndex::Special];
    const NPCActionResource kept = special;
    setSpecialActionFile(file);
    if (!hasActionAnimation(special)) {
        special = kept;
        return false;
    }
    if (overlaysSpecialActions()) {
        // The running action goes on underneath; the drawing shows the
        // overlay's frames and the update ends it.
        overlaySpecialResource = special;
        special = kept;
        overlayElapsed = 0;
        overlayActive = true;
        overlayInterrupted = false;
        overlayDuration = IMP::getAnimationLength(overlaySpecialResource.image);
        overlaySavedDir = direction;
        overlayActionSerial = actionController->changeCounter();
        return true;
    }
    overlayActive = false;
    overlayInterrupted = false;
    actionController->forceAction(NPCActionKind::Special);
    return actionController->isCurrentKind(NPCActionKind::Special);
}

void NPC::addBodyObject(std::uint64_t removalMs)
{
    if (IsNodAddBody || BodyIni.empty())
        return;
    // The name comes from the character's file: it must stay a plain path
    // inside the pack's object folder.
    if (!isNormalizedRelativeResourcePath(BodyIni))
        return;
    const LiveWorld* world = LiveWorld::current();
    if (!world || !world->objectManager())
        return;
    const std::shared_ptr<Object> body =
        world->objectManager()->addObjectFromFile(BodyIni, tileX, tileY, direction, offset());
    if (body && removalMs != 0)
        body->MillisecondsToRemove = removalMs;
}
