/*
 * Measures a save folder against the load's caps without copying anything. It lists the files,
 * skips the excluded names, and adds up count and sizes until one cap is passed or the list ends.
 */
#include "SlotLimits.h"

#include "SlotCopies.h"
#include "platform/files/directories/DirectoryFileListing.h"
#include "platform/routing/ReadCandidates.h"
#include "platform/routing/ResourceKey.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace SaveFileManager {

bool fitsLoadCopyLimits(std::string_view folder)
{
    const File::DirectoryCopyLimits limits = loadCopyLimits();
    std::string base(folder);
    if (!base.empty() && base.back() != '\\' && base.back() != '/')
        base += '\\';
    std::uint64_t entries = 0;
    std::uint64_t total = 0;
    for (const std::string& name : File::listDirectoryFiles(base)) {
        bool excluded = false;
        // Both names are compared as resource keys, so "LIST.INI" is skipped too. A skipped file
        // costs neither an entry nor bytes.
        for (const std::string& skipped : copyExclusions())
            excluded = excluded || normalizeResourceKey(name) == normalizeResourceKey(skipped);
        if (excluded)
            continue;
        // Counted before the comparison: the 2048th entry still fits, the 2049th does not.
        if (++entries > limits.maxEntries)
            return false;
        const RoutedResourcePath route = resolveWriteRoute(base + name);
        if (route.root.empty())
            return false;
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(candidateFullPath(route), error);
        if (error)
            return false;
        if (size > static_cast<std::uintmax_t>(limits.maxFileBytes))
            return false;
        // The sum cannot overflow: each size has passed the per-file cap, and the total is checked
        // after each addition.
        total += size;
        if (total > limits.maxTotalBytes)
            return false;
    }
    return true;
}

}  // namespace SaveFileManager
