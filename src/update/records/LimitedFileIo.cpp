#include "update/records/LimitedFileIo.h"

#include "update/workspace/SmallFileRead.h"

#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/writing/AtomicReplace.h"

#include <algorithm>

namespace OnlineUpdate {

bool readWholeFileLimited(const std::filesystem::path& path, std::uint64_t limit, std::string& out)
{
    // The workspace's small-file read is this very read: no link, no pipe,
    // the size taken before opening and checked against the bytes read.
    return readSmallRegularFile(path, std::min(limit, kLargestWholeFileRead), out);
}

bool writeWholeFileLimited(const std::filesystem::path& path, std::string_view bytes, std::uint64_t limit)
{
    if (bytes.empty() || bytes.size() > limit || bytes.size() > kLargestWholeFileRead)
        return false;
    return replaceFileAtomically(path.string(), bytes.data(), static_cast<std::int32_t>(bytes.size())) ==
           AtomicReplaceResult::Replaced;
}

}  // namespace OnlineUpdate
