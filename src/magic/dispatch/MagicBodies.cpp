// The two options that turn a launch toward the bodies lying around its
// destination: casting from each body, and raising characters from them.
#include "MagicUse.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <string_view>

namespace {

// A character file is a few kilobytes; the name comes from a pack's object
// file, so the read is capped rather than trusted.
constexpr std::int32_t kReviveFileReadLimit = 1024 * 1024;

// A name that climbs out of "ini\npc\" names no character file.
bool leavesFolder(std::string_view name)
{
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = name.find_first_of("\\/", start);
        const std::string_view part = name.substr(start, end == std::string_view::npos ? end : end - start);
        if (part == "..")
            return true;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return false;
}

// The revived character's attributes; one that cannot be read keeps its
// defaults and still rises.
void loadRevivedCharacter(NPC& npc, const std::string& name)
{
    if (leavesFolder(name))
        return;
    FileBuffer bytes;
    std::int32_t size = 0;
    if (!File::readFileWithLimit("ini\\npc\\" + name, bytes, size, kReviveFileReadLimit) || size <= 0)
        return;
    INIReader ini = INIReader::fromText(bytes.get());
    if (ini.parseError() == 0)
        npc.loadFromIni(ini, "Init");
}

// A revived character sides with whoever raised it.
std::int32_t revivedRelation(const std::shared_ptr<GameElement>& user)
{
    if (std::dynamic_pointer_cast<Player>(user))
        return 0;
    const auto npc = std::dynamic_pointer_cast<NPC>(user);
    if (!npc)
        return 1;
    return npc->Relation != 0 ? 1 : 0;
}

}  // namespace

std::optional<EffectList> castFromBodies(const MagicUseRequest& request)
{
    const LiveWorld* world = LiveWorld::current();
    if (request.magic->BodyRadius <= 0 || !request.target || !world || !world->objectManager())
        return std::nullopt;
    const std::vector<std::shared_ptr<Object>> bodies =
        world->objectManager()->takeBodiesWithin(request.destination, request.magic->BodyRadius);
    if (bodies.empty())
        return Magic::finishUse(request, {});
    // The copy casts no further bodies, so the recursion stops here.
    auto copy = std::make_shared<Magic>(*request.magic);
    copy->BodyRadius = 0;
    EffectList effects;
    for (const std::shared_ptr<Object>& body : bodies) {
        if (!body)
            continue;
        std::shared_ptr<Magic> magic = copy;
        std::shared_ptr<MagicDispatchContext> context = request.context;
        EffectList launched = Magic::use(magic, request.user, body->tile(), request.destination, request.level,
                                         request.effectValue, request.evade, request.launcher, request.target,
                                         context);
        effects.insert(effects.end(), launched.begin(), launched.end());
    }
    return Magic::finishUse(request, std::move(effects));
}

std::optional<EffectList> reviveBodies(const MagicUseRequest& request)
{
    const Magic& magic = *request.magic;
    const LiveWorld* world = LiveWorld::current();
    if (magic.ReviveBodyRadius <= 0 || !world || !world->objectManager() || !world->npcManager())
        return std::nullopt;
    const std::shared_ptr<NPCManager>& npcs = world->npcManager();
    const std::vector<std::shared_ptr<Object>> bodies =
        world->objectManager()->takeBodiesWithin(request.destination, magic.ReviveBodyRadius);
    std::int32_t revived = 0;
    for (const std::shared_ptr<Object>& body : bodies) {
        if (!body || body->ReviveNpcIni.empty())
            continue;
        if (magic.ReviveBodyMaxCount > 0 && revived >= magic.ReviveBodyMaxCount)
            break;
        const std::shared_ptr<NPC> npc = npcs->createNpc();
        loadRevivedCharacter(*npc, body->ReviveNpcIni);
        npc->Relation = revivedRelation(request.user);
        npc->direction = body->direction;
        npc->LifeMilliseconds = static_cast<std::uint64_t>(std::max<std::int64_t>(magic.ReviveBodyLifeMilliSeconds, 0));
        npcs->addNpc(npc, false);
        // A full list refuses the character: it must not stand on the map
        // unlisted, and it does not count against the limit.
        if (npc->ownerManager.lock() != npcs)
            continue;
        npc->moveToTile(body->tile(), true, false);
        ++revived;
    }
    return Magic::finishUse(request, {});
}
