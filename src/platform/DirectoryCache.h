#pragma once

namespace File {

// Forgets every directory listing cached by the calling thread. Other
// threads keep theirs.
void clearThreadDirectoryCache();

}  // namespace File
