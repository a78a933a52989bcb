#pragma once

// Opens the resource manager's state to the tests, which build managers of
// their own instead of changing the process-wide one.

#include "resources/ResourceManager.h"

#include <memory>

struct ResourceManagerTestAccess {
    static std::unique_ptr<ResourceManager> make() { return std::unique_ptr<ResourceManager>(new ResourceManager()); }

    static std::vector<ResourceEntry>& entries(ResourceManager& m) { return m.entries_; }
    static std::string& collectionRoot(ResourceManager& m) { return m.collectionRoot_; }
    static std::string& writableCollectionRoot(ResourceManager& m) { return m.writableCollectionRoot_; }
    static std::string& commonRoot(ResourceManager& m) { return m.commonRoot_; }
    static std::string& writableCommonRoot(ResourceManager& m) { return m.writableCommonRoot_; }
    static GameProfile& activeProfile(ResourceManager& m) { return m.activeProfile_; }
    static bool& hasActive(ResourceManager& m) { return m.hasActive_; }
    static bool initialized(const ResourceManager& m) { return m.initialized_; }
    static bool catalogRequestReady(const ResourceManager& m) { return m.catalogRequestReady_; }
    static const std::string& activeEntryKey(const ResourceManager& m) { return m.activeEntryKey_; }
    // Back to the state before the first start-up, so that a test may start it again.
    static void forgetStart(ResourceManager& m)
    {
        m.resetToEmpty();
        m.initialized_ = false;
    }
};
