/*
 * Loads a pack manifest into a profile through successive checks: a bounded file read, a strict
 * INI parse, then the profile's own parse and an id test. The profile is reset first, so values
 * from an earlier manifest do not carry over.
 */
#include "update/records/PackManifestRead.h"

#include "update/records/LimitedFileIo.h"

#include "platform/ini/IniDocument.h"

#include <limits>
#include <string>

namespace OnlineUpdate {

bool parsePackManifest(std::string_view text, GameProfile& profile)
{
    profile = GameProfile();
    // The upper bound keeps the std::int32_t length cast below from changing the size.
    if (text.empty() || text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    // The profile reader skips bad lines; a package's manifest may have none.
    if (IniDocument(text).parseResult != 0)
        return false;
    return profile.parse(text.data(), static_cast<std::int32_t>(text.size())) && profile.hasId();
}

ManifestRead readPackManifest(const std::filesystem::path& file, std::uint64_t limit, GameProfile& profile)
{
    profile = GameProfile();
    std::string text;
    if (!readWholeFileLimited(file, limit, text))
        return ManifestRead::Unreadable;
    return parsePackManifest(text, profile) ? ManifestRead::Parsed : ManifestRead::Invalid;
}

}  // namespace OnlineUpdate
