#pragma once

#include "TempDir.h"

#include "platform/editorrun/EditorRunLayout.h"
#include "platform/routing/RoutingState.h"

#include <gtest/gtest.h>

#include <string>

// A session folder with the four editor-run roots and an output folder,
// and a request naming them. Every test starts and ends without a layout
// and with empty routing roots, whatever ran before it in the process.
class EditorRunFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        File::resetEditorRunLayout();
        clearRouting();
        for (const char* folder : {"session/overlay", "session/save", "session/application-state", "out"})
            std::filesystem::create_directories(dir / folder);
        request.overlayRoot = at("session/overlay");
        request.saveRoot = at("session/save");
        request.applicationStateRoot = at("session/application-state");
        request.outputRoot = at("out");
        request.diagnosticsPath = at("out/diagnostics.jsonl");
        request.logPath = at("out/game.log");
        request.tracePath = at("out/trace.jsonl");
    }
    void TearDown() override
    {
        File::resetEditorRunLayout();
        clearRouting();
    }

    static void clearRouting()
    {
        File::setCollectionRoot("");
        File::setActivePackRoot("");
        File::setUiRoot("");
        File::setDependencyRoots({});
        File::setSaveNamespace("");
    }

    std::string at(const std::string& relative) const { return (dir / relative).string(); }
    // Root form of a folder of the temporary tree.
    std::string rootAt(const std::string& relative) const { return at(relative) + "/"; }

    TestSupport::TempDir dir;
    File::EditorRunLayoutRequest request;
};
