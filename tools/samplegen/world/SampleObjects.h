#pragma once

#include "SampleSprites.h"

#include <vector>

namespace SampleGen {

// The look of the sample map objects: the resource files under
// "ini/objres/" that the object lists name as their ObjFile, and their
// pictures under "asf/object/": the garden's well, the chest (closed, its
// lid rising, open; a box plays the frames as it opens) and the grotto's
// lantern. Each stands on its tile's centre (an ASF frame's anchor lies 16
// pixels below its "bottom" row).
std::vector<SampleFile> sampleObjectFiles();

// The resource files as the lists name them.
inline constexpr const char* kSampleWellResource = "well.ini";
inline constexpr const char* kSampleChestResource = "chest.ini";
inline constexpr const char* kSampleLanternResource = "lantern.ini";

}  // namespace SampleGen
