#pragma once

#include "SaveFolderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Folder content: relative file path -> bytes.
using SlotTree = std::map<std::string, std::string>;

// The save folder fixture with whole-tree helpers for the slot copies: plant
// a folder's files, read them back, and find the siblings a directory
// transaction leaves while it runs (".vesk-<name>-staging", "-backup",
// "-staging-ready").
class SlotFolderFixture : public TestSupport::SaveFolderFixture {
public:
    void plantTree(std::string_view folder, const SlotTree& tree) const
    {
        std::filesystem::create_directories(savePath(folder));
        for (const auto& [name, bytes] : tree)
            writeSave(std::string(folder) + "/" + name, bytes);
    }

    // The files of a save folder, or nothing when there is no folder.
    std::optional<SlotTree> readTree(std::string_view folder) const
    {
        const std::filesystem::path root = savePath(folder);
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(root)))
            return std::nullopt;
        SlotTree tree;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << file.rdbuf();
            tree[std::filesystem::relative(entry.path(), root).generic_string()] = bytes.str();
        }
        return tree;
    }

    // Transaction siblings left anywhere in the game's save folder.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(savePath(""), error)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".vesk-"))
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The eleven folders that start-up recovery looks after, by leaf name.
    static std::vector<std::string> recoveredFolders()
    {
        std::vector<std::string> folders{"game", "rpg_auto"};
        for (int slot = 1; slot <= 9; ++slot)
            folders.push_back("rpg" + std::to_string(slot));
        return folders;
    }
};
