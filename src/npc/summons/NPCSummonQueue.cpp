// A caster's queues of the characters it summoned, one per magic, oldest
// first: the magic's MaxCount counts the live ones, and a new summon at the
// cap dismisses the oldest.
#include "npc/summons/SummonQueue.h"

#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"

#include <algorithm>

std::string summonQueueKey(const Magic& magic)
{
    return magic.fileName.empty() ? magic.Name.str() : magic.fileName;
}

namespace {

// A summon that died or was hidden no longer counts.
bool isLiveSummon(const std::weak_ptr<NPC>& entry)
{
    const std::shared_ptr<NPC> summoned = entry.lock();
    return summoned && !summoned->isInDeathAction() && !summoned->isHidden();
}

}  // namespace

std::deque<std::weak_ptr<NPC>>* NPC::prunedSummonQueue(const Magic& magic)
{
    const std::string key = summonQueueKey(magic);
    if (key.empty())
        return nullptr;
    const auto found = summonsByMagic.find(key);
    if (found == summonsByMagic.end())
        return nullptr;
    std::erase_if(found->second, [](const std::weak_ptr<NPC>& entry) { return !isLiveSummon(entry); });
    return &found->second;
}

std::int32_t NPC::countSummons(const Magic& magic)
{
    const std::deque<std::weak_ptr<NPC>>* queue = prunedSummonQueue(magic);
    return queue ? static_cast<std::int32_t>(queue->size()) : 0;
}

void NPC::dismissOldestSummon(const Magic& magic)
{
    std::deque<std::weak_ptr<NPC>>* queue = prunedSummonQueue(magic);
    if (!queue || queue->empty())
        return;
    const std::shared_ptr<NPC> oldest = queue->front().lock();
    queue->pop_front();
    if (oldest && !oldest->isInDeathAction() && !oldest->isHidden()) {
        oldest->Life = 0;
        oldest->onDeath();
    }
}

void NPC::registerSummon(const Magic& magic, const std::shared_ptr<NPC>& character)
{
    const std::string key = summonQueueKey(magic);
    if (!character || key.empty())
        return;
    prunedSummonQueue(magic);
    summonsByMagic[key].push_back(character);
}
