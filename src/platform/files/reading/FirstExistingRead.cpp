/*
 * Searches a list of alternative paths for the first usable file. The paths are first turned into
 * candidates and one shared list of roots; a search then pairs each root with the kept paths and
 * hands the pairs to a callback. For reading, the callback loads the file and lets the caller's
 * visitor accept or refuse it; for the existence query it only tests the file.
 */
#include "FirstExistingRead.h"

#include "platform/routing/ReadCandidates.h"
#include "platform/routing/ResourcePath.h"

#include <algorithm>

namespace {

struct PathCandidates {
    // Points into the caller's vector, which must stay alive and unchanged while the entries are
    // in use.
    const std::string* path;
    std::vector<RoutedResourcePath> candidates;
};

// The valid paths without later duplicates, each with its candidates, and
// every root of them in first-seen order.
std::vector<PathCandidates> collectCandidates(const std::vector<std::string>& paths, std::vector<std::string>& roots)
{
    std::vector<PathCandidates> kept;
    for (const std::string& path : paths) {
        if (!File::isValidResourcePath(path))
            continue;
        if (std::any_of(kept.begin(), kept.end(), [&path](const PathCandidates& k) { return *k.path == path; }))
            continue;
        kept.push_back({&path, resolveReadCandidates(path)});
        // Order matters here: with candidates in roots P, C for the first path and P, U, C for the
        // second, the list becomes P, C, U.
        for (const RoutedResourcePath& candidate : kept.back().candidates) {
            if (std::find(roots.begin(), roots.end(), candidate.root) == roots.end())
                roots.push_back(candidate.root);
        }
    }
    return kept;
}

// Null when the path has no candidate in this root, so the pair is skipped. If several candidates
// share the root, the first one stands for it.
const RoutedResourcePath* candidateWithRoot(const PathCandidates& entry, const std::string& root)
{
    const auto found = std::find_if(entry.candidates.begin(), entry.candidates.end(),
                                    [&root](const RoutedResourcePath& candidate) { return candidate.root == root; });
    return found == entry.candidates.end() ? nullptr : &*found;
}

// Calls `visit` for each (root, path) pair in root-major order until it
// returns true.
template <typename Visit>
bool searchRootMajor(const std::vector<std::string>& paths, Visit visit)
{
    std::vector<std::string> roots;
    const std::vector<PathCandidates> kept = collectCandidates(paths, roots);
    for (const std::string& root : roots) {
        for (const PathCandidates& entry : kept) {
            const RoutedResourcePath* candidate = candidateWithRoot(entry, root);
            if (candidate && visit(*entry.path, *candidate))
                return true;
        }
    }
    return false;
}

}  // namespace

bool File::readFirstExistingWithLimit(const std::vector<std::string>& paths, int32_t limit,
                                      const FirstExistingVisitor& visitor)
{
    if (limit < 0 || !visitor)
        return false;
    return searchRootMajor(paths, [&](const std::string& path, const RoutedResourcePath& candidate) {
        // A fresh buffer for each pair, since a visitor may have taken or changed the last one
        // before refusing it.
        FileBuffer buffer;
        int32_t size = 0;
        return readCandidate(candidate, buffer, size, limit) && visitor(path, buffer, size);
    });
}

bool File::readFirstExisting(const std::vector<std::string>& paths, const FirstExistingVisitor& visitor)
{
    return readFirstExistingWithLimit(paths, kNoReadLimit, visitor);
}

std::string File::firstExistingResource(const std::vector<std::string>& paths)
{
    std::string found;
    searchRootMajor(paths, [&found](const std::string& path, const RoutedResourcePath& candidate) {
        if (!candidateExistsAsFile(candidate))
            return false;
        found = path;
        return true;
    });
    return found;
}
