#pragma once

// The Lua test world as an editor run: a recording trace writer, and search
// roots in folders of one temporary folder ("overlay" anchored as the
// editor's overlay, the others formal roots read below their folders).
//
//   useRoots({overlayRoot(), formalRoot("first", 0, "game")});
//   writeRootFile("first", "script/common/x.lua", "ran = 1");
//   const Lookup lookup = capture([&] { return ScriptLookup::runScriptForCurrentMap(world->game(), "x.lua"); });

#include "LookupLog.h"
#include "RecordingTraceWriter.h"
#include "ScriptWorld.h"
#include "TempDir.h"

#include "game/GameManager.h"
#include "platform/editorrun/SearchRootRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ScriptTest {

class EditorRunRootsTest : public TestSupport::ScriptWorldTest, protected LookupLog {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        options.traceWriter = &writer;
        return options;
    }

    void SetUp() override
    {
        TestSupport::ScriptWorldTest::SetUp();
        world->game().setEditorRunForTesting(true);
    }

    // A formal root over the folder `name`, with its own origin.
    EditorRun::SearchRoot formalRoot(const std::string& name, std::uint64_t ordinal,
                                     std::optional<std::string> packId,
                                     EditorRun::RootKind kind = EditorRun::RootKind::Active) const
    {
        std::filesystem::create_directories(folder / name);
        EditorRun::SearchRoot root;
        root.kind = kind == EditorRun::RootKind::DependencyId ? EditorRun::SearchRootKind::Dependency
                                                               : EditorRun::SearchRootKind::ActivePack;
        root.rootPath = folder / name;
        root.resourcePackId = packId.value_or("");
        root.formalOrigin = EditorRun::FormalRootOrigin{kind, ordinal, std::move(packId)};
        return root;
    }
    // The overlay over the folder "overlay", anchored now, with the origins
    // of the files it lists.
    EditorRun::SearchRoot overlayRoot(std::vector<EditorRun::OverlayFileOrigin> origins = {}) const
    {
        std::filesystem::create_directories(folder / "overlay");
        EditorRun::SearchRoot root;
        root.kind = EditorRun::SearchRootKind::Overlay;
        root.rootPath = folder / "overlay";
        root.anchor = RootedResourceReader::open(root.rootPath).reader;
        EXPECT_TRUE(root.anchor.isAnchored());
        root.overlayOrigins = std::move(origins);
        return root;
    }
    void useRoots(std::vector<EditorRun::SearchRoot> roots) { world->game().setEditorRunSearchRoots(std::move(roots)); }
    const std::vector<EditorRun::SearchRoot>& roots() { return world->game().editorRunSearchRoots(); }

    void writeRootFile(const std::string& root, const std::string& path, std::string_view bytes) const
    {
        folder.writeFile(root + "/" + path, bytes);
    }
    // A folder where the lookup expects a file: the root cannot read it.
    void blockRootFile(const std::string& root, const std::string& path) const
    {
        std::filesystem::create_directories(folder / (root + "/" + path));
    }

    const TestSupport::TempDir folder;
    mutable RecordingTraceWriter writer;
};

}  // namespace ScriptTest
