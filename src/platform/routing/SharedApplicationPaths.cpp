/*
 * Turns a resource path into a root folder and a path below it. A snapshot of the editor-run
 * layout comes first, and its state picks the outcome: the layout's own folder, the normal
 * folders, or an empty location. The settings file is recognised by its normalized key and stored
 * under a different name than the one it is asked for by.
 */
#include "SharedApplicationPaths.h"

#include "PreferenceFolder.h"
#include "ResourceKey.h"
#include "UserDataRoot.h"
#include "platform/editorrun/EditorRunLayout.h"

namespace {

constexpr std::string_view kSettingsKey = "common/config/config.ini";
constexpr std::string_view kStoredSettingsPath = "save/config.ini";

}  // namespace

bool isSettingsFilePath(std::string_view path)
{
    return normalizeResourceKey(path) == kSettingsKey;
}

std::string sharedApplicationRelativePath(std::string_view path)
{
    return isSettingsFilePath(path) ? std::string(kStoredSettingsPath) : normalizeResourceKey(path);
}

RoutedResourcePath sharedApplicationLocation(std::string_view path, File::EditorRunFileLayoutState& state,
                                             uint64_t& generation)
{
    EditorRunFileLayout layout;
    state = snapshotEditorRunLayout(layout, &generation);
    RoutedResourcePath location;
    if (state == File::EditorRunFileLayoutState::Installed) {
        location.root = layout.applicationStateRoot;
        location.relative = sharedApplicationRelativePath(path);
        location.rootIdentity = layout.applicationStateIdentity;
        location.layoutState = state;
        location.layoutGeneration = generation;
        location.anchored = location.rootIdentity.valid;
        return location;
    }
    // A state that is neither installed nor not installed gives an empty location, so such a run
    // never falls back to the user's normal folders.
    if (state != File::EditorRunFileLayoutState::NotInstalled)
        return location;
    if (isSettingsFilePath(path)) {
        location.root = File::getUserDataRoot();
        location.relative = std::string(kStoredSettingsPath);
    } else {
        location.root = File::getPreferenceFolder();
        location.relative = normalizeResourceKey(path);
    }
    // Without a root, a leftover relative part could be taken for a path below the working folder.
    if (location.root.empty())
        location.relative.clear();
    return location;
}
