/*
 * Turns folder paths into one comparable text form and moves such a path from one base folder to
 * another. directoryKey does the basic conversion, and the other two functions build their results
 * with it, so keys can be compared as plain strings. When those two cannot give a result, the key
 * is empty.
 */
#include "DirectoryKeys.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// On POSIX a backslash is an ordinary file name character, so it must become "/" before fs::path
// splits the text into segments.
std::string slashed(std::string_view text)
{
    std::string result(text);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

// The lexically normal generic text without trailing separators (a bare
// root keeps its "/"), so that relative paths are formed by segments only.
fs::path normalWithoutTrailingSlash(std::string_view text)
{
    std::string normal = fs::path(slashed(text)).lexically_normal().generic_string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return fs::path(normal);
}

bool hasParentSegment(const fs::path& path)
{
    return std::any_of(path.begin(), path.end(), [](const fs::path& segment) { return segment == ".."; });
}

}  // namespace

std::string directoryKey(std::string_view text)
{
    std::string key = slashed(text);
    // Returns before key.back() below, which needs at least one character.
    if (key.empty())
        return key;
    key = slashed(fs::path(key).lexically_normal().generic_string());
    // The normal form may already end in a slash: "a/b/.." becomes "a/".
    if (key.back() != '/')
        key += '/';
    return key;
}

std::string rebaseDirectoryKey(std::string_view fromBase, std::string_view toBase, std::string_view path)
{
    if (toBase.empty() || path.empty() || directoryKey(toBase) == directoryKey(fromBase))
        return directoryKey(path);
    try {
        const fs::path from = normalWithoutTrailingSlash(fromBase);
        const fs::path target = normalWithoutTrailingSlash(path);
        // From base "a/b", the path "a/b/c" gives "c", which below "x" becomes "x/c/"; "a/d" gives
        // "../d", which the next check refuses.
        const fs::path relative = from.empty() ? target : target.lexically_relative(from);
        if (relative.empty() || relative.is_absolute() || hasParentSegment(relative))
            return {};
        return directoryKey((fs::path(directoryKey(toBase)) / relative).lexically_normal().generic_string());
    } catch (const std::exception&) {
        return {};
    }
}

bool absoluteDirectoryKey(std::string_view text, std::string& key)
{
    try {
        key = directoryKey(text);
        if (key.empty())
            return false;
        fs::path absolute(key);
        if (!absolute.is_absolute()) {
            std::error_code error;
            absolute = fs::absolute(absolute, error);
            if (error) {
                key.clear();
                return false;
            }
        }
        if (absolute.empty() || !absolute.is_absolute()) {
            key.clear();
            return false;
        }
        // Normalised again because the working directory now stands in front: "./" taken against
        // "/work" comes out as "/work/".
        key = directoryKey(absolute.lexically_normal().generic_string());
        return !key.empty();
    } catch (const std::exception&) {
        key.clear();
        return false;
    }
}
