/*
 * Fetches a manifest's bytes through a replaceable reader and hands them to the profile's parser,
 * with the shorter overload supplying the file layer as that reader.
 */
#include "ResourceManifest.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/log/Log.h"

#include <cstdint>
#include <limits>

bool ResourceManifest(GameProfile& profile, const std::string& resourcePath, const ResourceFileReader& readFile)
{
    // Calling an empty std::function would throw, so a missing reader is treated like an
    // unreadable file.
    const std::string bytes = readFile ? readFile(resourcePath) : std::string();
    // The parser takes a 32-bit length; nothing that large is a manifest.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        logMessage("ResourceManifest: can not open %s\n", resourcePath.c_str());
        return false;
    }
    return profile.parse(bytes.data(), static_cast<int32_t>(bytes.size()));
}

bool ResourceManifest(GameProfile& profile, const std::string& resourcePath)
{
    return ResourceManifest(profile, resourcePath, [](const std::string& path) {
        FileBuffer buffer;
        // Zero and negative sizes both become an empty string, which the other overload reports as
        // a failed read.
        const int size = File::readResourceFile(path, buffer);
        return size > 0 ? std::string(buffer.get(), static_cast<size_t>(size)) : std::string();
    });
}
