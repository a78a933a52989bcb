/*
 * Saves the entry key, id and root path of a chosen pack, and later uses them to find that pack in
 * entries_ again, flag it and move it to index 0. The promotion works on the list as it stands, so
 * entries_ has to be filled first, and an index taken before it may name another pack afterwards.
 */
#include "resources/ResourceManager.h"

#include "ResourceManagerText.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/files/writing/CheckedWrite.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <string>

// The pack the player chose last, kept across runs in a small INI file of
// the preference folder, and brought to the front of the list at the next
// start so that the selection scene offers it first.

namespace {

constexpr const char* kSelectionFile = "save/system/resource_selection.ini";
constexpr const char* kSelectionSection = "ResourceSelection";
constexpr int32_t kSelectionFileLimit = 16384;

}  // namespace

bool ResourceManager::rememberSelection(int32_t index)
{
    // The range tests come first, so checkActivatable only gets an index that entries_ holds.
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size() || !checkActivatable(index))
        return false;
    const ResourceEntry& entry = entries_[static_cast<std::size_t>(index)];

    INIReader document(INIReader::lowerCaseKeys);
    document.setString(kSelectionSection, "EntryKey", entry.selectionKey.empty() ? entry.entryKey : entry.selectionKey);
    document.setString(kSelectionSection, "Id", entry.profile.id);
    document.setString(kSelectionSection, "RootPath", entry.rootPath);
    const std::string text = document.toText();
    const bool written =
        File::writeSharedApplicationFile(kSelectionFile, text.data(), static_cast<int32_t>(text.size()));
    if (written)
        logMessage("ResourceManager: remembered recent resource selection %s\n", entry.idOrRootPath().c_str());
    else
        logMessage("ResourceManager: failed to save recent resource selection %s\n", entry.idOrRootPath().c_str());
    return written;
}

void ResourceManager::promoteRememberedSelection()
{
    // Clearing comes before every early return, so a missing file or an unmatched pack leaves no
    // old flag behind.
    for (ResourceEntry& entry : entries_)
        entry.recent = false;
    // A single pack is offered first anyway.
    if (entries_.size() < 2)
        return;

    FileBuffer buffer;
    int32_t size = 0;
    if (!File::readSharedApplicationFileWithLimit(kSelectionFile, buffer, size, kSelectionFileLimit))
        return;
    const INIReader document = INIReader::fromText(buffer.get(), INIReader::lowerCaseKeys);
    const std::string key = trimWhitespace(document.getString(kSelectionSection, "EntryKey", ""));
    const std::string id = trimWhitespace(document.getString(kSelectionSection, "Id", ""));
    const std::string root = trimWhitespace(document.getString(kSelectionSection, "RootPath", ""));

    int32_t index = indexOfEntryKey(key);
    // The root is tried only after the key found nothing, and the id only after both.
    if (index < 0 && !root.empty())
        index = indexOfRoot(root);
    if (index < 0)
        index = indexOfId(id);
    if (index < 0 || entries_[static_cast<std::size_t>(index)].profile.resourceOnly)
        return;

    // Set before the rotation, while index still points at this entry; the flag then moves along
    // with it.
    entries_[static_cast<std::size_t>(index)].recent = true;
    if (index == 0)
        return;
    const auto found = entries_.begin() + index;
    // Rotating keeps the other packs in their order: A B C D with index 2 becomes C A B D, where a
    // swap would give C B A D.
    std::rotate(entries_.begin(), found, found + 1);
    logMessage("ResourceManager: promoted recent resource selection %s to index 0\n",
               entries_.front().idOrRootPath().c_str());
}
