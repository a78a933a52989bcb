/*
 * Keeps directory listings in thread-local storage, so no locking is needed and each thread sees
 * only its own. A depth counter tracks nested scopes, and the listings are dropped when it returns
 * to zero.
 */
#include "DirectoryCache.h"

#include <cstdint>

namespace {

struct ThreadDirectoryCache {
    int32_t scopeDepth = 0;
    std::unordered_map<std::string, DirectoryListing> listings;
};

ThreadDirectoryCache& threadCache()
{
    thread_local ThreadDirectoryCache cache;
    return cache;
}

}  // namespace

void addDirectoryListingEntry(DirectoryListing& listing, const std::string& lowerName, const std::string& value)
{
    // try_emplace never overwrites, so the second entry empties the value and a third finds the
    // name present and leaves it empty.
    const auto [entry, inserted] = listing.entries.try_emplace(lowerName, value);
    if (!inserted)
        entry->second.clear();
}

bool isDirectoryCacheScopeOpen()
{
    return threadCache().scopeDepth != 0;
}

DirectoryListing* findCachedDirectoryListing(const std::string& key)
{
    auto& listings = threadCache().listings;
    const auto found = listings.find(key);
    return found == listings.end() ? nullptr : &found->second;
}

DirectoryListing& insertCachedDirectoryListing(const std::string& key)
{
    // References to unordered_map elements survive rehashing, so the result stays valid while
    // other folders are added.
    return threadCache().listings[key];
}

void File::beginDirectoryCacheScope()
{
    ++threadCache().scopeDepth;
}

void File::endDirectoryCacheScope()
{
    ThreadDirectoryCache& cache = threadCache();
    // An unpaired end must not leave a negative depth, which would switch
    // caching on for the rest of the thread's life.
    if (cache.scopeDepth <= 0)
        return;
    if (--cache.scopeDepth == 0)
        cache.listings.clear();
}

void File::clearThreadDirectoryCache()
{
    threadCache().listings.clear();
}
