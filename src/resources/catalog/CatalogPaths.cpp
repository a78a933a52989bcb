/*
 * Turns paths into comparable text and searches the catalog's roots, paths and entries with it,
 * using linear scans that return the first match or, for Game.Ids, all matching indexes. The root
 * key keeps the path as written apart from the final separator, while samePath and the folded key
 * normalise first, so the two kinds of comparison are not interchangeable.
 */
#include "CatalogPaths.h"

#include "CatalogText.h"

#include <algorithm>

namespace fs = std::filesystem;

std::string rootRegistrationKey(const fs::path& path)
{
    // Both "packs/a" and "packs/a/" give "packs/a/". Dot segments are kept, so "packs/./a" has a
    // different key.
    std::string key = path.generic_string();
    if (!key.empty() && key.back() != '/')
        key += '/';
    return key;
}

std::string caseFoldedPathKey(const fs::path& path)
{
    return catalogLower(path.lexically_normal().generic_string());
}

bool samePath(const fs::path& a, const fs::path& b)
{
    // Normalising keeps a trailing separator, so "packs/a" and "packs/a/" differ here although
    // their root keys agree.
    return a.lexically_normal().generic_string() == b.lexically_normal().generic_string();
}

std::vector<ResourceCatalogRoot>::const_iterator findRoot(const std::vector<ResourceCatalogRoot>& roots,
                                                          const fs::path& path)
{
    return std::find_if(roots.begin(), roots.end(),
                        [&](const ResourceCatalogRoot& record) { return samePath(record.root, path); });
}

std::vector<fs::path>::const_iterator findPath(const std::vector<fs::path>& paths, const fs::path& path)
{
    return std::find_if(paths.begin(), paths.end(), [&](const fs::path& element) { return samePath(element, path); });
}

fs::path resolveUnderCatalogRoot(const fs::path& root, std::string_view text)
{
    std::string relative = catalogTrim(text);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    relative = catalogLower(relative);
    // Text made up of slashes alone, or empty text, finds no other character; erase then clears
    // the string and the result is the root itself. With root "packs", "\Maps\A" becomes
    // "/maps/a", then "maps/a", and gives "packs/maps/a".
    relative.erase(0, relative.find_first_not_of('/'));

    std::string joined = root.generic_string();
    if (!joined.empty() && joined.back() != '/')
        joined += '/';
    joined += relative;
    return fs::path(joined).lexically_normal();
}

std::string saveNamespaceSource(const ResourceCatalogEntry& entry)
{
    if (!entry.profile.saveNamespace.empty())
        return entry.profile.saveNamespace;
    if (!entry.profile.id.empty())
        return entry.profile.id;
    return entry.rootPath.filename().string();
}

std::vector<std::size_t> findEntriesByGameId(const std::vector<ResourceCatalogEntry>& entries, std::string_view id)
{
    // With all flags set and exclusion off, the index 0 passed below has no effect.
    const std::vector<bool> everyEntry(entries.size(), true);
    return findEligibleOwners(entries, everyEntry, id, 0, false);
}

std::vector<std::size_t> findEligibleOwners(const std::vector<ResourceCatalogEntry>& entries,
                                            const std::vector<bool>& eligible, std::string_view id,
                                            std::size_t index, bool excludeIndex)
{
    std::vector<std::size_t> owners;
    if (id.empty())
        return owners;
    const std::string wanted = catalogLower(id);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The size test must come first: it keeps a short flag list from being read past its end.
        if (i >= eligible.size() || !eligible[i] || (excludeIndex && i == index))
            continue;
        if (matchesLowerKey(wanted, entries[i].profile.id))
            owners.push_back(i);
    }
    return owners;
}
