#pragma once

#include "Descriptor.h"

#include <string>

namespace EditorRun {

// The canonical text of any record, before the writer reads it back: every
// string escaped, whether or not the reader would accept it.
std::string descriptorJson(const Descriptor& descriptor);

}  // namespace EditorRun
