/*
 * Lower-cases a part name and searches the name table in slot order, so "Hand" gives 4 and "hand "
 * gives -1.
 */
#include "EquipmentSlots.h"

#include "platform/text/StringUtils.h"

#include <string>

std::int32_t equipSlotFromPartName(std::string_view name)
{
    const std::string lower = toLowerCopy(name);
    for (std::int32_t slot = 0; slot < kEquipmentSlotCount; ++slot) {
        if (lower == kEquipmentPartNames[static_cast<std::size_t>(slot)])
            return slot;
    }
    return -1;
}
