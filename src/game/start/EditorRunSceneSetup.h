#pragma once

#include "editorrun/Descriptor.h"
#include "editorrun/SceneTarget.h"
#include "editorrun/SearchRoot.h"

#include <vector>

// What the world of an editor run needs to apply the editor's scene: the
// descriptor's target, its files as the session prepared them and the
// search roots they are looked up in, in the order the run prepared them.
struct EditorRunSceneSetup {
    EditorRun::DescriptorTarget target;
    EditorRun::PreparedSceneTarget files;
    std::vector<EditorRun::SearchRoot> searchRoots;
};
