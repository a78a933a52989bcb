/*
 * Brings roots and keys into one spelling, so that the rest of the code can join them and compare
 * them as plain text.
 */
#include "ResourceKey.h"

#include <algorithm>

std::string normalizeRootPath(std::string_view text)
{
    std::string root(text);
    std::replace(root.begin(), root.end(), '\\', '/');
    // An empty root stays empty and does not turn into "/", the file-system root.
    if (!root.empty() && root.back() != '/')
        root += '/';
    return root;
}

std::string normalizeResourceKey(std::string_view text)
{
    std::string key(text);
    std::replace(key.begin(), key.end(), '\\', '/');
    // For a text of separators only, the search returns npos and the whole key is erased.
    key.erase(0, key.find_first_not_of('/'));
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

std::string collapsedResourceKey(std::string_view text)
{
    const std::string key = normalizeResourceKey(text);
    std::string collapsed;
    size_t start = 0;
    // The "<=" also lets an empty last segment through, which is then dropped: "save/./rpg0/"
    // gives "save/rpg0".
    while (start <= key.size()) {
        size_t end = key.find('/', start);
        if (end == std::string::npos)
            end = key.size();
        const std::string_view segment(key.data() + start, end - start);
        if (!segment.empty() && segment != ".") {
            if (!collapsed.empty())
                collapsed += '/';
            collapsed += segment;
        }
        start = end + 1;
    }
    return collapsed;
}

std::string joinRootPath(std::string_view root, std::string_view relative)
{
    return normalizeRootPath(root) + normalizeResourceKey(relative);
}

bool isSavePath(std::string_view path)
{
    const std::string key = normalizeResourceKey(path);
    // The separator in the prefix keeps "saves/a" from counting as a save path.
    return key == "save" || key.starts_with("save/");
}
