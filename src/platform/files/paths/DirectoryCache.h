#pragma once

#include <string>
#include <unordered_map>

// Per-thread cache of directory listings for case-insensitive lookups. One
// batch of loading (a map's character list, a saved game) resolves hundreds
// of names in the same few folders; inside a scope each folder is read once.
// Listings are never refreshed inside a scope, so a file created there
// later is invisible to case-insensitive lookups until the scope ends.

// The entries of one directory, keyed by lower-cased name. The value is the
// entry's full path (path listings) or its on-disk name (descriptor
// listings); an empty value marks a name that more than one entry matches.
struct DirectoryListing {
    bool complete = false;  // the whole directory was read without error
    std::unordered_map<std::string, std::string> entries;
};

// Records one entry; a second entry with the same lower-cased name makes the
// name ambiguous for good.
void addDirectoryListingEntry(DirectoryListing& listing, const std::string& lowerName, const std::string& value);

// True while the calling thread is inside at least one scope.
bool isDirectoryCacheScopeOpen();

// The calling thread's listing under `key`, or null when there is none. Only
// meaningful inside a scope; the pointer stays valid until the cache is
// emptied.
DirectoryListing* findCachedDirectoryListing(const std::string& key);
// Inserts an empty listing under `key` (replacing none) and returns it; the
// caller fills it.
DirectoryListing& insertCachedDirectoryListing(const std::string& key);

namespace File {

// Scopes nest and must be paired on the same thread. The end of the
// outermost scope forgets every listing of the thread.
void beginDirectoryCacheScope();
void endDirectoryCacheScope();

// Forgets every directory listing cached by the calling thread. Other
// threads keep theirs.
void clearThreadDirectoryCache();

}  // namespace File
