#pragma once

#include "UserDataRootFixture.h"

#include "platform/transactions/DirectoryTransaction.h"
#include "platform/transactions/DirectoryTransactionPublication.h"
#include "platform/transactions/DirectoryTransactionRecovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Transactions run in two modes: by path (ordinary save folders below the
// user-data root) and by descriptor (save folders of an editor-run layout).
enum class TransactionMode { Path, Descriptor };

inline std::string modeName(const testing::TestParamInfo<TransactionMode>& info)
{
    return info.param == TransactionMode::Path ? "Path" : "Descriptor";
}

// Folder content: relative file path -> bytes.
using Tree = std::map<std::string, std::string>;

// A user-data root "U" with the save namespace "slot", so "save/x" lives in
// U/save/slot/x; in descriptor mode an editor-run layout puts it in
// session/save/x instead.
class DirectoryTransactionFixture : public UserDataRootFixture, public testing::WithParamInterface<TransactionMode> {
public:
    void SetUp() override
    {
        UserDataRootFixture::SetUp();
        ASSERT_TRUE(File::initUserDataRoot(at("U"), ""));
        std::filesystem::create_directories(dir / "Pack");
        std::filesystem::create_directories(dir / "Dep");
        File::setActivePackRoot(at("Pack"));
        File::setDependencyRoots({at("Dep")});
        File::setSaveNamespace("slot");
        if (GetParam() == TransactionMode::Descriptor) {
            ASSERT_TRUE(File::installEditorRunLayout(request));
        }
    }
    void TearDown() override
    {
        setDirectoryTransactionCheckpointHookForTesting({});
        UserDataRootFixture::TearDown();
    }

    bool descriptorMode() const { return GetParam() == TransactionMode::Descriptor; }
    // Where "save/<relative>" lands on disk.
    std::filesystem::path saved(const std::string& relative) const
    {
        return dir / (descriptorMode() ? "session/save" : "U/save/slot") / relative;
    }

    // Empties the save folder, keeping the folder itself: under an
    // editor-run layout it is the layout's own root.
    void clearSaved() const
    {
        std::filesystem::create_directories(saved(""));
        for (const auto& entry : std::filesystem::directory_iterator(saved("")))
            std::filesystem::remove_all(entry.path());
    }

    static void plantTree(const std::filesystem::path& folder, const Tree& tree)
    {
        std::filesystem::create_directories(folder);
        for (const auto& [name, bytes] : tree) {
            std::filesystem::create_directories((folder / name).parent_path());
            std::FILE* file = std::fopen((folder / name).c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
    }
    // The files of a folder, or nothing when the folder is missing.
    static std::optional<Tree> readTree(const std::filesystem::path& folder)
    {
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder)))
            return std::nullopt;
        Tree tree;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            std::string bytes;
            if (std::FILE* file = std::fopen(entry.path().c_str(), "rb")) {
                char buffer[4096];
                size_t count = 0;
                while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
                    bytes.append(buffer, count);
                std::fclose(file);
            }
            tree[std::filesystem::relative(entry.path(), folder).generic_string()] = bytes;
        }
        return tree;
    }
    // Sorted names of a folder's entries.
    static std::vector<std::string> namesIn(const std::filesystem::path& folder)
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Transaction siblings left in the save folder.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        for (const std::string& name : namesIn(saved("")))
            if (name.starts_with(".vesk-"))
                names.push_back(name);
        return names;
    }

    // The slot "save/rpg1" as a copy leaves it before publication: the old
    // folder (unless `withOld` is false) and the new content in staging.
    void stageSlot(bool withOld = true) const
    {
        if (withOld)
            plantTree(saved("rpg1"), oldSlot);
        plantTree(saved(".vesk-rpg1-staging"), newSlot);
    }
    // Publishes the staged slot as the copy does, discarding the staging
    // folder on a rollback.
    static bool publishStagedSlot(const File::DirectoryCopyPhaseCallback& phase = {},
                                  const std::function<bool()>& cancellation = [] { return false; })
    {
        DirectoryCopyTransactionPaths paths;
        if (!prepareDirectoryTransaction("save/rpg1", paths) ||
            !captureDirectoryIdentity(paths, paths.stagingPath, paths.stagingIdentity))
            return false;
        return publishDirectoryTransaction(paths, phase, cancellation, [&paths] { return discardStaging(paths); });
    }
    // After a failure or a crash: the slot is wholly the old folder or
    // wholly the new one (absent counts as old when there was none).
    bool isOldOrNewSlot(bool withOld = true) const
    {
        const std::optional<Tree> slot = readTree(saved("rpg1"));
        const std::optional<Tree> old = withOld ? std::optional<Tree>(oldSlot) : std::nullopt;
        return slot == old || slot == newSlot;
    }

    const Tree oldSlot{{"game.ini", "old game"}, {"map.dat", "old map"}, {"notes/a.txt", "old notes"}};
    // Flat, as copies make them: a copy takes a folder's files, not its subfolders.
    const Tree newSlot{{"game.ini", "new game"}, {"list.ini", "new list"}};
};

// Runs `action` in a forked child that kills itself with SIGKILL at its
// `crashAt`-th transaction checkpoint (counting from 1). True when the child
// died there; false when it finished first (every checkpoint passed).
inline bool runKilledAtCheckpoint(int crashAt, const std::function<void()>& action)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        int reached = 0;
        setDirectoryTransactionCheckpointHookForTesting([&reached, crashAt](std::string_view) {
            if (++reached == crashAt)
                ::kill(::getpid(), SIGKILL);
            return true;
        });
        action();
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return false;
}
