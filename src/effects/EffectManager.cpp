#include "effects/EffectManager.h"

#include "actors/NPCManager.h"
#include "effects/Effect.h"
#include "effects/EffectPrefetch.h"
#include "effects/manager/EffectCollisions.h"
#include "effects/manager/EffectPassSnapshot.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCPrefetch.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <cstddef>

namespace {

// The whole state word, cleared. A clear word is not written again: the
// removal pass reads the word of every effect each frame, and an idle
// effect's line then stays clean instead of going back to memory.
std::uint32_t takeStateWord(Effect& effect)
{
    const std::uint32_t word = effect.flags;
    if (word != 0)
        effect.flags = 0;
    return word;
}

}  // namespace

EffectManager::EffectManager()
{
    name = "EffectManager";
    setPriority(kPriority);
    // Effects keep their order of addition (it is their update order), and
    // the map draws them tile by tile, so the element draw pass must not.
    keepSorted = 0;
    drawable = 0;
}

EffectManager::~EffectManager()
{
    EffectManager::freeResource();
}

void EffectManager::freeResource()
{
    touchEffects();
    superModeEffect_.reset();
    removeAllChildren();
    // Walk a moved-out list: an effect letting go of its characters may
    // reach back into the manager.
    std::vector<std::shared_ptr<Effect>> released;
    released.swap(effects_);
    superModeCandidates_.clear();
    for (std::shared_ptr<Effect>& effect : released) {
        if (!effect)
            continue;
        holdForOpenSnapshots(*this, effect);
        effect->releaseAll();
        effect.reset();
    }
    effects_.clear();
    superModeCandidates_.clear();
    trails_.clear();
    delayedEffects_.clear();
    deferred_.clear();
}

void EffectManager::afterTimeUpdate()
{
    inTimePass_ = false;
    // Deferred strikes run first: their frames are over before this one's
    // serial and records are taken.
    runDeferredWork();
    ++frameSerial_;
    ++passStamp_;
    touchEffects();
    if (const LiveWorld* world = LiveWorld::current()) {
        if (const std::shared_ptr<Player>& player = world->player())
            player->snapshotFrameStart(frameSerial_);
        if (const std::shared_ptr<NPCManager>& npcs = world->npcManager()) {
            const NPCManager::NpcList& list = npcs->npcs();
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (const NPC* later = NPCPrefetch::ahead(list, i, 8))
                    NPCPrefetch::snapshotLines(*later);
                if (list[i])
                    list[i]->snapshotFrameStart(frameSerial_);
            }
        }
    }
    // From the end toward the head, reading each effect's counts on the way:
    // the element tree copies the children (every effect's counts) for the
    // update pass next, from the head on, and finds the lines read last
    // still in the cache. (With the slots' lead the counts share the line
    // of the effect's table pointer.)
    for (std::size_t i = effects_.size(); i-- > 0;) {
        // The three fields share a line (see EffectPool).
        EffectPrefetch::walkLineBackward(effects_, i, [](const Effect& next) { return &next.frameStartValid; });
        EffectPrefetch::walkLineBackward(effects_, i, [](const Effect& next) { return &next; });
        Effect* effect = effects_[i].get();
        if (!effect)
            continue;
        effect->passedTiles.clear();
        effect->frameStartValid = false;
        effect->listPositionHint = i;
    }
}

void EffectManager::update()
{
    const PassScope pass(this);
    ++passStamp_;
    touchEffects();
    if (!currentSuperModeEffect()) {
        updateDelayedEffects();
        updateTrails();
        if (clearStillFrameStateWords()) {
            touchEffects();
            inTimePass_ = true;
            return;
        }
        resolveEffectCollisions(*this);
    }
    removeFinishedEffects();
    inTimePass_ = true;
}

bool EffectManager::clearStillFrameStateWords()
{
    // Without a mover the collision pass changes nothing, and without a
    // finished effect or an empty place the removal pass only clears the
    // state words: one walk does both, and calls nothing back. It goes from
    // the end, where the update pass has just been, and reads each effect's
    // counts on the way: the element tree's copies of the children, let go
    // of after the pass and taken again for the next frame's, walk them from
    // the head on. At a mover, a finished effect or an empty place it puts
    // back the words it cleared, and the two passes run as ever.
    clearedWords_.clear();
    for (std::size_t i = effects_.size(); i-- > 0;) {
        EffectPrefetch::walkLineBackward(effects_, i, [](const Effect& next) { return &next.flags; });
        EffectPrefetch::walkLineBackward(effects_, i, [](const Effect& next) { return &next.Doing; });
        EffectPrefetch::walkLineBackward(effects_, i, [](const Effect& next) { return &next; });
        Effect* effect = effects_[i].get();
        if (!effect || isCollisionMover(effect) || (effect->flags & Effect::kFinishedState) != 0) {
            for (auto entry = clearedWords_.rbegin(); entry != clearedWords_.rend(); ++entry)
                effects_[entry->first]->flags = entry->second;
            return false;
        }
        if (const std::uint32_t word = effect->flags; word != 0) {
            clearedWords_.emplace_back(i, word);
            effect->flags = 0;
        }
    }
    return true;
}

bool EffectManager::prefetchFollowing(const Effect& effect) const
{
    const std::size_t at = effect.listPositionHint;
    if (at >= effects_.size() || effects_[at].get() != &effect)
        return false;
    // The level lines of the next effect (its level and phase were asked
    // for two updates ago: reading them must not wait), the rest of the
    // state two effects on and its first part three effects on. A waiting
    // effect reads only that first part.
    if (const Effect* next = EffectPrefetch::ahead(effects_, at, 1); next && next->Doing != 2)
        EffectPrefetch::levelLines(*next);
    if (const Effect* second = EffectPrefetch::ahead(effects_, at, 2); second && second->Doing != 2)
        EffectPrefetch::actingLines(*second);
    if (const Effect* later = EffectPrefetch::ahead(effects_, at, 3))
        EffectPrefetch::waitingLines(*later);
    return at >= 3;
}

bool EffectManager::prefetchAfterChild(const Element* child)
{
    // A pass asks about the children in list order: the place after the
    // last one asked about, or the first at the start of a pass.
    std::size_t at = childCursor_ + 1;
    if (at >= effects_.size() || effects_[at].get() != child) {
        at = 0;
        if (effects_.empty() || effects_[0].get() != child)
            return false;
    }
    childCursor_ = at;
    if (const Effect* later = inTimePass_ ? EffectPrefetch::ahead(effects_, at, 8) : nullptr)
        EffectPrefetch::elementLines(*later);
    return true;
}

void EffectManager::addEffect(const std::shared_ptr<Effect>& effect)
{
    if (!effect)
        return;
    touchEffects();
    effect->spawnFrameSerial = frameSerial_;
    effect->listPositionHint = effects_.size();
    listEffect(effect);
    addChild(effect);
    effect->resetTime();
    // A second super-mode effect waits until the current one has ended.
    if (isLiveSuperModeEffect(effect) && !currentSuperModeEffect())
        setSuperModeEffect(effect);
}

void EffectManager::removeEffect(const std::shared_ptr<Effect>& effect)
{
    if (!effect)
        return;
    // The argument may be an entry of the list itself.
    const std::shared_ptr<Effect> target = effect;
    if (std::find(effects_.begin(), effects_.end(), target) == effects_.end())
        return;
    const PassScope pass(this);
    touchEffects();
    // A normal end: a summon the effect keeps dies with it.
    target->releaseAll(true);
    // Letting go may have changed the list, so look the entry up again.
    const auto entry = std::find(effects_.begin(), effects_.end(), target);
    if (entry != effects_.end()) {
        holdForOpenSnapshots(*this, *entry);
        const auto at = entry - effects_.begin();
        if (superModeCandidates_.size() == effects_.size())
            superModeCandidates_.erase(superModeCandidates_.begin() + at);
        effects_.erase(entry);
    }
    removeChild(target);
    if (superModeEffect_.lock() == target)
        superModeEffect_.reset();
}

void EffectManager::removeFinishedEffects()
{
    const PassScope pass(this);
    touchEffects();
    // Most frames end no effect: up to the first finished effect or empty
    // place the walk only clears the state words, which calls nothing back,
    // so the list is copied only from there on.
    std::size_t first = 0;
    std::uint32_t firstWord = 0;
    for (; first < effects_.size(); ++first) {
        // Of a kept effect the walk reads the state word alone.
        EffectPrefetch::walkLine(effects_, first, [](const Effect& next) { return &next.flags; });
        if (!effects_[first])
            break;
        // The whole word is cleared; only the finished bit is acted on.
        firstWord = takeStateWord(*effects_[first]);
        if ((firstWord & Effect::kFinishedState) != 0)
            break;
    }
    if (first == effects_.size()) {
        touchEffects();
        return;
    }
    syncSuperModeCandidates();
    std::vector<std::shared_ptr<Effect>> kept;
    kept.reserve(effects_.size());
    kept.insert(kept.end(), effects_.begin(), effects_.begin() + static_cast<std::ptrdiff_t>(first));
    std::vector<std::uint8_t> keptCandidates(superModeCandidates_.begin(),
                                             superModeCandidates_.begin() + static_cast<std::ptrdiff_t>(first));
    // Let go of as children all together after the walk: one removal each
    // would walk the children once per finished effect. They stay alive
    // (and children) until then.
    std::vector<std::shared_ptr<Element>> finished;
    // By index: an effect letting go of its characters may add effects,
    // which are then walked as well.
    for (std::size_t i = first; i < effects_.size(); ++i) {
        EffectPrefetch::walkLine(effects_, i, [](const Effect& next) { return &next.flags; });
        if (!effects_[i])
            continue;
        const std::uint32_t word = i == first ? firstWord : takeStateWord(*effects_[i]);
        if ((word & Effect::kFinishedState) == 0) {
            kept.push_back(effects_[i]);
            // Effects added meanwhile came with their marks; a list changed
            // otherwise is marked again below.
            keptCandidates.push_back(i < superModeCandidates_.size() ? superModeCandidates_[i] : 1);
            continue;
        }
        // Held from here: letting go may change the list.
        const std::shared_ptr<Effect> effect = effects_[i];
        if (superModeEffect_.lock() == effect)
            superModeEffect_.reset();
        // A normal end: a summon the effect keeps dies with it.
        effect->releaseAll(true);
        holdForOpenSnapshots(*this, effect);
        finished.push_back(effect);
        if (i < effects_.size() && effects_[i] == effect)
            effects_[i].reset();
    }
    const bool marksInStep = superModeCandidates_.size() == effects_.size();
    effects_.swap(kept);
    superModeCandidates_.swap(keptCandidates);
    if (!marksInStep)
        superModeCandidates_.clear();
    syncSuperModeCandidates();
    removeChildren(finished);
    touchEffects();
}
