/*
 * Holds the single manager object and the lookups that turn a key, id or root into an index into
 * entries_. An index is good only until the next scan, since scanning rebuilds that list, and -1
 * means no match. The code also points the UI file lookup at the common folders and hands out the
 * profile in force.
 */
#include "resources/ResourceManager.h"

#include "ResourceManagerText.h"
#include "platform/routing/RoutingState.h"
#include "resources/collection/DirectoryKeys.h"

#include <string>
#include <vector>

ResourceManager& ResourceManager::instance()
{
    static ResourceManager manager;
    return manager;
}

std::string ResourceManager::directoryKey(std::string_view text)
{
    return ::directoryKey(text);
}

int32_t ResourceManager::indexOfEntryKey(std::string_view key) const
{
    // The searched key is trimmed and compared in lower case; a blank one matches nothing, even an
    // entry whose own key is empty.
    const std::string wanted = asciiLowerCopy(trimWhitespace(key));
    if (wanted.empty())
        return -1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const ResourceEntry& entry = entries_[i];
        const std::string& entryKey = entry.selectionKey.empty() ? entry.entryKey : entry.selectionKey;
        if (asciiLowerCopy(entryKey) == wanted)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t ResourceManager::indexOfId(std::string_view id, int32_t excludedIndex) const
{
    if (id.empty())
        return -1;
    const std::string wanted = asciiLowerCopy(id);
    int32_t kept = -1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        if (index == excludedIndex || asciiLowerCopy(entries_[i].profile.id) != wanted)
            continue;
        // Among entries sharing the id the lowest catalogIndex wins, whatever their list order:
        // matches with indices 5 and then 2 give the second.
        if (kept < 0 || entries_[i].catalogIndex < entries_[static_cast<std::size_t>(kept)].catalogIndex)
            kept = index;
    }
    return kept;
}

int32_t ResourceManager::indexOfRoot(std::string_view path) const
{
    const std::string wanted = directoryKey(path);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (directoryKey(entries_[i].rootPath) == wanted)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void ResourceManager::applyUiRouting() const
{
    // The writable common folder comes first when there is one; the other common folder then
    // serves as the fallback, unless both are the same.
    const std::string& uiRoot = writableCommonRoot_.empty() ? commonRoot_ : writableCommonRoot_;
    File::setUiRoot(uiRoot);
    std::vector<std::string> fallbacks;
    if (!commonRoot_.empty() && commonRoot_ != uiRoot)
        fallbacks.push_back(commonRoot_);
    File::setUiFallbackRoots(fallbacks);
}

const GameProfile& ResourceManager::activeGameProfile() const
{
    if (hasActive_)
        return activeProfile_;
    // Built once, even under concurrent first calls; rule readers may keep
    // the reference.
    static const GameProfile builtIn = GameProfile::builtInDefault("");
    return builtIn;
}
