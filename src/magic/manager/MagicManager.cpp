/*
 * Sets up and empties a character's magic lists, tells which range a slot index belongs to, and
 * makes or caches magic definitions. The ranges are read from the current layout on each call,
 * while initializeSlots sizes the lists once from the layout it finds. During a replacement
 * activeSlots holds the replacement and stashedPrimarySlots the character's own list, so the
 * clearing methods end the replacement before they empty the slots. A slot gets a definition of
 * its own, whereas the cache shares one per file name. The refresh methods pass changes on to the
 * player and the menus.
 */
#include "MagicManager.h"

#include "magic/definition/Magic.h"
#include "platform/log/Log.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/WorldChange.h"
#include "world/global/Global.h"

#include <string>

namespace {

// The layout of the live world, or the fixed one while there is no game
// (partner loading and the tools read lists without a world).
const MagicSlotLayout& currentLayout()
{
    // Static because the function returns a reference, which has to outlive the call.
    static const MagicSlotLayout fixed;
    const LiveWorld* game = LiveWorld::current();
    if (game && game->global())
        return game->global()->magicLayout;
    return fixed;
}

// Empties the slots in place, so the list keeps its length and its indices stay valid.
void clearEvery(MagicSlotList& list)
{
    for (MagicSlot& slot : list)
        slot.clear();
}

}  // namespace

MagicManager::MagicManager()
{
    initializeSlots();
}

MagicManager::~MagicManager()
{
    reset();
}

void MagicManager::initializeSlots()
{
    // A layout count below 1 is ignored: a count of 0 leaves the default of 42 slots.
    std::int32_t count = kDefaultSlotCount;
    const LiveWorld* game = LiveWorld::current();
    if (game && game->global()) {
        const std::int32_t layoutCount = game->global()->magicLayout.slotCount();
        if (layoutCount >= 1)
            count = layoutCount;
    }
    activeSlots.assign(static_cast<std::size_t>(count), MagicSlot{});
    hiddenSlots.assign(static_cast<std::size_t>(count), MagicSlot{});
    currentMagic.reset();
    loadExperienceRules();
}

// Puts the own list back and drops the replacement's present state; its entry in replacementLists
// is not updated.
void MagicManager::endReplacementWithoutSaving()
{
    // Without a replacement the stash does not hold the own list, and moving it in would lose
    // activeSlots.
    if (replacementActive)
        activeSlots = std::move(stashedPrimarySlots);
    replacementActive = false;
    replacementKey.clear();
    stashedPrimarySlots.clear();
}

void MagicManager::reset()
{
    skillTreeState.groups.clear();
    skillTreeState.nodes.clear();
    // Has to come before the slots are cleared: the other way round, the stashed list would move
    // into activeSlots with its magic still in it.
    endReplacementWithoutSaving();
    replacementLists.clear();
    clearEvery(activeSlots);
    clearEvery(hiddenSlots);
    magicCache.clear();
    currentMagic.reset();
}

void MagicManager::clearForWorldLoad()
{
    endReplacementWithoutSaving();
    replacementLists.clear();
    currentMagic.reset();
    clearEvery(activeSlots);
    clearEvery(hiddenSlots);
    // The refreshes come last so that they work from the emptied lists.
    refreshOwnerAttributes();
    refreshMagicMenus();
}

// ---- Layout ----

std::int32_t MagicManager::storeIndexBegin() const
{
    return currentLayout().storeBegin;
}

std::int32_t MagicManager::storeIndexEnd() const
{
    return currentLayout().storeEnd;
}

std::int32_t MagicManager::bottomIndexBegin() const
{
    return currentLayout().bottomBegin;
}

std::int32_t MagicManager::bottomIndexEnd() const
{
    return currentLayout().bottomEnd;
}

std::int32_t MagicManager::bottomSlotCount() const
{
    return currentLayout().bottomCount();
}

std::int32_t MagicManager::bottomSlotToIndex(std::int32_t position) const
{
    return currentLayout().bottomSlotToIndex(position);
}

std::int32_t MagicManager::indexToBottomSlot(std::int32_t index) const
{
    return currentLayout().indexToBottomSlot(index);
}

std::int32_t MagicManager::xiuLianIndex() const
{
    return currentLayout().practiceIndex;
}

std::int32_t MagicManager::hideStartIndex() const
{
    return currentLayout().hideStartIndex;
}

bool MagicManager::isStoreIndex(std::int32_t index) const
{
    return currentLayout().store().contains(index);
}

bool MagicManager::isBottomIndex(std::int32_t index) const
{
    return currentLayout().isBottomIndex(index);
}

bool MagicManager::isXiuLianIndex(std::int32_t index) const
{
    return currentLayout().isPracticeIndex(index);
}

std::int32_t MagicManager::slotCount() const
{
    // This is the length of the list in use, which may differ from the slot count of the present
    // layout.
    return static_cast<std::int32_t>(activeSlots.size());
}

// ---- Definitions ----

std::shared_ptr<Magic> MagicManager::makeSlotMagic(std::string_view name, std::string_view context)
{
    // Made anew on each call and not taken from the cache, so two slots with the same file hold
    // different definitions and can be told apart by identity.
    auto magic = std::make_shared<Magic>();
    magic->loadFromFile(name);
    if (!magic->loaded) {
        const std::string file(name);
        const std::string from(context);
        logMessage("MagicManager: skip unavailable Magic %s from %s\n", file.c_str(), from.c_str());
        return nullptr;
    }
    // The slot's effects carry this reference, so their experience finds
    // exactly this slot even when another slot holds the same file.
    magic->experienceOwner = MagicExperienceOwner{true, magic};
    return magic;
}

std::shared_ptr<Magic> MagicManager::getCachedMagic(std::string_view name)
{
    if (name.empty())
        return nullptr;
    const std::string key(name);
    // A hit can be a definition that failed to load, so callers have to check `loaded` as well as
    // null.
    if (const auto found = magicCache.find(key); found != magicCache.end())
        return found->second;
    // A failed load is kept as well: a missing file named by many
    // characters is looked for once.
    auto magic = std::make_shared<Magic>();
    magic->loadFromFile(name);
    magicCache.emplace(key, magic);
    return magic;
}

void MagicManager::purgeUnusedMagicCache()
{
    for (auto entry = magicCache.begin(); entry != magicCache.end();) {
        // A count of 1 means that only the cache holds the definition; weak references do not
        // count. Failed loads nobody holds go too, so their files are looked for again on the next
        // request.
        if (entry->second.use_count() <= 1) {
            if (entry->second)
                entry->second->releaseResources();
            entry = magicCache.erase(entry);
        } else {
            ++entry;
        }
    }
}

// ---- Refreshes ----

void MagicManager::refreshOwnerAttributes()
{
    // A temporary manager (another character's list) never touches the player.
    const LiveWorld* game = LiveWorld::current();
    if (!game || game->magicManager() != this || !game->player())
        return;
    // The attributes come first, so the vitals are clamped after any change to them.
    game->player()->updateEffectiveAttributes();
    game->player()->clampVitals();
}

void MagicManager::refreshMagicMenus()
{
    LiveWorld::announce(WorldChange::StoredMagic);
    LiveWorld::announce(WorldChange::BottomMagic);
    LiveWorld::announce(WorldChange::PracticeMagic);
    LiveWorld::announce(WorldChange::KnownMagic);
}

// The store range is tested first, then the bottom one. Any other index, even one outside the
// list, is announced as a practice change.
void MagicManager::refreshMenuForIndex(std::int32_t index)
{
    if (isStoreIndex(index))
        LiveWorld::announce(WorldChange::StoredMagic);
    else if (isBottomIndex(index))
        LiveWorld::announce(WorldChange::BottomMagic);
    else
        LiveWorld::announce(WorldChange::PracticeMagic);
    LiveWorld::announce(WorldChange::KnownMagic);
}
