#pragma once

#include "platform/files/reading/WholeFileRead.h"
#include "platform/routing/MediaFileCandidates.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// How the sound code reaches resource files: a whole-file read with a byte
// limit and the first-existing search among candidate paths. The engine uses
// the file layer; tests hand in their own files.
struct SoundFileAccess {
    // Reads the whole resource file of at most `limit` bytes into `buffer`;
    // false (with the buffer empty and size 0) when it is missing,
    // unreadable or too large.
    using ReadWholeFile =
        std::function<bool(const std::string& path, FileBuffer& buffer, std::int32_t& size, std::int32_t limit)>;

    ReadWholeFile readWholeFile;
    FirstExistingResourceLookup firstExisting;

    // Both through the file layer's resource routing.
    static SoundFileAccess fileLayer();
};
