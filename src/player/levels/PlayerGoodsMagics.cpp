// Magics granted by goods: each worn (or carried, where it works without
// being worn) piece with a "MagicIniWhenUse" is one source keeping that
// magic usable. The sources are counted in the slot's visibility count, so
// a magic both learnt and granted survives the goods coming off, and the
// last piece taken off hides it without losing its level or experience.
#include "player/core/Player.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "platform/text/StringUtils.h"
#include "world/LiveWorld.h"
#include "world/geometry/SaturatingConversions.h"

#include <algorithm>

namespace {

std::int32_t addCounts(std::int32_t a, std::int32_t b)
{
    return SaturatingConversions::clampToInt32(static_cast<std::int64_t>(a) + b);
}

void showGoodsMagicNotice(LiveWorld& world, const char* format, const MagicSlot* slot)
{
    if (slot && slot->magic)
        world.showMessage(formatString(format, slot->magic->Name.c_str()));
}

// A granted magic that is in neither list: shown again from the hidden
// list or learnt. The slot it now has, or none.
MagicSlot* bringGrantedMagic(LiveWorld& world, MagicManager& magics, const std::string& file)
{
    if (magics.isHiddenMagic(file)) {
        MagicSlot* slot = magics.setMagicHidden(file, false, false, false);
        showGoodsMagicNotice(world, "武功%s已可使用", slot);
        return slot;
    }
    return magics.learnMagic(file, false, false, false);
}

std::int32_t grantOf(const Player::GoodsMagicCounts& counts, const std::string& file)
{
    const auto found = counts.find(file);
    return found == counts.end() ? 0 : found->second;
}

}  // namespace

void Player::syncGoodsMagics(const GoodsMagicCounts& counts)
{
    LiveWorld* world = LiveWorld::current();
    MagicManager* magics = world ? world->magicManager() : nullptr;
    if (!magics)
        return;
    if (!goodsMagicGrantsTaken) {
        // The first sync after a load: the saved counts already hold what
        // the goods give, so only a shortfall is made up.
        for (const auto& [file, granted] : counts) {
            if (granted <= 0)
                continue;
            if (MagicSlot* slot = magics->findSlotByFile(file)) {
                slot->HideCount = std::max(slot->HideCount, granted);
            } else if (MagicSlot* brought = bringGrantedMagic(*world, *magics, file)) {
                brought->HideCount = granted;
            }
        }
        goodsMagicGrants = counts;
        goodsMagicGrantsTaken = true;
        return;
    }

    for (const auto& [file, before] : goodsMagicGrants) {
        const std::int32_t lost = std::max(0, before - std::max(0, grantOf(counts, file)));
        MagicSlot* slot = lost > 0 ? magics->findSlotByFile(file) : nullptr;
        if (!slot)
            continue;
        if (slot->HideCount > lost) {
            slot->HideCount -= lost;
            magics->refreshMagicMenus();
            continue;
        }
        slot->HideCount = 1;
        const std::string magicName = slot->magic ? slot->magic->Name.str() : std::string();
        if (magics->setMagicHidden(file, true, false, false))
            world->showMessage(formatString("武功%s已不可使用", magicName.c_str()));
    }
    for (const auto& [file, granted] : counts) {
        std::int32_t gained = granted;
        if (const std::int32_t before = grantOf(goodsMagicGrants, file); before > 0)
            gained -= before;
        if (gained <= 0)
            continue;
        if (MagicSlot* slot = magics->findSlotByFile(file)) {
            slot->HideCount = addCounts(slot->HideCount, gained);
            magics->refreshMagicMenus();
        } else if (MagicSlot* brought = bringGrantedMagic(*world, *magics, file)) {
            brought->HideCount = addCounts(brought->HideCount, gained - 1);
        }
    }
    goodsMagicGrants = counts;
}

void Player::resetGoodsMagicGrants()
{
    goodsMagicGrants.clear();
    goodsMagicGrantsTaken = false;
}
