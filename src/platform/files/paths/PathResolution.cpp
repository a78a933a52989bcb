/*
 * Joins resource names to a root and decides, with symbolic links taken into account, whether a
 * path lies inside it. Joining is pure text work; containment first asks the quick link-free walk
 * and resolves both paths only when that walk is undecided. Opening inside a root uses the quick
 * walk alone and leaves the undecided case to the caller. Two further functions accept a directory
 * only while its path, identity and canonical location agree, or only when its path holds no link.
 * Exceptions from path operations become a negative, empty or undecided answer.
 */
#include "PathResolution.h"

#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/paths/LinkFreeDescent.h"
#include "platform/routing/ResourceKey.h"
#include "platform/routing/ResourcePath.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The part of a normalised text that ".." can never climb above.
std::string pathPrefix(const std::string& text)
{
    // "c:/x" gives "c:/", "c:x" gives "c:", "/x" gives "/" and "x" gives an empty prefix.
    if (text.size() >= 2 && isAsciiLetter(text[0]) && text[1] == ':')
        return text.size() >= 3 && text[2] == '/' ? text.substr(0, 3) : text.substr(0, 2);
    return text.starts_with('/') ? "/" : "";
}

// Removes empty and "." segments and lets ".." take back the segment before it. With a prefix,
// surplus ".." are dropped: "/a/../../b" becomes "/b". Without one they are kept, since the
// starting folder is unknown: "a/../../b" becomes "../b".
std::string collapseSegments(const std::string& text)
{
    const std::string prefix = pathPrefix(text);
    std::vector<std::string> segments;
    size_t start = prefix.size();
    while (start <= text.size()) {
        size_t slash = text.find('/', start);
        if (slash == std::string::npos)
            slash = text.size();
        const std::string segment = text.substr(start, slash - start);
        start = slash + 1;
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..") {
            if (!segments.empty() && segments.back() != "..")
                segments.pop_back();
            else if (prefix.empty())
                segments.push_back(segment);
            continue;
        }
        segments.push_back(segment);
    }
    std::string result = prefix;
    for (const std::string& segment : segments) {
        if (!result.empty() && result.back() != '/')
            result += '/';
        result += segment;
    }
    // A trailing separator is kept only after a segment; a bare "/" already ends in one through
    // its prefix.
    if (!segments.empty() && text.ends_with('/'))
        result += '/';
    return result;
}

// The weakly canonical form of `text`: links resolved where the path exists,
// the rest normalised lexically. A symbolic link left in the unresolved
// rest leads nowhere (or in a loop); creating a file through it could land
// anywhere, so such a path has no form and containment fails.
bool resolvedForContainment(std::string_view text, fs::path& resolved)
{
    std::error_code error;
    resolved = fs::weakly_canonical(fs::path(text), error);
    if (error)
        return false;
    fs::path prefix;
    for (const fs::path& component : resolved) {
        prefix /= component;
        // symlink_status looks at the link itself, so a dangling link shows up as a link and not
        // as a missing file.
        const fs::file_status status = fs::symlink_status(prefix, error);
        // Tested before `error`, because a missing path may set the error code too. Nothing can
        // exist below the first missing component, so the walk ends with success.
        if (status.type() == fs::file_type::not_found)
            return true;
        if (error || status.type() == fs::file_type::symlink)
            return false;
    }
    return true;
}

}  // namespace

// The result is text only and is not checked to lie under the root; resolveUnderRoot adds that
// check.
std::string joinUnderRoot(std::string_view root, std::string_view relative)
{
    try {
        std::string text = normalizeRootPath(root) + normalizeResourceKey(relative);
        // Has to come before the plain-name test, which splits at "/" only and would take "a\..\b"
        // for a single name.
        std::replace(text.begin(), text.end(), '\\', '/');
        // Normalising leaves such a text as it is.
        if (hasPlainNamesOnly(text))
            return text;
        return collapseSegments(fs::path(text).lexically_normal().generic_string());
    } catch (const std::exception&) {
        return {};
    }
}

// The file need not exist: a missing name inside the root still gives its path. An empty result
// stands for a failed join as well as for a path outside the root.
std::string resolveUnderRoot(std::string_view root, std::string_view relative)
{
    std::string result = joinUnderRoot(root, relative);
    return !result.empty() && isInsideRoot(root, result) ? result : std::string();
}

namespace {

bool isCheckableText(std::string_view root, std::string_view path)
{
    return !root.empty() && !path.empty() && isValidUtf8(root) && isValidUtf8(path);
}

}  // namespace

bool isInsideRoot(std::string_view root, std::string_view path)
{
    try {
        if (!isCheckableText(root, path))
            return false;
        // Only a true answer settles the matter. False means undecided, so the full resolution
        // below has to follow.
        if (isLinkFreeDescent(root, path))
            return true;
        fs::path canonicalRoot;
        fs::path canonicalPath;
        // Both sides are resolved before comparing, so a root reached through a link still
        // matches: with "/link" leading to "/data", the path "/data/x" is inside "/link".
        return resolvedForContainment(root, canonicalRoot) && resolvedForContainment(path, canonicalPath) &&
               isPathWithin(canonicalRoot, canonicalPath);
    } catch (const std::exception&) {
        return false;
    }
}

// There is no full resolution here, so Undecided does not mean outside: the path may still lie
// inside the root through a link.
LinkFreeOpen openInsideRoot(std::string_view root, std::string_view path, int flags, int& descriptor)
{
    descriptor = -1;
    try {
        return isCheckableText(root, path) ? openLinkFreeDescent(root, path, flags, descriptor)
                                           : LinkFreeOpen::Undecided;
    } catch (const std::exception&) {
        // Keeps the promise that a descriptor is handed out only together with Opened.
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
        return LinkFreeOpen::Undecided;
    }
}

// Compares whole components, so "/a/bc" is not within "/a/b", while equal paths are within each
// other. Both paths must be in the same form; a trailing separator on `outer` adds an empty
// component that "/a/b/c" would not match.
bool isPathWithin(const fs::path& outer, const fs::path& inner)
{
    auto innerComponent = inner.begin();
    for (const fs::path& outerComponent : outer) {
        if (innerComponent == inner.end() || *innerComponent != outerComponent)
            return false;
        ++innerComponent;
    }
    return true;
}

bool isSamePath(const fs::path& a, const fs::path& b)
{
    // With equal component counts the prefix test becomes a test for equality.
    return std::distance(a.begin(), a.end()) == std::distance(b.begin(), b.end()) && isPathWithin(a, b);
}

// Confirms that the path still names the directory recorded earlier. The identity catches another
// directory put in its place; the canonical path catches the same directory now being reached at a
// different location or outside the root.
bool verifyDirectoryPath(const std::string& directoryPath, const fs::path& canonicalDirectory,
                         const FileIdentity& identity, const fs::path& canonicalRoot)
{
    try {
        const PathStatus status = queryPathStatus(directoryPath);
        if (status.kind != PathKind::Directory || !identitiesMatch(status.identity, identity))
            return false;
        std::error_code error;
        const fs::path canonical = fs::canonical(fs::path(directoryPath), error);
        if (error || canonical.empty())
            return false;
        return isSamePath(canonical, canonicalDirectory) && isPathWithin(canonicalRoot, canonical);
    } catch (const std::exception&) {
        return false;
    }
}

bool resolveCanonicalDirectory(std::string_view directory, std::string& canonicalText, fs::path& canonicalPath)
{
    canonicalText.clear();
    canonicalPath.clear();
    try {
        if (directory.empty() || directory.find('\0') != std::string_view::npos || !isValidUtf8(directory))
            return false;
        fs::path normal = fs::path(directory);
        if (!normal.is_absolute())
            return false;
        normal = normal.lexically_normal();
        std::error_code error;
        if (!fs::is_directory(normal, error) || error)
            return false;
        const fs::path canonical = fs::canonical(normal, error);
        if (error || canonical.empty())
            return false;
        // The canonical path has no trailing separator, and isSamePath would count the empty
        // component of "/a/b/" as a difference.
        while (normal != normal.root_path() && normal.filename().empty())
            normal = normal.parent_path();
        // Equal only when no component of the text is a symbolic link.
        if (!isSamePath(canonical, normal))
            return false;
        canonicalText = normalizeRootPath(canonical.generic_string());
        canonicalPath = canonical;
        return true;
    } catch (const std::exception&) {
        // An exception may come after one output has been assigned, so both are cleared again and
        // a failure never leaves half a result.
        canonicalText.clear();
        canonicalPath.clear();
        return false;
    }
}

// Changes only the bytes 'A' to 'Z', whatever the locale; the bytes of multi-byte UTF-8 characters
// lie outside that range and stay as they are.
std::string toLowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 0x20);
    }
    return text;
}
