/*
 * Decides whether a name can be one folder directly under a collection, going from length and
 * separators through the general path check to the list of reserved folders.
 */
#include "update/catalog/PackDirectoryName.h"

#include "platform/routing/ResourcePath.h"
#include "resources/manager/ResourceManagerText.h"

#include <array>
#include <string>

namespace OnlineUpdate {

namespace {
constexpr std::size_t kMaxPackDirectoryBytes = 200;
// Folders of the collection that a pack must never be installed over.
constexpr std::array<std::string_view, 6> kCollectionFolders = {".vesk-update", "common", "engine",
                                                                 "save",         ".git",   ".vesk_editor"};
}  // namespace

bool isValidPackDirectoryName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxPackDirectoryBytes)
        return false;
    if (name == "." || name == ".." || name.find_first_of("/\\") != std::string_view::npos)
        return false;
    // The path check works on a copy and only its verdict is used, so nothing it does to the text
    // reaches the caller.
    std::string copy(name);
    if (!sanitizeRelativePath(copy))
        return false;
    // Lower-casing makes "Common" equal to "common", which matters on file systems that ignore
    // case.
    const std::string lower = asciiLowerCopy(name);
    for (const std::string_view folder : kCollectionFolders) {
        if (lower == folder)
            return false;
    }
    return true;
}

}  // namespace OnlineUpdate
