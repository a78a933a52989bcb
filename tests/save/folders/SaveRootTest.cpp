/*
 * Checks the save root that save paths are resolved against, and the guard that redirects it for a
 * while. normalizeSaveRoot turns a folder text into one standard form or refuses it;
 * ScopedSaveRoot applies such a root and restores the former one when it ends. An active scope
 * holds a lock, so currentSaveRoot waits on other threads while the owning thread may go on and
 * nest further scopes.
 */
#include "save/folders/SaveRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>

namespace {

using SaveFileManager::ScopedSaveRoot;
using SaveFileManager::currentSaveRoot;
using SaveFileManager::normalizeSaveRoot;

TEST(SaveRoot, StartsAtTheCurrentGameFolder)
{
    EXPECT_EQ(currentSaveRoot(), "save\\game\\");
}

TEST(SaveRoot, NormalisesFoldersInsideTheSaveTree)
{
    // The standard form is lower case with backslashes and exactly one at the end: "Save/RPG3/"
    // becomes "save\rpg3\". Several separators at the end shrink to one, but a doubled separator
    // in the middle is refused.
    const struct {
        const char* folder;
        const char* root;
    } accepted[] = {
        {"Save/RPG3/", "save\\rpg3\\"},
        {"save\\game", "save\\game\\"},
        {"save\\rpg_auto\\\\\\", "save\\rpg_auto\\"},
        {"save/a/b", "save\\a\\b\\"},
    };
    for (const auto& c : accepted)
        EXPECT_EQ(normalizeSaveRoot(c.folder), std::optional<std::string>(c.root)) << c.folder;

    // Outside the save tree, too short, or with segments that could climb out.
    for (const char* folder : {"", "save", "save\\", "ini\\save\\", "game\\save", "save\\.\\game", "save\\..\\x",
                               "save\\\\game", "save//game", "save\\a:b", "save\\con",
                               "/save/game"})
        EXPECT_FALSE(normalizeSaveRoot(folder).has_value()) << folder;
}

TEST(SaveRoot, ScopedRootRedirectsAndRestores)
{
    {
        ScopedSaveRoot outer("save/Rpg3/");
        ASSERT_TRUE(outer.isActive());
        EXPECT_EQ(currentSaveRoot(), "save\\rpg3\\");
        {
            // The same thread may redirect again; the inner guard restores
            // the outer root, not the default.
            ScopedSaveRoot inner("save\\rpg_auto");
            ASSERT_TRUE(inner.isActive());
            EXPECT_EQ(currentSaveRoot(), "save\\rpg_auto\\");
        }
        EXPECT_EQ(currentSaveRoot(), "save\\rpg3\\");
    }
    EXPECT_EQ(currentSaveRoot(), "save\\game\\");
}

TEST(SaveRoot, RefusedScopeLeavesTheRootAndHoldsNoLock)
{
    {
        // This folder belongs to the pack and lies outside the save tree, so the scope stays
        // inactive.
        ScopedSaveRoot refused("ini\\save\\");
        EXPECT_FALSE(refused.isActive());
        EXPECT_EQ(currentSaveRoot(), "save\\game\\");
        // Another thread can take the mutex at once: the refused guard let go.
        auto other = std::async(std::launch::async, [] { return currentSaveRoot(); });
        ASSERT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(other.get(), "save\\game\\");
    }
    EXPECT_EQ(currentSaveRoot(), "save\\game\\");
}

TEST(SaveRoot, OtherThreadsWaitUntilTheScopeEnds)
{
    // Declared outside the block because a future from std::async waits for its task when
    // destroyed. Inside, it would be destroyed before the scope and wait for a lock that the scope
    // still holds.
    std::future<std::string> other;
    {
        ScopedSaveRoot scope("save\\rpg1\\");
        ASSERT_TRUE(scope.isActive());
        other = std::async(std::launch::async, [] { return currentSaveRoot(); });
        // The timeout is the expected result: the task must still be waiting while the scope
        // lives.
        EXPECT_EQ(other.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    }
    // The waiting thread never saw the redirected root.
    EXPECT_EQ(other.get(), "save\\game\\");
}

TEST(SaveRoot, BothMutexesAreRecursive)
{
    // Locking twice from one thread works just with a recursive mutex. The same goes for
    // saveRootMutex below, taken while this thread already has an active scope.
    std::lock_guard outer(SaveFileManager::saveMutex());
    std::lock_guard inner(SaveFileManager::saveMutex());
    ScopedSaveRoot scope("save\\rpg2");
    std::lock_guard again(SaveFileManager::saveRootMutex());
    EXPECT_EQ(currentSaveRoot(), "save\\rpg2\\");
}

}  // namespace
