#pragma once

#include "TempDir.h"

#include "platform/config/Config.h"
#include "platform/editorrun/EditorRunLayout.h"
#include "platform/routing/PreferenceFolder.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "ui/element/Element.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace GameTest {

// A pack P in collection C, a user-data root U and a preference folder, all
// in a temporary folder; default settings and clean element globals. Every
// test starts and ends this way, whatever ran before it in the process.
class GamePackFixture : public testing::Test {
protected:
    void SetUp() override
    {
        File::resetEditorRunLayout();
        setPreferencePathProviderForTesting([this] { return at("prefs"); });
        forgetUserDataRootForTesting();
        ASSERT_TRUE(File::initUserDataRoot(at("U"), ""));
        File::setCollectionRoot(at("C"));
        File::setActivePackRoot(at("P"));
        File::setUiRoot("");
        File::setDependencyRoots({});
        Config::settings() = ConfigSettings{};
        Element::resetGlobals();
    }

    void TearDown() override
    {
        Element::resetGlobals();
        Config::settings() = ConfigSettings{};
        File::setCollectionRoot("");
        File::setActivePackRoot("");
        forgetUserDataRootForTesting();
        setPreferencePathProviderForTesting({});
        File::resetEditorRunLayout();
    }

    std::string at(const std::string& relative) const { return (dir / relative).string(); }
    // Writes a file of the pack.
    void writePackFile(const std::string& relative, const std::string& bytes) const
    {
        dir.writeFile("P/" + relative, bytes);
    }

    // Runs `action` and answers what it logged.
    static std::string capturedLog(const std::function<void()>& action)
    {
        testing::internal::CaptureStderr();
        action();
        return testing::internal::GetCapturedStderr();
    }

    TestSupport::TempDir dir;
};

}  // namespace GameTest
