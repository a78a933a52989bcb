#include "platform/DirectoryCache.h"

// No listings are cached yet, so there is nothing to forget; the routing
// setters already call this so that they stay right once the cache exists.
void File::clearThreadDirectoryCache() {}
