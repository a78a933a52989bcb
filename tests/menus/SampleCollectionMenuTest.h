#pragma once

// A menu loop test on the generated sample collection: the collection is
// written once per suite, and each test gets its own preference folder and
// user-data root with the sample pack active. Settings, routing and cached
// pictures are put back after each test.
#include "MenuLoopFixture.h"
#include "SampleCollection.h"
#include "SavedRouting.h"
#include "TempDir.h"

#include "platform/config/Config.h"
#include "platform/routing/PreferenceFolder.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "ui/components/core/BaseComponent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace MenuTest {

class SampleCollectionMenuTest : public MenuLoopTest {
protected:
    static void SetUpTestSuite()
    {
        collection() = std::make_unique<TestSupport::TempDir>();
        ASSERT_TRUE(SampleGen::writeSampleCollection(collection()->path()).ok);
    }
    static void TearDownTestSuite() { collection().reset(); }

    void SetUp() override
    {
        MenuLoopTest::SetUp();
#ifdef VESKARA_SAMPLE_FONT
        engine.setFontFile(VESKARA_SAMPLE_FONT);
#endif
        Config::settings() = ConfigSettings{};
        setPreferencePathProviderForTesting([this] { return (dir / "prefs").string(); });
        forgetUserDataRootForTesting();
        ASSERT_TRUE(File::initUserDataRoot((dir / "U").string(), ""));
        usePack(packRoot());
    }
    void TearDown() override
    {
        BaseComponent::purgeImageCache();
        saved_.restore();
        forgetUserDataRootForTesting();
        setPreferencePathProviderForTesting({});
        Config::settings() = ConfigSettings{};
        MenuLoopTest::TearDown();
    }

    static std::filesystem::path packRoot() { return collection()->path() / SampleGen::kSamplePackFolder; }

    static void usePack(const std::filesystem::path& pack)
    {
        File::setCollectionRoot(pack.parent_path().string() + "/");
        File::setActivePackRoot(pack.string() + "/");
    }

    TestSupport::TempDir dir;

private:
    static std::unique_ptr<TestSupport::TempDir>& collection()
    {
        static std::unique_ptr<TestSupport::TempDir> written;
        return written;
    }

    SavedRouting saved_;
};

}  // namespace MenuTest
