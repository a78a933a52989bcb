// The second phase of a character list load: every character is built off
// the live list, then added in one step (or replaces the list, the partners
// staying) on the main thread.
#include "actors/NPCManager.h"
#include "actors/lists/ListFileCommon.h"
#include "actors/lists/PreparedNpcList.h"
#include "engine/Engine.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "npc/levels/LevelTableReadScope.h"
#include "platform/log/Log.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The characters a commit leaves listed before it adds its own.
std::size_t remainingAfterCommit(const NPCManager::NpcList& listed, bool replace)
{
    if (!replace)
        return listed.size();
    // Null entries are not counted either.
    return static_cast<std::size_t>(std::count_if(listed.begin(), listed.end(), [](const std::shared_ptr<NPC>& npc) {
        return npc && npc->Kind == NPCKind::Partner;
    }));
}

}  // namespace

// Works in two halves: the checks and the build, in which a refusal or a stop returns false with
// the live list as it was, and the switch-over, which starts with beforeReplace and has no way to
// fail.
bool NPCManager::commitPreparedNpcList(const PreparedNpcList& list, bool replace, const BeforeReplace& beforeReplace,
                                       const ShouldContinue& shouldContinue, bool pickOneAtRandom)
{
    const ListFiles::DirectoryCacheScope listings;
    // The characters of a list name the same few level files many times
    // over: each is looked for and read once per commit.
    const LevelTableReadScope levelTables;
    const LiveWorld* world = LiveWorld::current();
    if (!list.reader || !world || !world->player() || !world->map() || !engine)
        return false;
    if (!Engine::isMainThread()) {
        logMessage("NPCManager: prepared NPC commit must run on the SDL main thread");
        return false;
    }
    // A negative count is taken as none; cast to size_t as it stands, it would become an enormous
    // number.
    const std::int32_t sections = std::max(list.sectionCount, 0);
    const std::size_t adding = pickOneAtRandom ? (sections > 0 ? 1 : 0) : static_cast<std::size_t>(sections);
    // Replacing a list that holds 3 partners with 20 sections needs room for 23. Without replace,
    // all the characters now listed count in place of the 3.
    if (remainingAfterCommit(npcs_, replace) + adding > kMaxNpcs) {
        logMessage("NPCManager: NPC list exceeds runtime capacity in %s", list.sourceName.c_str());
        return false;
    }

    NpcList built;
    built.reserve(adding);
    // With a random pick, `adding` is 1 and this is the section to build: out of 5 sections a draw
    // of 3 loads NPC003 alone. Otherwise the build starts at 0 and takes them all.
    const std::int32_t first = pickOneAtRandom && sections > 0 ? Engine::getRandomInt(0, sections - 1) : 0;
    for (std::size_t i = 0; i < adding; ++i) {
        // Asked before each character and once more after the last, so a stop during the build
        // only throws away `built`.
        if (shouldContinue && !shouldContinue())
            return false;
        const std::shared_ptr<NPC> npc = createNpc();
        npc->loadFromIni(*list.reader, ListFiles::sectionName("NPC", first + static_cast<std::int32_t>(i)));
        if (list.refreshPartners)
            refreshPartnerRecord(*npc);
        built.push_back(npc);
    }
    if (shouldContinue && !shouldContinue())
        return false;

    if (replace) {
        if (beforeReplace)
            beforeReplace();
        // The order matters: the partners are taken out before the list is cleared and come back
        // once the new characters are in.
        detachPartners();
        clear(false);
        for (const std::shared_ptr<NPC>& npc : built)
            addNpc(npc, false);
        reattachPartners();
        pruneImageCache();
        return true;
    }
    // Adding an empty list succeeds without calling beforeReplace, whereas replacing with an empty
    // one does call it and clears the list.
    if (built.empty())
        return true;
    if (beforeReplace)
        beforeReplace();
    for (const std::shared_ptr<NPC>& npc : built)
        addNpc(npc, false);
    return true;
}

// Prepares the list and commits it in one call, with the random pick off. A file that cannot be
// read or parsed returns before the commit begins.
bool NPCManager::loadNpcList(const std::string& fileName, bool replace, const BeforeReplace& beforeReplace,
                             const ShouldContinue& shouldContinue, bool compatible)
{
    PreparedNpcList list;
    if (!prepareNpcListFromFile(fileName, list, compatible))
        return false;
    return commitPreparedNpcList(list, replace, beforeReplace, shouldContinue, false);
}

bool NPCManager::loadNpcListFromBytes(const std::string& sourceName, std::string_view bytes, bool replace,
                                      const BeforeReplace& beforeReplace, const ShouldContinue& shouldContinue)
{
    if (!ListFiles::acceptableBytes(sourceName, bytes))
        return false;
    // Tested ahead of the parse to spare the work; the commit makes the same tests again and adds
    // its own for the engine and the thread.
    const LiveWorld* world = LiveWorld::current();
    if (!world || !world->player() || !world->map())
        return false;
    PreparedNpcList list;
    if (!prepareNpcListFromBytes(sourceName, bytes, list))
        return false;
    return commitPreparedNpcList(list, replace, beforeReplace, shouldContinue, false);
}
