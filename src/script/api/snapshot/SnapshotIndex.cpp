// The file number of a snapshot name. Numbered saves and named snapshots
// share one number space: a name that is a number is that number, any
// other name hashes to 100000 or above.
#include "script/api/memo/MemoOperations.h"

#include "script/queries/ScriptText.h"

#include <cstdint>
#include <string_view>

namespace SnapshotIndexParts {

constexpr std::uint32_t kFnvOffsetBasis = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;
constexpr std::uint32_t kHashedRange = 900000000u;
constexpr std::int32_t kFirstHashedIndex = 100000;

std::uint32_t fnv1a(std::string_view bytes)
{
    std::uint32_t hash = kFnvOffsetBasis;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= kFnvPrime;
    }
    return hash;
}

}  // namespace SnapshotIndexParts

std::int32_t MemoOperations::snapshotIndex(std::string_view name)
{
    using namespace SnapshotIndexParts;
    const std::string_view trimmed = ScriptText::trimmedView(name);
    if (trimmed.empty() || ScriptText::lowerCaseString(trimmed) == "default")
        return 0;
    std::int32_t number = 0;
    if (ScriptText::parseStrictInt32(trimmed, number))
        return number;
    return static_cast<std::int32_t>(fnv1a(trimmed) % kHashedRange) + kFirstHashedIndex;
}
