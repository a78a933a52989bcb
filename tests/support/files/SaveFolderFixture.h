#pragma once

// Header-only: it uses the platform layer, which the support library does
// not link; the suites that include it do.

#include "TempDir.h"

#include "platform/editorrun/EditorRunLayout.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace TestSupport {

// A temporary collection with one active pack in "assets/pack" and the
// user-data root beside it, so that save paths land in real folders below
// "save/test/" of the temporary tree. Every test starts and ends without an
// editor-run layout and with the routing roots it set cleared again.
class SaveFolderFixture : public ::testing::Test {
public:
    static constexpr std::string_view saveNamespace = "test";

    void SetUp() override
    {
        reset();
        std::filesystem::create_directories(dir / "assets/pack");
        File::setCollectionRoot((dir / "assets").string() + "/");
        File::setActivePackRoot((dir / "assets/pack").string() + "/");
        File::setSaveNamespace(saveNamespace);
    }
    void TearDown() override { reset(); }

    // File-system path of a save resource path below "save/" ("game/x.ini").
    std::filesystem::path savePath(std::string_view relative) const
    {
        return dir / "save" / saveNamespace / relative;
    }
    void writeSave(std::string_view relative, std::string_view bytes) const
    {
        dir.writeFile((std::filesystem::path("save") / saveNamespace / relative).string(), bytes);
    }
    std::string readSave(std::string_view relative) const
    {
        return dir.readFile((std::filesystem::path("save") / saveNamespace / relative).string());
    }
    bool saveExists(std::string_view relative) const { return std::filesystem::exists(savePath(relative)); }
    // A file of the active pack ("ini/save/traps.ini").
    void writePack(std::string_view relative, std::string_view bytes) const
    {
        dir.writeFile((std::filesystem::path("assets/pack") / relative).string(), bytes);
    }

    // Runs `action` and answers what it logged.
    static std::string capturedLog(const std::function<void()>& action)
    {
        testing::internal::CaptureStderr();
        action();
        return testing::internal::GetCapturedStderr();
    }

    TempDir dir;

private:
    static void reset()
    {
        File::resetEditorRunLayout();
        File::setCollectionRoot("");
        File::setActivePackRoot("");
        File::setUiRoot("");
        File::setDependencyRoots({});
        File::setSaveNamespace("");
        forgetUserDataRootForTesting();
    }
};

}  // namespace TestSupport
