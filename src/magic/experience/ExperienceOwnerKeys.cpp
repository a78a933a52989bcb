#include "magic/manager/MagicManager.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniSectionView.h"
#include "world/LiveWorld.h"

#include <cstdint>
#include <string>

// An effect saved with its experience owner names the slot by list, 1-based
// number and file, and by the character whose list it is; loading finds the
// definition again only when all of them still agree, so a save never ties
// an effect to the wrong magic.

namespace {

constexpr std::string_view kReplacementPrefix = "replacement:";
// Read when the key is absent: no character has this number.
constexpr std::int64_t kNoCharacter = INT32_MIN;

std::int32_t currentPlayerIndex()
{
    const LiveWorld* game = LiveWorld::current();
    return game ? game->currentPlayerIndex() : 0;
}

}  // namespace

void MagicManager::writeExperienceOwner(INIReader& writer, std::string_view section, const MagicExperienceOwner& owner)
{
    std::string label;
    std::int32_t number = 0;
    const MagicSlot* slot = findSlotByOwner(owner, &label, &number);
    writer.setBoolean(section, "ExperienceOwnerKnown", owner.known);
    writer.setString(section, "ExperienceOwnerList", slot ? label : std::string());
    writer.setInteger(section, "ExperienceOwnerSlot", slot ? number : 0);
    writer.setString(section, "ExperienceOwnerEntryFile", slot ? slot->IniFile : std::string());
    writer.setInteger(section, "ExperienceOwnerCharacter", currentPlayerIndex());
}

MagicExperienceOwner MagicManager::readExperienceOwner(const INIReader& reader, std::string_view section)
{
    return readExperienceOwner(reader.section(section));
}

MagicExperienceOwner MagicManager::readExperienceOwner(const IniSectionView& reader)
{
    MagicExperienceOwner owner;
    owner.known = reader.getBoolean("ExperienceOwnerKnown", false);
    if (reader.getInteger("ExperienceOwnerCharacter", kNoCharacter) != currentPlayerIndex())
        return owner;

    const std::string listName = reader.getString("ExperienceOwnerList", "");
    MagicSlotList* list = nullptr;
    if (listName == "primary") {
        list = &primaryList();
    } else if (listName == "hidden") {
        list = &hiddenSlots;
    } else if (listName.starts_with(kReplacementPrefix)) {
        const std::string key = listName.substr(kReplacementPrefix.size());
        if (replacementActive && key == replacementKey)
            list = &activeSlots;
        else if (const auto found = replacementLists.find(key); found != replacementLists.end())
            list = &found->second;
    }
    if (!list)
        return owner;

    const std::int64_t number = reader.getInteger("ExperienceOwnerSlot", 0);
    if (number < 1 || number > static_cast<std::int64_t>(list->size()))
        return owner;
    const MagicSlot& slot = (*list)[static_cast<std::size_t>(number - 1)];
    if (!slot.isUsable() || !equalsIgnoreCase(reader.getString("ExperienceOwnerEntryFile", ""), slot.IniFile))
        return owner;
    owner.definition = slot.magic;
    return owner;
}
