#pragma once

#include "RoutedResourcePath.h"

#include <cstdint>
#include <string>
#include <string_view>

// Where the shared application files live: the settings file below the
// user-data root as "save/config.ini", every other one (log, last pack
// choice, update source list) in the preference folder, and under an
// editor-run layout all of them in its application-state folder.

// The resource path of the settings file, in any case and separator form.
bool isSettingsFilePath(std::string_view path);

// "save/config.ini" for the settings file, else the resource key.
std::string sharedApplicationRelativePath(std::string_view path);

// The location of `path` (the write target and the first read candidate);
// an empty root means there is none. Reports the layout state and
// generation it was computed under.
RoutedResourcePath sharedApplicationLocation(std::string_view path, File::EditorRunFileLayoutState& state,
                                             uint64_t& generation);
