#pragma once

// A collection held in memory behind a catalog file access adapter, for
// tests that need sizes or failures a real folder cannot easily give.

#include "resources/catalog/ResourceCatalogFileAccess.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace TestSupport {

struct MemoryCatalogFiles {
    std::map<std::string, std::string> files;  // "<folder>/<name>" -> bytes
    std::map<std::string, int32_t> directories;  // folder -> directoryStatus answer
    std::vector<std::string> childNames;  // what listChildDirectories answers
    bool listingFails = false;
    std::vector<std::string> reads;  // "<folder>/<name>" of every readFile call, in order

    static std::string folderText(const std::filesystem::path& folder)
    {
        std::string text = folder.lexically_normal().generic_string();
        while (text.size() > 1 && text.back() == '/')
            text.pop_back();
        return text;
    }

    void addFolder(const std::string& folder, int32_t status = CatalogDirectoryStatus::Exists)
    {
        directories[folderText(folder)] = status;
    }
    void addFile(const std::string& folder, const std::string& name, std::string bytes)
    {
        addFolder(folder);
        files[folderText(folder) + "/" + name] = std::move(bytes);
    }

    ResourceCatalogFileAccess adapter()
    {
        ResourceCatalogFileAccess access;
        access.readFile = [this](const std::filesystem::path& folder, const std::string& name, uint64_t limit) {
            const std::string key = folderText(folder) + "/" + name;
            reads.push_back(key);
            const auto found = files.find(key);
            if (found == files.end())
                return CatalogFileBytes{CatalogFileReadStatus::NotFound, {}};
            if (found->second.size() > limit)
                return CatalogFileBytes{CatalogFileReadStatus::TooLarge, {}};
            return CatalogFileBytes{CatalogFileReadStatus::Read, found->second};
        };
        access.directoryStatus = [this](const std::filesystem::path& folder) {
            const auto found = directories.find(folderText(folder));
            return found == directories.end() ? int32_t{1} : found->second;
        };
        access.listChildDirectories = [this](const ResourceCatalogBuilder&) {
            return CatalogChildDirectories{listingFails, listingFails ? std::vector<std::string>{} : childNames};
        };
        return access;
    }
};

// A manifest of exactly `size` bytes (at least 32) with the given Game.Id,
// padded with comment lines.
inline std::string manifestOfSize(const std::string& id, std::size_t size)
{
    std::string text = "[Game]\nId=" + id + "\n";
    while (text.size() < size) {
        const std::size_t left = size - text.size();
        const std::size_t line = left > 200 ? 200 : left;
        text += ";" + std::string(line > 2 ? line - 2 : 0, 'x');
        if (line >= 2)
            text += "\n";
    }
    return text;
}

}  // namespace TestSupport
