#include "SavePathMapping.h"

#include "ResourceKey.h"
#include "ResourcePath.h"
#include "RoutingState.h"

namespace {

// The last element cut before its last "."; an element without a "." or
// with its only "." in front (and "." and "..") is its own stem.
std::string_view stemOf(std::string_view element)
{
    if (element == "." || element == "..")
        return element;
    const size_t dot = element.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return element;
    return element.substr(0, dot);
}

}  // namespace

bool isReservedSlotZeroPath(std::string_view path)
{
    // Empty and "." segments pass path validation and are dropped on the way
    // to disk, so they must not hide slot 0 from this check.
    const std::string key = collapsedResourceKey(path);
    if (key == "save/rpg0" || key.starts_with("save/rpg0/"))
        return true;
    if (!key.starts_with("save/shot/"))
        return false;
    const size_t slash = key.rfind('/');
    return stemOf(std::string_view(key).substr(slash + 1)) == "rpg0";
}

std::string editorRunSaveRelativePath(std::string_view path)
{
    std::string key = normalizeResourceKey(path);
    if (!isSavePath(key))
        return key;
    if (key == "save")
        return {};
    return key.substr(5);
}

std::string mapSavePath(std::string_view path)
{
    const std::string rest = editorRunSaveRelativePath(path);
    const RoutingState state = File::snapshotRoutingState();
    std::string folder = "default";
    if (!state.saveNamespace.empty())
        folder = safeFolderName(state.saveNamespace);
    else if (!state.activePackRoot.empty())
        folder = safeFolderName(state.activePackRoot);
    else if (!state.collectionRoot.empty())
        folder = safeFolderName(state.collectionRoot);
    return normalizeResourceKey("save/" + folder + "/" + rest);
}
