/*
 * Supplies the built-in slot ranges of the goods and magic lists and the tests that ranges changed
 * by a pack must pass. A loader starts from the defaults, overwrites single fields, then runs the
 * tests. They come before any list is sized, because slotCount follows whatever range ends the
 * layout holds.
 */
#include "SlotLayouts.h"

#include <algorithm>
#include <limits>

namespace {

// Widened so that no pair of indices, however odd, overflows on the way.
std::int32_t onePastHighest(std::initializer_list<std::int32_t> ends)
{
    const std::int64_t next = static_cast<std::int64_t>(std::max(ends)) + 1;
    return static_cast<std::int32_t>(std::min<std::int64_t>(next, std::numeric_limits<std::int32_t>::max()));
}

// Checked ahead of the overlap tests, since isDisjointFrom compares ends and can call an inverted
// range disjoint.
bool isWellFormed(const IndexRange& range)
{
    return range.begin >= 0 && range.end >= range.begin && range.end < kSlotIndexLimit;
}

}  // namespace

std::int32_t IndexRange::count() const
{
    if (end < begin)
        return 0;
    const std::int64_t span = static_cast<std::int64_t>(end) - begin + 1;
    return static_cast<std::int32_t>(std::min<std::int64_t>(span, std::numeric_limits<std::int32_t>::max()));
}

GoodsSlotLayout GoodsSlotLayout::defaults(bool extendedInventory)
{
    GoodsSlotLayout layout;
    // The equipment now lies below the bar, so the bar's end sets the size: 222 gives 223 slots,
    // with 198-199 and 207-219 in no range.
    if (extendedInventory) {
        layout.storeEnd = 197;
        layout.bottomBegin = 220;
        layout.bottomEnd = 222;
        layout.equipBegin = 200;
        layout.equipEnd = 206;
    }
    return layout;
}

std::int32_t GoodsSlotLayout::slotCount() const
{
    return onePastHighest({storeEnd, bottomEnd, equipEnd});
}

MagicSlotLayout MagicSlotLayout::defaults(bool extendedInventory, bool separateTalentSlots)
{
    MagicSlotLayout layout;
    if (extendedInventory) {
        layout.bottomBegin = 39;
        layout.bottomEnd = 43;
        layout.practiceIndex = 48;
    }
    if (separateTalentSlots) {
        layout.talentBegin = 415;
        layout.talentEnd = 444;
    }
    return layout;
}

std::int32_t MagicSlotLayout::slotCount() const
{
    // Without talents talentEnd is -1 and never raises the maximum: the ordinary layout gives 41 +
    // 1 = 42.
    return onePastHighest({storeEnd, bottomEnd, practiceIndex, talentEnd});
}

bool isValidGoodsLayout(const GoodsSlotLayout& layout)
{
    const IndexRange store = layout.store();
    const IndexRange bottom = layout.bottom();
    const IndexRange equip = layout.equip();
    return isWellFormed(store) && isWellFormed(bottom) && isWellFormed(equip) && store.isDisjointFrom(bottom) &&
           store.isDisjointFrom(equip) && bottom.isDisjointFrom(equip);
}

bool isValidMagicLayout(const MagicSlotLayout& layout)
{
    const IndexRange store = layout.store();
    const IndexRange bottom = layout.bottom();
    const std::int32_t practice = layout.practiceIndex;
    return isWellFormed(store) && isWellFormed(bottom) && practice >= 0 && practice < kSlotIndexLimit &&
           store.isDisjointFrom(bottom) && !store.contains(practice) && !bottom.contains(practice);
}

bool talentRangeFits(const MagicSlotLayout& layout)
{
    // For talents at 415 to 444, a hide start of 445 fails and 446 passes.
    const IndexRange talent = layout.talent();
    return talent.isDisjointFrom(layout.store()) && talent.isDisjointFrom(layout.bottom()) &&
           !talent.contains(layout.practiceIndex) &&
           static_cast<std::int64_t>(layout.talentEnd) + 1 < layout.hideStartIndex;
}

bool hiddenNumberingFits(const MagicSlotLayout& layout)
{
    // The last hidden entry, count - 1, gets section hideStartIndex + count, here 1000 + 42 =
    // 1042; 64 bits keep that sum from wrapping.
    const std::int64_t count = layout.slotCount();
    return layout.hideStartIndex > count && layout.hideStartIndex + count <= std::numeric_limits<std::int32_t>::max();
}
