/*
 * Brings paths to one spelling with forward slashes: roots keep their case and end in a slash,
 * while resource keys are lowered and lose their leading slashes.
 */
#include "platform/ResourceKey.h"

#include <algorithm>

std::string normalizeRootPath(std::string_view text)
{
    std::string root(text);
    std::replace(root.begin(), root.end(), '\\', '/');
    if (!root.empty() && root.back() != '/')
        root += '/';
    return root;
}

std::string normalizeResourceKey(std::string_view text)
{
    std::string key(text);
    std::replace(key.begin(), key.end(), '\\', '/');
    // For text made only of slashes the search finds nothing and the whole key is erased.
    key.erase(0, key.find_first_not_of('/'));
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

std::string joinRootPath(std::string_view root, std::string_view relative)
{
    return normalizeRootPath(root) + normalizeResourceKey(relative);
}

bool isSavePath(std::string_view path)
{
    const std::string key = normalizeResourceKey(path);
    // The slash in the prefix keeps "saved/x" from counting as a save path.
    return key == "save" || key.starts_with("save/");
}
