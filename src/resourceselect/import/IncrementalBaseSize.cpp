/*
 * Walks a base pack's folder tree and adds up its file sizes, giving up at the first entry it
 * cannot account for.
 */
#include "resourceselect/import/IncrementalBaseSize.h"

#include <limits>
#include <system_error>

namespace fs = std::filesystem;

bool measureIncrementalBase(const fs::path& base, std::uint64_t& bytes)
{
    bytes = 0;
    std::error_code error;
    if (!fs::is_directory(base, error) || error)
        return false;
    fs::recursive_directory_iterator walk(base, fs::directory_options::skip_permission_denied, error);
    for (const fs::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
        const fs::file_status status = walk->status(error);
        if (error)
            return false;
        if (fs::is_directory(status))
            continue;
        if (!fs::is_regular_file(status))
            return false;
        const std::uintmax_t size = walk->file_size(error);
        // Comparing with the room left avoids a sum that wraps around.
        if (error || size > std::numeric_limits<std::uint64_t>::max() - bytes)
            return false;
        bytes += size;
    }
    // A failed step also ends the loop, so the error tells whether the walk was complete.
    return !error;
}
