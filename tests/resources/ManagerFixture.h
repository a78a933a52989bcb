#pragma once

// A resource manager of its own for each test, with the process-wide state
// it touches (file-layer routing, preference folder, install handler) put
// back when the test ends.

#include "platform/routing/PreferenceFolder.h"
#include "platform/routing/RoutingState.h"
#include "resources/manager/InstallTransactionHandler.h"

#include "DiskCollection.h"
#include "ResourceManagerTestAccess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TestSupport {

class ManagerTest : public testing::Test {
protected:
    ManagerTest() : manager(ResourceManagerTestAccess::make())
    {
        const std::string folder = preferences.path().generic_string() + "/";
        setPreferencePathProviderForTesting([folder] { return folder; });
    }
    ~ManagerTest() override
    {
        setPreferencePathProviderForTesting({});
        setInstallTransactionHandler(nullptr);
        File::setCollectionRoot("");
        File::setActivePackRoot("");
        File::setUiRoot("");
        File::setDependencyRoots({});
        File::setCommonRoots({}, true, "");
        File::setSaveNamespace("");
    }

    // Runs `action` and answers what it logged.
    template <typename Action>
    static std::string logOf(Action action)
    {
        testing::internal::CaptureStderr();
        action();
        return testing::internal::GetCapturedStderr();
    }
    static bool contains(const std::string& log, const std::string& line)
    {
        return log.find(line) != std::string::npos;
    }

    // The collection's root as the manager keys it.
    std::string rootKey() const { return collection.root().generic_string() + "/"; }
    std::string keyOf(const std::string& folder) const { return rootKey() + folder + "/"; }

    TempDir preferences;
    DiskCollection collection;
    std::unique_ptr<ResourceManager> manager;
};

}  // namespace TestSupport
