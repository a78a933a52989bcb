#pragma once

#include "EditorRunFixture.h"

#include "platform/routing/PreferenceFolder.h"
#include "platform/routing/UserDataRoot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// An editor-run fixture whose user-data root is forgotten before and after
// every test and whose preference folder is "prefs" in the temporary tree, so
// that no test sees the real preference folder or another test's root.
class UserDataRootFixture : public EditorRunFixture {
public:
    void SetUp() override
    {
        EditorRunFixture::SetUp();
        forgetUserDataRootForTesting();
        setPreferencePathProviderForTesting([this] { return at("prefs"); });
    }
    void TearDown() override
    {
        setPreferencePathProviderForTesting({});
        forgetUserDataRootForTesting();
        EditorRunFixture::TearDown();
    }

    // Runs `action` and answers what it logged.
    static std::string capturedLog(const std::function<void()>& action)
    {
        testing::internal::CaptureStderr();
        action();
        return testing::internal::GetCapturedStderr();
    }
};
