#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Resource paths reach the file layer from pack data, scripts, saves and
// downloads, so none of them is trusted. These validators decide which
// relative paths may name a file at all. All of them are pure and reentrant.

// Result of the strict validator, in the order the checks run.
enum class RelativePathStatus : int32_t {
    Ok = 0,
    Empty = 1,
    InvalidUtf8 = 2,
    NotRelative = 3,       // begins with a separator, or holds ':'
    ParentSegment = 4,     // a ".." segment
    EmptySegment = 5,      // an empty or "." segment
    InvalidCharacter = 6,  // ends in '.' or a blank, or holds a reserved byte
    ReservedName = 7,      // a device name
};

struct NormalizedRelativePath {
    RelativePathStatus status = RelativePathStatus::Empty;
    std::string path;  // "/" separated; filled only for Ok
};

// Well-formed UTF-8 exactly as the Unicode standard defines it: no overlong
// forms, no surrogates, nothing above U+10FFFF. An empty text is valid.
bool isValidUtf8(std::string_view text);

// True for device names that some file systems treat specially ("con",
// "lpt1", "com" with a superscript digit, also before an extension).
bool isReservedDeviceName(std::string_view segment);

namespace File {

// The gate of every file-layer operation. Accepts "/" and "\" separators,
// ignores one leading separator and skips empty and "." segments.
bool isValidResourcePath(std::string_view path);

}  // namespace File

// The same rules as File::isValidResourcePath, applied to `path` itself: the
// separator conversion and the removal of one leading "/" stay in `path`
// even when the path is refused, so use it only when the result is true.
bool sanitizeRelativePath(std::string& path);

// The strict form: no leading separator, no empty or "." segments, and no
// DEL or C1 control characters either.
NormalizedRelativePath normalizeRelativeResourcePath(std::string_view path);
// As above; on Ok the path is ASCII lower-cased.
NormalizedRelativePath normalizeRelativeResourcePathLower(std::string_view path);
bool isNormalizedRelativeResourcePath(std::string_view path);

// One folder name made from a save namespace or a pack path; never empty.
std::string safeFolderName(std::string_view text);
