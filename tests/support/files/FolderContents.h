#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace TestSupport {

// Every file below a folder, by relative path, with its bytes.
using FolderContents = std::map<std::string, std::string>;

inline FolderContents contentsOf(const std::filesystem::path& folder)
{
    FolderContents contents;
    if (!std::filesystem::exists(folder))
        return contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // Only plain files: a link or a pipe a test planted is not read.
        if (entry.is_symlink() || !entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        contents[std::filesystem::relative(entry.path(), folder).generic_string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return contents;
}

}  // namespace TestSupport
