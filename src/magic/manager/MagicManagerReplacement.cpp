// Replacement lists: while certain magics' timed state lies on the player,
// the bottom bar, practice and casting work on a temporary set of magics.
// Each set is remembered by its key with its levels and experience, so
// using the same magic again brings the set back as it was left; the
// character's own list is stashed meanwhile and still takes learning,
// visibility and levels.
#include "MagicManager.h"

#include "platform/ini/INIReader.h"
#include "platform/text/StringUtils.h"

#include <string>

namespace {

std::string_view trimBlank(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The key as the list file gives it back: an INI value loses its edge
// blanks and anything from a " ;" on, and a key that changed on the way
// would never find its remembered list again after a load.
std::string keyAsReadBack(const std::string& key)
{
    INIReader writer;
    writer.setString("ReplacementList1", "Key", key);
    const INIReader reader = INIReader::fromText(writer.toText().c_str());
    return reader.getString("ReplacementList1", "Key", "");
}

std::string replacementKeyFor(std::string_view listText, std::string_view ownerName,
                              const std::vector<std::string>& entries)
{
    if (ownerName.empty())
        return keyAsReadBack(std::string(listText));
    std::string key(ownerName);
    key += '_';
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            key += '_';
        key += entries[i];
    }
    key += ".ini";
    return keyAsReadBack(key);
}

// A failed magic still takes its place, so the entries after it keep the
// slots the list text meant for them.
MagicSlot makeReplacementSlot(MagicManager& magics, const std::string& file)
{
    MagicSlot slot;
    slot.magic = magics.makeSlotMagic(file, "replacement list");
    if (!slot.magic)
        return slot;
    slot.IniFile = file;
    slot.Level = 1;
    slot.HideCount = 1;
    return slot;
}

}  // namespace

std::vector<std::string> MagicManager::replacementEntries(std::string_view listText)
{
    std::vector<std::string> entries;
    if (listText == "无")
        return entries;
    std::string text(listText);
    replaceAll(text, "：", ":");
    replaceAll(text, "；", ";");
    for (const std::string& part : splitString(text, ";")) {
        std::string_view entry = trimBlank(part);
        entry = trimBlank(entry.substr(0, entry.find(':')));
        if (!entry.empty())
            entries.emplace_back(entry);
    }
    return entries;
}

void MagicManager::applyReplacement(std::string_view listText, std::string_view ownerName)
{
    if (listText.empty())
        return;
    const std::vector<std::string> entries = replacementEntries(listText);
    const std::string key = replacementKeyFor(listText, ownerName, entries);
    if (replacementActive) {
        replacementLists[replacementKey] = activeSlots;
        if (replacementKey == key)
            return;
    } else {
        stashedPrimarySlots = activeSlots;
    }
    const std::int32_t current = indexOfMagic(activeSlots, currentMagic);
    replacementKey = key;

    if (const auto remembered = replacementLists.find(key); remembered != replacementLists.end()) {
        activeSlots = remembered->second;
    } else {
        MagicSlotList list(activeSlots.size());
        std::size_t next = 0;
        const auto fill = [&](std::int32_t begin, std::int32_t end) {
            for (std::int64_t i = std::max(begin, 0); i <= end && i < static_cast<std::int64_t>(list.size()) &&
                                                       next < entries.size();
                 ++i)
                list[static_cast<std::size_t>(i)] = makeReplacementSlot(*this, entries[next++]);
        };
        fill(bottomIndexBegin(), bottomIndexEnd());
        fill(storeIndexBegin(), storeIndexEnd());
        replacementLists[key] = list;
        activeSlots = std::move(list);
    }
    replacementActive = true;
    currentMagic.reset();
    selectBottomMagic(current);
    refreshOwnerAttributes();
    refreshMagicMenus();
}

void MagicManager::restoreReplacedMagics()
{
    if (!replacementActive)
        return;
    const std::int32_t current = indexOfMagic(activeSlots, currentMagic);
    replacementLists[replacementKey] = activeSlots;
    activeSlots = std::move(stashedPrimarySlots);
    stashedPrimarySlots.clear();
    replacementKey.clear();
    replacementActive = false;
    currentMagic.reset();
    selectBottomMagic(current);
    refreshOwnerAttributes();
    refreshMagicMenus();
}
