/*
 * Exercises the one process-wide editor run layout, which a request installs and a reset removes.
 * Installing checks and canonicalises the roots and captures the pack routing. Every successful
 * install and every reset moves a generation number on, and routes, read guards and sink files
 * carry the number they were made under. The tests take that number after installing, use it, then
 * reset or alter something and expect the old number to be refused. The layout and its routing
 * roots are shared state, so the order of setters, install and reset inside each test matters.
 */
#include "EditorRunFixture.h"

#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/log/EditorRunSinks.h"

#include <atomic>
#include <chrono>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using EditorRunLayoutTest = EditorRunFixture;

// Reads just the number and drops the returned state, so it works with or without an installed
// layout.
uint64_t currentGeneration()
{
    uint64_t generation = 0;
    snapshotEditorRunLayoutState(&generation);
    return generation;
}

// Dotted spellings go in and canonical roots must come out. The pack root is set before the
// install because the install is what captures it.
TEST_F(EditorRunLayoutTest, InstallsCanonicalRootsAndCapturesTheRouting)
{
    // Just packs/one is made here. The pack root is then spelled through packs/x, which this test
    // does not create, and must still come out as packs/one.
    std::filesystem::create_directories(dir / "packs/one");
    File::setActivePackRoot(at("packs/x/../one"));
    request.overlayRoot = at("session/./overlay/");
    ASSERT_TRUE(File::installEditorRunLayout(request));
    EXPECT_TRUE(File::isEditorRunLayoutInstalled());

    EditorRunFileLayout layout;
    ASSERT_EQ(snapshotEditorRunLayout(layout), File::EditorRunFileLayoutState::Installed);
    EXPECT_EQ(layout.overlayRoot, rootAt("session/overlay"));
    EXPECT_EQ(layout.outputRoot, rootAt("out"));
    EXPECT_EQ(layout.logPath, at("out/game.log"));
    EXPECT_EQ(layout.logFolder, rootAt("out"));
    EXPECT_EQ(layout.routing.activePackRoot, rootAt("packs/one"));
    // The layout holds each folder's file identity besides its path, so a later check can tell a
    // replaced folder from the one installed.
    FileIdentity saveIdentity;
    ASSERT_TRUE(directoryIdentityOfPath(at("session/save"), saveIdentity));
    EXPECT_TRUE(identitiesMatch(layout.saveIdentity, saveIdentity));

    std::string path;
    uint64_t generation = 0;
    EXPECT_TRUE(File::getEditorRunTraceRoute(path, generation));
    EXPECT_EQ(path, at("out/trace.jsonl"));
    EXPECT_EQ(generation, currentGeneration());
    // `path` still holds the trace file from the call above, so finding it empty afterwards shows
    // that a failing call clears its output.
    File::resetEditorRunLayout();
    EXPECT_FALSE(File::getEditorRunTraceRoute(path));
    EXPECT_TRUE(path.empty());
}

// Each refused request must leave no layout and no new generation behind, so whatever was computed
// under the current number stays valid after a failed install.
TEST_F(EditorRunLayoutTest, RefusesUnsafeRequestsAndKeepsTheGeneration)
{
    std::filesystem::create_directories(dir / "session/overlay/inner");
    std::filesystem::create_directories(dir / "out/sub");
    // Gives session/save a second name. Comparing path texts would take the two for different
    // folders, while resolving the link shows one folder used for two roots.
    std::filesystem::create_directory_symlink(dir / "session/save", dir / "saveAlias");
    // Used after the loop, where the active pack root is placed inside the overlay.
    std::filesystem::create_directories(dir / "session/overlay/pack");
    std::filesystem::create_directories(dir / "outside");
    dir.writeFile("plain.txt", "x");

    // `edit` is a plain function pointer, so the lambdas cannot capture. The fixture is handed in
    // as an argument to give them at().
    struct Case {
        const char* what;
        void (*edit)(File::EditorRunLayoutRequest&, const EditorRunFixture&);
    };
    const Case cases[] = {
        {"save folder inside the overlay",
         [](File::EditorRunLayoutRequest& r, const EditorRunFixture& f) { r.saveRoot = f.at("session/overlay/inner"); }},
        {"the same folder twice",
         [](File::EditorRunLayoutRequest& r, const EditorRunFixture& f) { r.saveRoot = f.at("session/overlay/."); }},
        {"the same folder through a link",
         [](File::EditorRunLayoutRequest& r, const EditorRunFixture& f) { r.overlayRoot = f.at("saveAlias"); }},
        {"a root that is a file",
         [](File::EditorRunLayoutRequest& r, const EditorRunFixture& f) { r.outputRoot = f.at("plain.txt"); }},
        {"a relative root", [](File::EditorRunLayoutRequest& r, const EditorRunFixture&) { r.saveRoot = "save"; }},
        {"a sink equal to the output folder",
         [](File::EditorRunLayoutRequest& r, const EditorRunFixture& f) { r.logPath = f.at("out"); }},
        {"a sink outside the output folder",
         [](File::EditorRunLayoutRequest& r, const EditorRunFixture& f) { r.logPath = f.at("outside/game.log"); }},
        {"a sink naming ..",
         [](File::EditorRunLayoutRequest& r, const EditorRunFixture& f) { r.logPath = f.at("out/sub/.."); }},
        {"a sink in a missing folder",
         [](File::EditorRunLayoutRequest& r, const EditorRunFixture& f) { r.logPath = f.at("out/none/game.log"); }},
        {"two sinks naming one file",
         [](File::EditorRunLayoutRequest& r, const EditorRunFixture& f) { r.tracePath = f.at("out/sub/../game.log"); }},
    };
    // Each case edits its own copy of the request, so one fault is tried at a time. The `..` cases
    // show two reasons for refusal: out/sub/.. is the output folder itself, and
    // out/sub/../game.log is the same file as the log at out/game.log.
    for (const Case& c : cases) {
        const uint64_t before = currentGeneration();
        File::EditorRunLayoutRequest edited = request;
        c.edit(edited, *this);
        EXPECT_FALSE(File::installEditorRunLayout(edited)) << c.what;
        EXPECT_FALSE(File::isEditorRunLayoutInstalled()) << c.what;
        EXPECT_EQ(currentGeneration(), before) << c.what;
    }

    // Routing roots are not part of the request but come from File's setters. The request is
    // unedited from here to the last refusal, so the routing root alone causes each one.
    File::setActivePackRoot(at("session/overlay/pack"));
    EXPECT_FALSE(File::installEditorRunLayout(request)) << "pack root inside the overlay";
    File::setActivePackRoot("");
    // The reverse nesting of the check before: here the routing root contains the run's folders
    // instead of lying in one of them. The pack root was cleared first so that it cannot be the
    // cause.
    File::setDependencyRoots({at("session")});
    EXPECT_FALSE(File::installEditorRunLayout(request)) << "dependency root around the session folders";
    File::setDependencyRoots({"relative/pack"});
    EXPECT_FALSE(File::installEditorRunLayout(request)) << "relative routing root";
    // Without this the relative root would still be set and the install below would be refused
    // too.
    File::setDependencyRoots({});

    request.logPath = at("out/sub/game.log");  // a subfolder of the output folder is fine
    // Success here also shows that none of the refusals left a layout installed, since a second
    // install would fail.
    EXPECT_TRUE(File::installEditorRunLayout(request));
}

// A caller can pass the identities it saw earlier, and the install goes ahead when each root still
// matches its own.
TEST_F(EditorRunLayoutTest, ChecksExpectedIdentitiesLinkCountsIncluded)
{
    File::EditorRunRootIdentities expected;
    // The order is that of the identity array: overlay, save, application state, output. Changing
    // it here would compare folders with the wrong entries.
    const char* folders[] = {"session/overlay", "session/save", "session/application-state", "out"};
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_TRUE(directoryIdentityOfPath(at(folders[i]), expected[i]));

    File::EditorRunRootIdentities swapped = expected;
    // All four identities remain real ones, but two now belong to the other root, so matching must
    // go entry by entry.
    std::swap(swapped[0], swapped[1]);
    EXPECT_FALSE(File::installEditorRunLayout(request, &swapped));

    std::filesystem::create_directory(dir / "session/overlay/new");  // one more link on the overlay
    EXPECT_FALSE(File::installEditorRunLayout(request, &expected));
    // Only the overlay gained a subfolder, so reading entry 0 again is enough to make the whole
    // set match.
    ASSERT_TRUE(directoryIdentityOfPath(at(folders[0]), expected[0]));
    EXPECT_TRUE(File::installEditorRunLayout(request, &expected));
}

// From a start of n the numbers run n+1 for the install, n+1 after the refused one, n+2 and n+3
// for the two resets, and n+4 for the last install.
TEST_F(EditorRunLayoutTest, GenerationsAdvanceOnInstallAndResetOnly)
{
    const uint64_t start = currentGeneration();
    ASSERT_TRUE(File::installEditorRunLayout(request));
    EXPECT_EQ(currentGeneration(), start + 1);
    EXPECT_FALSE(File::installEditorRunLayout(request));  // a second install
    EXPECT_EQ(currentGeneration(), start + 1);
    File::resetEditorRunLayout();
    EXPECT_EQ(currentGeneration(), start + 2);
    File::resetEditorRunLayout();  // also without a layout
    EXPECT_EQ(currentGeneration(), start + 3);
    ASSERT_TRUE(File::installEditorRunLayout(request));
    EXPECT_EQ(currentGeneration(), start + 4);
}

// Being current takes both the state and the generation: a pair recorded before an install or a
// reset no longer matches after it.
TEST_F(EditorRunLayoutTest, GuardsAndRoutesGoStaleOnReset)
{
    EXPECT_TRUE(isEditorRunLayoutCurrent(File::EditorRunFileLayoutState::NotInstalled, currentGeneration()));
    const uint64_t before = currentGeneration();
    ASSERT_TRUE(File::installEditorRunLayout(request));
    // A route computed without a layout fails once one is installed.
    EXPECT_FALSE(isEditorRunLayoutCurrent(File::EditorRunFileLayoutState::NotInstalled, before));
    const uint64_t generation = currentGeneration();
    EXPECT_TRUE(isEditorRunLayoutCurrent(File::EditorRunFileLayoutState::Installed, generation));

    File::EditorRunLayoutGuardHandle guard;
    // Locking reports no result, so a caller has to ask whether the guard is valid before relying
    // on it. Unlocking leaves the handle empty.
    File::lockEditorRunLayout(guard, generation);
    EXPECT_TRUE(File::isEditorRunLayoutGuardValid(guard));
    File::unlockEditorRunLayout(guard);
    EXPECT_FALSE(guard);
    // Generation 0 does not match the installed layout. Lock and unlock stay paired even though
    // the guard is invalid.
    File::lockEditorRunLayout(guard, 0);
    EXPECT_FALSE(File::isEditorRunLayoutGuardValid(guard));
    File::unlockEditorRunLayout(guard);

    File::resetEditorRunLayout();
    // The number was good before the reset. Taking a guard with it now must fail, or a reader
    // could go on with roots that are gone.
    File::lockEditorRunLayout(guard, generation);
    EXPECT_FALSE(File::isEditorRunLayoutGuardValid(guard));
    File::unlockEditorRunLayout(guard);
    EXPECT_FALSE(isEditorRunLayoutCurrent(File::EditorRunFileLayoutState::Installed, generation));
    EXPECT_FALSE(File::isEditorRunLayoutGuardValid(guard));
}

// A held guard keeps the layout in place, so a reader can finish its work before a reset on
// another thread takes effect.
TEST_F(EditorRunLayoutTest, ResetWaitsForReadGuards)
{
    ASSERT_TRUE(File::installEditorRunLayout(request));
    File::EditorRunLayoutGuardHandle guard;
    // Taken before the thread starts, otherwise the reset could run first and the test would prove
    // nothing.
    File::lockEditorRunLayout(guard, currentGeneration());
    std::atomic<bool> resetDone{false};
    std::thread resetter([&] {
        File::resetEditorRunLayout();
        resetDone = true;
    });
    // The reset cannot complete while the guard is held; the guard stays valid.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The pause gives a reset that ignores the guard time to finish. A slow machine can hide such
    // a fault but cannot make this check fail.
    EXPECT_FALSE(resetDone);
    EXPECT_TRUE(File::isEditorRunLayoutInstalled());
    // Must come before the join: the thread waits for this guard, so joining first would never
    // return.
    File::unlockEditorRunLayout(guard);
    resetter.join();
    EXPECT_TRUE(resetDone);
    EXPECT_FALSE(File::isEditorRunLayoutInstalled());
}

// Opening a sink takes the layout's own path for that sink, the current generation and a name not
// yet in use. The later check compares the open stream with the file now at that path.
TEST_F(EditorRunLayoutTest, SinkFilesAreCreatedExclusivelyAndCheckedBeforeUse)
{
    ASSERT_TRUE(File::installEditorRunLayout(request));
    const uint64_t generation = currentGeneration();
    std::FILE* stream = nullptr;
    int64_t folder = -1;
    EXPECT_FALSE(File::openEditorRunLogSink(at("out/trace.jsonl"), generation, stream, folder));  // not the log
    EXPECT_FALSE(File::openEditorRunLogSink(at("out/game.log"), generation + 1, stream, folder));
    ASSERT_TRUE(File::openEditorRunLogSink(at("out/game.log"), generation, stream, folder));
    struct stat info {};
    ASSERT_EQ(::stat(at("out/game.log").c_str(), &info), 0);
    // The mask keeps the permission, set-id and sticky bits, so the file must be readable and
    // writable by its owner and carry nothing else.
    EXPECT_EQ(info.st_mode & 07777u, 0600u);
    EXPECT_TRUE(File::isEditorRunLogSinkCurrent(stream, folder, at("out/game.log"), generation));
    // The stream is fine, but out/game.log is not the layout's trace path, so each check accepts
    // its own kind of sink.
    EXPECT_FALSE(File::isEditorRunTraceSinkCurrent(stream, folder, at("out/game.log"), generation));

    // A second open finds the file already there.
    std::FILE* second = nullptr;
    int64_t secondFolder = -1;
    EXPECT_FALSE(File::openEditorRunLogSink(at("out/game.log"), generation, second, secondFolder));
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(secondFolder, -1);

    // Moved to another name, the file is no longer the sink's.
    std::filesystem::rename(dir / "out/game.log", dir / "out/moved.log");
    EXPECT_FALSE(File::isEditorRunLogSinkCurrent(stream, folder, at("out/game.log"), generation));
    // The stream and the folder descriptor are separate resources, and each is closed by its own
    // call.
    std::fclose(stream);
    File::closeLogSinkDescriptor(folder);

    // A planted file is never appended to.
    dir.writeFile("out/diagnostics.jsonl", "planted");
    EXPECT_FALSE(File::openEditorRunDiagnosticsSink(at("out/diagnostics.jsonl"), generation, stream, folder));
    EXPECT_EQ(dir.readFile("out/diagnostics.jsonl"), "planted");
    ASSERT_TRUE(File::openEditorRunTraceSink(at("out/trace.jsonl"), generation, stream, folder));
    File::resetEditorRunLayout();
    // The file is still in place under its name; the changed generation alone makes the sink
    // stale.
    EXPECT_FALSE(File::isEditorRunTraceSinkCurrent(stream, folder, at("out/trace.jsonl"), generation));
    std::fclose(stream);
    File::closeTraceSinkDescriptor(folder);
}

// A reset runs the closers in the order they were registered, and does so here without an
// installed layout.
TEST_F(EditorRunLayoutTest, ResetCallsRegisteredClosers)
{
    // An empty function is not registered and yields 0, which therefore never names a real closer.
    EXPECT_EQ(File::registerEditorRunSinkCloser({}), 0u);
    std::vector<int> calls;
    const uint64_t first = File::registerEditorRunSinkCloser([&] { calls.push_back(1); });
    const uint64_t second = File::registerEditorRunSinkCloser([&] { calls.push_back(2); });
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    File::resetEditorRunLayout();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    File::unregisterEditorRunSinkCloser(first);
    File::resetEditorRunLayout();
    // The second reset adds just one 2, because the first closer was removed in between.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
    // The closers refer to the local `calls`, so leaving one registered would let a later reset
    // write to a vector that no longer exists.
    File::unregisterEditorRunSinkCloser(second);
}

TEST_F(EditorRunLayoutTest, RouteRootsOpenOnlyForTheCurrentLayout)
{
    ASSERT_TRUE(File::installEditorRunLayout(request));
    EditorRunFileLayout layout;
    uint64_t generation = 0;
    snapshotEditorRunLayout(layout, &generation);
    RoutedResourcePath route;
    // Path, identity, state and generation all come from one snapshot, so they describe the same
    // layout.
    route.root = layout.saveRoot;
    route.rootIdentity = layout.saveIdentity;
    route.layoutState = File::EditorRunFileLayoutState::Installed;
    route.layoutGeneration = generation;
    route.anchored = true;
    int slot = -1;
    ASSERT_TRUE(openRouteRoot(route, slot));
    FileIdentity opened;
    EXPECT_TRUE(identityOfDescriptor(slot, true, opened));
    EXPECT_TRUE(identitiesMatch(opened, layout.saveIdentity));

    RoutedResourcePath other = route;
    // The path still names the save folder, but the expected identity is the overlay's. That is
    // what a caller would see had the folder been swapped, and the failed open sets `slot` to -1.
    other.rootIdentity = layout.overlayIdentity;  // replaced folder
    EXPECT_FALSE(openRouteRoot(other, slot));
    EXPECT_EQ(slot, -1);
    File::resetEditorRunLayout();
    EXPECT_FALSE(openRouteRoot(route, slot));
}

// While a layout is installed, the pack root captured by it wins over later changes to the
// setting. Without one, the live setting is used, and with neither there is no route.
TEST_F(EditorRunLayoutTest, ActivePackReadsUseTheCapturedRoot)
{
    RoutedResourcePath route;
    EXPECT_FALSE(activePackReadRoute(route));
    File::setActivePackRoot(at("packA"));
    ASSERT_TRUE(File::installEditorRunLayout(request));
    // Comes after the install on purpose: the route must still say packA, and packB appears once
    // the reset drops the captured root.
    File::setActivePackRoot(at("packB"));
    ASSERT_TRUE(activePackReadRoute(route));
    EXPECT_EQ(route.root, rootAt("packA"));
    EXPECT_TRUE(route.lexicalRoute);
    EXPECT_FALSE(route.anchored);
    File::resetEditorRunLayout();
    ASSERT_TRUE(activePackReadRoute(route));
    EXPECT_EQ(route.root, rootAt("packB"));
}

}  // namespace
