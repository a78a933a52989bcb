#pragma once

#include "Headless.h"
#include "SavedRouting.h"
#include "ScriptWorld.h"
#include "TempDir.h"

#include "platform/config/Config.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace TestSupport {

// A script world on the shared sample collection under a save namespace of
// the test's own. With `ownSaves` the user data (and so every save the test
// writes or copies) lives in `dir`, not beside the shared collection.
class SampleSaveWorldTest : public ScriptWorldTest {
protected:
    SampleSaveWorldTest(std::string saveNamespace, bool ownSaves)
        : saveNamespace_(std::move(saveNamespace)), ownSaves_(ownSaves)
    {
    }

    void SetUp() override
    {
        saved_ = SavedRouting();
        asyncBefore_ = Config::settings().loadAsync;
        File::setCollectionRoot(sampleAssetsRoot().string() + "/");
        File::setActivePackRoot((sampleAssetsRoot() / "sample").string() + "/");
        File::setSaveNamespace(saveNamespace_);
        forgetUserDataRootForTesting();
        if (ownSaves_)
            ASSERT_TRUE(File::initUserDataRoot(dir.path().string(), ""));
        ScriptWorldTest::SetUp();
    }
    void TearDown() override
    {
        ScriptWorldTest::TearDown();
        Config::settings().loadAsync = asyncBefore_;
        saved_.restore();
        forgetUserDataRootForTesting();
    }

    TempDir dir;

private:
    std::string saveNamespace_;
    bool ownSaves_;
    SavedRouting saved_;
    bool asyncBefore_ = false;
};

}  // namespace TestSupport
