#pragma once

#include "platform/files/descriptors/FileIdentity.h"

#include <cstdint>
#include <string>

namespace File {

// Whether an editor-run file layout was installed when a route was computed.
// Routes carry it with the layout generation, so an operation that started
// under one layout fails instead of touching a layout that replaced it.
enum class EditorRunFileLayoutState : int32_t {
    NotInstalled = 0,
    Installed = 1,  // the route passes through the installed layout
};

}  // namespace File

// One read candidate or write route of a resource path.
struct RoutedResourcePath {
    std::string root;      // absolute folder with a trailing "/"; empty means no route
    std::string relative;  // "/" separated, lower-case, save folder mapping applied
    FileIdentity rootIdentity;  // valid only for routes through an editor-run layout
    File::EditorRunFileLayoutState layoutState = File::EditorRunFileLayoutState::NotInstalled;
    uint64_t layoutGeneration = 0;
    bool anchored = false;      // read and written by descriptor walk from the opened root
    bool lexicalRoute = false;  // a pack root search candidate
};
