#include "PackageIdentity.h"

#include "platform/routing/ResourcePath.h"

#include <algorithm>
#include <cstddef>

namespace SaveFileManager {

namespace {

constexpr size_t maxIdentityBytes = 1024;

// A control byte could split a manifest line or a log line.
bool isIdentityText(std::string_view text)
{
    return text.size() <= maxIdentityBytes && isValidUtf8(text) &&
           std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

bool isValidPackageIdentity(std::string_view gameId, std::string_view gameName, std::string_view saveNamespace)
{
    if (!isIdentityText(gameId) || !isIdentityText(gameName) || !isIdentityText(saveNamespace))
        return false;
    // The namespace names the one folder of the game's saves below "save".
    const NormalizedRelativePath normalized = normalizeRelativeResourcePath(saveNamespace);
    return normalized.status == RelativePathStatus::Ok && normalized.path.find('/') == std::string::npos;
}

}  // namespace SaveFileManager
