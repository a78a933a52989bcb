/*
 * Cuts a path at its last slash and the remaining file name at its last dot, without looking at
 * the disk. The helpers that take either separator work on a copy with "\" turned into "/", so a
 * folder comes back with "/" throughout.
 */
#include "PathParts.h"

namespace {

PathParts splitAnyPath(std::string_view path)
{
    std::string slashed(path);
    for (char& c : slashed) {
        if (c == '\\')
            c = '/';
    }
    return splitPathParts(slashed);
}

}  // namespace

void splitFileExtension(std::string_view fileName, std::string& name, std::string& extension)
{
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) {
        name.assign(fileName);
        extension.clear();
        return;
    }
    name.assign(fileName.substr(0, dot));
    extension.assign(fileName.substr(dot));
}

PathParts splitPathParts(std::string_view path)
{
    PathParts parts;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string_view::npos) {
        parts.folder.assign(path.substr(0, slash + 1));
        path.remove_prefix(slash + 1);
    }
    // Only the file name is searched for a dot, so "a.b/c" gives the folder "a.b/", the name "c"
    // and no extension.
    splitFileExtension(path, parts.name, parts.extension);
    return parts;
}

std::string directoryOfPath(std::string_view path)
{
    return splitAnyPath(path).folder;
}

std::string fileNameOfPath(std::string_view path)
{
    return splitAnyPath(path).name;
}

std::string fileExtensionOfPath(std::string_view path)
{
    return splitAnyPath(path).extension;
}

std::string fullFileNameOfPath(std::string_view path)
{
    PathParts parts = splitAnyPath(path);
    return parts.name + parts.extension;
}
