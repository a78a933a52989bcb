#pragma once

#include <string_view>

namespace SaveFileManager {

// Whether the save folder would pass the load's copy caps (loadCopyLimits,
// "list.ini" left out), so a slot filled from it can be loaded again. A
// folder that cannot be listed or measured does not fit.
bool fitsLoadCopyLimits(std::string_view folder);

}  // namespace SaveFileManager
