/*
 * Decides from path text alone whether one path lies under another. Both sides are brought to the
 * same absolute, normalised form and then compared element by element. Joining a relative path
 * first refuses forms that could leave the root, then lets the same comparison decide on the
 * joined text.
 */
#include "LexicalContainment.h"

#include "platform/routing/ResourcePath.h"

#include <exception>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Absolute, lexically normal and without trailing separators; an empty path
// when the working directory cannot be read.
fs::path lexicalFormForComparison(std::string_view text)
{
    std::error_code error;
    fs::path path = fs::absolute(fs::path(text), error);
    if (error)
        return {};
    path = path.lexically_normal();
    // A trailing separator shows up as an empty last element: "/a/b/" would not match the start of
    // "/a/b/c". The root path is exempt because it is its own parent and the loop would not end.
    while (path != path.root_path() && path.filename().empty())
        path = path.parent_path();
    return path;
}

// Compares whole elements, so a name such as "a..b" is no parent element.
bool hasParentElement(const fs::path& path)
{
    for (const fs::path& element : path) {
        if (element == "..")
            return true;
    }
    return false;
}

}  // namespace

bool isInsideRootLexically(std::string_view root, std::string_view candidate)
{
    try {
        if (root.empty() || candidate.empty() || !isValidUtf8(root) || !isValidUtf8(candidate))
            return false;
        const fs::path rootPath = lexicalFormForComparison(root);
        const fs::path candidatePath = lexicalFormForComparison(candidate);
        if (rootPath.empty() || candidatePath.empty())
            return false;
        auto candidateElement = candidatePath.begin();
        for (const fs::path& rootElement : rootPath) {
            if (candidateElement == candidatePath.end() || *candidateElement != rootElement)
                return false;
            ++candidateElement;
        }
        return true;
    } catch (const std::exception&) {
        // Path operations may throw (allocation); containment then fails closed.
        return false;
    }
}

std::string resolveUnderRootLexically(std::string_view root, std::string_view relative)
{
    try {
        if (!File::isValidResourcePath(relative))
            return {};
        const fs::path relativePath{std::string(relative)};
        // Joining a path that has a root directory would discard the root altogether. Any ".." is
        // refused, even one that stays inside, as in "a/../b".
        if (relativePath.has_root_directory() || hasParentElement(relativePath))
            return {};
        if (root.empty())
            return {};
        const std::string joined = (fs::path(root).lexically_normal() / relativePath).lexically_normal().string();
        return isInsideRootLexically(root, joined) ? joined : std::string();
    } catch (const std::exception&) {
        return {};
    }
}
