#pragma once

#include <string>

namespace EditorRun {

// One byte as it stands inside a JSON string of the editor-run files: the
// short escapes, \u00XX for the other control bytes, every other byte
// unchanged (0x7F and up included; the callers decide what UTF-8 passes).
void appendJsonEscapedByte(std::string& out, unsigned char byte);

}  // namespace EditorRun
