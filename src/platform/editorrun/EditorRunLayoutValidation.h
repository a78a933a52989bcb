#pragma once

#include "EditorRunLayout.h"

#include <filesystem>
#include <string>

// The checks of an editor-run layout request, run before anything is
// installed. Each refuses with false and no message.

// A sink file: absolute, valid UTF-8, a real file name, its folder an
// existing canonical folder, the file inside the output root and not the
// root itself. Gives the canonical file path and its folder in root form.
bool validateSinkPath(const std::string& path, const std::filesystem::path& canonicalOutputRoot,
                      std::filesystem::path& canonicalFile, std::string& fileFolder);

// Fills `layout` (all but nothing: routing included) from a request that
// passes every check.
bool buildEditorRunLayout(const File::EditorRunLayoutRequest& request, const File::EditorRunRootIdentities* expected,
                          EditorRunFileLayout& layout);
