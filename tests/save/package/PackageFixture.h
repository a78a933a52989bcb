#pragma once

#include "save/versions/SavePackageTarget.h"

#include "CommandOutput.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <sys/wait.h>

// A temporary user-data root with the save folders of two games, "save/ga"
// (the one the tests export from or install into) and "save/gb", and the
// helpers to look at packages with the common zip tools.
class PackageFixture : public ::testing::Test {
public:
    using Tree = std::map<std::string, std::string>;

    std::filesystem::path saves() const { return dir / "save"; }
    std::filesystem::path saveFolder() const { return dir / "save/ga"; }
    void writeSave(std::string_view relative, std::string_view bytes) const
    {
        dir.writeFile("save/ga/" + std::string(relative), bytes);
    }

    static SavePackageTarget gameA()
    {
        SavePackageTarget target;
        target.gameId = "vesk.ga";
        target.gameName = "游戏甲";
        target.saveNamespace = "ga";
        return target;
    }

    // Every regular file below `folder` by relative path, with its bytes.
    static Tree readTree(const std::filesystem::path& folder)
    {
        Tree tree;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_regular_file() && !it->is_symlink())
                tree[it->path().lexically_relative(folder).generic_string()] = readFile(it->path());
        }
        return tree;
    }
    // The names in one folder, hidden ones included.
    static std::vector<std::string> namesIn(const std::filesystem::path& folder)
    {
        std::vector<std::string> names;
        std::error_code error;
        for (auto it = std::filesystem::directory_iterator(folder, error);
             !error && it != std::filesystem::directory_iterator(); it.increment(error))
            names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string readFile(const std::filesystem::path& path)
    {
        std::string bytes;
        if (FILE* file = std::fopen(path.c_str(), "rb")) {
            std::array<char, 65536> block{};
            size_t got = 0;
            while ((got = std::fread(block.data(), 1, block.size(), file)) > 0)
                bytes.append(block.data(), got);
            std::fclose(file);
        }
        return bytes;
    }

    // Runs a shell command; its standard output and exit status.
    static std::string run(const std::string& command, int* status = nullptr)
    {
        return TestSupport::commandOutput(command, status);
    }
    static std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

    TestSupport::TempDir dir;
};
