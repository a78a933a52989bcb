#pragma once

// The files a pack's manifest names for display before the pack is
// activated: its release description text and its cover picture. They are
// read straight from the pack's folder, not through the resource routing,
// under a hard size bound, and every outcome is a status with a fixed name.

#include "engine/image/ImageHeaderProbe.h"
#include "resources/profile/GameProfile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

enum class PackFileStatus : uint32_t {
    Ready = 0,
    NotDeclared = 1,      // the manifest names no file
    UnsafePath = 2,       // not a valid relative resource path
    InvalidRoot = 3,      // the pack root cannot be used
    EscapesPackRoot = 4,  // the path leaves the pack root (a link out of it)
    NotFound = 5,
    NotRegularFile = 6,
    TooLarge = 7,
    ReadFailed = 8,
    InvalidUtf8 = 9,
    InvalidText = 10,  // control characters
    InvalidImage = 11,
};

// "ready", "not-declared", ... as printed in log lines; "unknown" for a
// value outside the list.
const char* packFileStatusName(PackFileStatus status);

inline constexpr uint64_t kPackDescriptionByteLimit = 65536;

// The first half of every read: a status and, for Ready, the whole file.
struct PackFileRead {
    PackFileStatus status = PackFileStatus::ReadFailed;
    std::vector<uint8_t> bytes;
};

struct PackTextFile {
    PackFileStatus status = PackFileStatus::NotDeclared;
    std::string text;  // empty unless Ready
};

struct PackImageFile {
    PackFileStatus status = PackFileStatus::NotDeclared;
    std::vector<uint8_t> bytes;  // the encoded picture; empty unless Ready
    ImageProbeResult header;     // all zero unless Ready
};

// Reads the profile's description file / cover below `packRoot`. Relative
// paths are looked up in ASCII lower case; a symbolic link that leads out of
// the pack is refused.
PackTextFile readPackDescription(const std::filesystem::path& packRoot, const GameProfile& profile);
PackImageFile readPackCover(const std::filesystem::path& packRoot, const GameProfile& profile);

// A reader that stands in for the file system: it receives the joined,
// normalised, lower-case path and the bound, and answers a status and, for
// Ready, the whole file.
using PackFileReader = std::function<PackFileRead(const std::string& joinedPath, uint64_t bound)>;

// The same reads through `reader`. `root` must itself be a valid relative
// path (or empty). A reader that throws or returns more than the bound is
// refused.
PackFileRead readPackFileThroughAdapter(const std::string& root, const std::string& relativePath, uint64_t bound,
                                        const PackFileReader& reader);
PackTextFile readPackDescriptionThroughAdapter(const std::string& root, const GameProfile& profile,
                                               const PackFileReader& reader);
PackImageFile readPackCoverThroughAdapter(const std::string& root, const GameProfile& profile,
                                          const PackFileReader& reader);

// The second half of every read: a text must be well-formed UTF-8 (one
// leading byte-order mark dropped) without control characters; a picture
// must be recognised by its header, with a size of at most 64 Mi pixels.
PackTextFile decodePackText(PackFileRead read);
PackImageFile checkPackImage(PackFileRead read);
