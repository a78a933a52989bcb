// The built program's "--editor-run" road on sessions over the sample
// collection: every refusal before the session exits with its code and one
// line on standard error and leaves no diagnostics file; inside a session the
// diagnostics, the log and the trace tell how the run ended; nothing outside
// the session changes.
#include "../ProgramRun.h"
#include "CommandOutput.h"
#include "EditorRunSessionBuilder.h"
#include "SampleCollection.h"
#include "TempDir.h"

#include "characters/SamplePlayerSave.h"
#include "world/SampleMaps.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace EditorRunProgramTests {
namespace {

using GameTestSupport::kProgramName;
using GameTestSupport::ProgramResult;
using TestSupport::EditorRunSessionBuilder;

// In UUID form because the trace output does not open for another kind of id; one test swaps it to
// get that failure.
constexpr const char* kSessionId = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
// Upper limit for waiting until the expected text turns up in the trace: 120 seconds.
constexpr int kReadyTimeoutMs = 120000;

// A file that is missing gives an empty string, not an error, so callers that search the text fail
// with an empty dump. Binary mode keeps the bytes as they are for the callers that write the text
// back.
std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A final newline adds no empty line: "a\nb\n" gives a and b. Empty lines in the middle are kept,
// so a count of one means exactly one line of output.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        // For a last line without a newline, end is npos and the length is far too large; substr()
        // cuts it off at the end of the text.
        lines.push_back(text.substr(from, end - from));
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    return lines;
}

// A session over the sample pack on its first map, with a home folder of
// its own and headless video and sound.
struct Session : EditorRunSessionBuilder {
    // The program gets this folder as its home, so a test can compare its contents before and
    // after a run to see stray writes.
    TestSupport::TempDir home;

    // Fills in the descriptor but writes nothing. A test changes the fields it needs and then
    // calls write(); a change after that needs writeDescriptor() to reach the file.
    Session()
    {
        descriptor.sessionId = kSessionId;
        descriptor.assetsCollectionRoot = TestSupport::sampleAssetsRoot();
        descriptor.activeResourcePackId = SampleGen::kSamplePackId;
        descriptor.target.map = SampleGen::kSampleMapPath;
    }

    std::vector<std::string> environment(const char* videoDriver = "offscreen") const
    {
        // The XDG folders lie inside the temporary home too, so data or config written by the
        // program would show up there. SDL reads its drivers from the last two variables, and a
        // driver name it does not know makes the engine start fail.
        return {"HOME=" + home.path().string(), "XDG_DATA_HOME=" + (home / "xdg").string(),
                "XDG_CONFIG_HOME=" + (home / "config").string(), std::string("SDL_VIDEO_DRIVER=") + videoDriver,
                "SDL_AUDIO_DRIVER=dummy"};
    }

    ProgramResult run(const char* videoDriver = "offscreen") const
    {
        return GameTestSupport::runProgram({kProgramName, "--editor-run", descriptorPath().string()},
                                           environment(videoDriver));
    }

    // Runs until the trace holds `readyText`, then sends the signal.
    ProgramResult runUntilTraced(const std::string& readyText, int signalNumber = SIGTERM) const
    {
        // Needed for scripts that do not end the scene themselves: the program would keep running.
        // With SIGTERM it can still finish its outputs, with SIGKILL it cannot.
        return GameTestSupport::runProgramUntilLogged({kProgramName, "--editor-run", descriptorPath().string()},
                                                      environment(), at("diagnostics/runtime-trace.jsonl"), readyText,
                                                      kReadyTimeoutMs, signalNumber);
    }

    // The entry script ends the scene by itself.
    void writeSelfEnding()
    {
        // Must be set before write(), which puts the descriptor on disk. The script itself is
        // found through the overlay, under the same relative path.
        descriptor.target.entryScript = "script/editor/end.lua";
        write();
        writeText("overlay/script/editor/end.lua", "returntotitle()\n");
    }

    std::string diagnostics() const { return readText(at("diagnostics/diagnostics.jsonl")); }
    std::string trace() const { return readText(at("diagnostics/runtime-trace.jsonl")); }

    // The descriptor text with one member's text replaced.
    void editDescriptorText(const std::string& from, const std::string& to)
    {
        std::string text = readText(descriptorPath());
        // The search text has to match the file byte for byte: "schemaVersion":2 is looked for
        // without a space after the colon. The first match is the one replaced.
        const std::size_t at = text.find(from);
        // On a failure this leaves just the helper; the calling row goes on with an unedited
        // descriptor.
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, from.size(), to);
        writeText(descriptorName, text);
    }
};

// One way to spoil a session that is valid and already written. arrange makes the change, status
// is the exit code to expect, and expectedInLine holds pieces that must occur in the one error
// line; it may be empty.
struct RefusalRow {
    const char* name;
    std::function<void(Session&)> arrange;
    int status;
    std::vector<std::string> expectedInLine;
};

TEST(EditorRunProgram, RefusalsBeforeTheSessionExitWithTheirCodeAndLeaveNoDiagnostics)
{
    // The codes follow what is refused: 66 for the descriptor as a file, 67 for its content, 68
    // for the folders, contract, pack or overlay it leads to. The size row uses 1048577 bytes, one
    // more than 1 MiB (1048576). In the bad JSON row "oops" comes after two newlines, hence
    // line=3.
    const std::vector<RefusalRow> rows = {
        {"missing descriptor", [](Session& s) { s.remove("run.json"); }, 66, {"path="}},
        {"linked descriptor",
         [](Session& s) {
             // The link leads to a full copy of the valid descriptor, so being a link is all that
             // is wrong with it.
             s.writeText("real.json", readText(s.descriptorPath()));
             s.replaceWithLink("run.json", s.at("real.json"));
         },
         66, {}},
        {"hard-linked descriptor", [](Session& s) { s.addHardLink("run.json"); }, 66, {}},
        {"too large descriptor", [](Session& s) { s.replaceWithFileOfSize("run.json", 1048577); }, 66,
         {"editor_run.descriptor.too_large: "}},
        {"bad JSON", [](Session& s) { s.writeText("run.json", "{\n  \"schemaVersion\": 2,\n  oops"); }, 67,
         {" line=3", " column="}},
        {"schema 3", [](Session& s) { s.editDescriptorText("\"schemaVersion\":2", "\"schemaVersion\":3"); }, 67, {}},
        {"map leaving its root",
         [](Session& s) { s.editDescriptorText(SampleGen::kSampleMapPath, "../map/sample.map"); }, 67, {}},
        {"save folder outside the session",
         [](Session& s) {
             // The folder is created, so the refusal is about its place and not about it being
             // absent.
             std::filesystem::create_directories(s.dir / "elsewhere");
             s.descriptor.isolatedSaveRoot = s.dir / "elsewhere";
             s.writeDescriptor();
         },
         68, {}},
        {"linked save folder",
         [](Session& s) {
             std::filesystem::create_directories(s.dir / "target");
             s.replaceWithLink("save", s.dir / "target");
         },
         68, {}},
        {"shared output folder",
         [](Session& s) {
             // The two folders are valid one by one; what is refused is that both roles share one.
             s.descriptor.applicationStateRoot = s.descriptor.isolatedSaveRoot;
             s.writeDescriptor();
         },
         68, {}},
        {"bad contract", [](Session& s) { s.writeText(EditorRunSessionBuilder::kContractName, "{"); }, 68, {}},
        {"overlay origin of no retained file",
         [](Session& s) {
             // Valid JSON that names a file no root has, so the contract parses and the refusal
             // comes from matching the origin.
             s.writeText(EditorRunSessionBuilder::kContractName,
                         R"({"schemaVersion":1,"traceOverlayOrigins":[{"virtualPath":"maps/missing.txt",)"
                         R"("rootOrdinal":0}]})");
         },
         68, {"editor_run.resource.overlay_origin_mismatch: ", " path=maps/missing.txt"}},
        {"resource-only pack",
         [](Session& s) {
             // Works on a copy, because the profile is edited below and the sample collection is
             // shared with other tests.
             std::filesystem::copy(TestSupport::sampleAssetsRoot(), s.dir / "assets",
                                   std::filesystem::copy_options::recursive);
             const std::filesystem::path profile = s.dir / "assets" / SampleGen::kSamplePackFolder / "game_profile.ini";
             std::string text = readText(profile);
             const std::string flag = "ResourceOnly=false";
             // If the profile did not contain the flag, find() would give npos and replace() would
             // throw, so the row cannot pass by accident with an unchanged profile.
             text.replace(text.find(flag), flag.size(), "ResourceOnly=true");
             // The stream is a temporary and closes at the end of this statement, so the text is
             // on disk before the program starts.
             std::ofstream(profile, std::ios::binary | std::ios::trunc) << text;
             s.descriptor.assetsCollectionRoot = s.dir / "assets";
             s.writeDescriptor();
         },
         68, {}},
        {"linked overlay",
         [](Session& s) {
             std::filesystem::create_directories(s.dir / "real-overlay");
             s.replaceWithLink("overlay", s.dir / "real-overlay");
         },
         68, {}},
    };
    // Each row gets a new session, so one row's damage cannot reach the next. write() comes before
    // arrange(), which needs the files in place to remove, link or edit them.
    for (const RefusalRow& row : rows) {
        Session session;
        session.write();
        row.arrange(session);
        const ProgramResult result = session.run();
        EXPECT_EQ(result.status, row.status) << row.name << "\n" << result.err;
        const std::vector<std::string> lines = linesOf(result.err);
        // Stops the whole test rather than the row, because lines[0] is read next.
        ASSERT_EQ(lines.size(), 1U) << row.name << "\n" << result.err;
        // rfind() with position 0 looks at the start alone, which makes this a test for the
        // prefix.
        EXPECT_EQ(lines[0].rfind("editor_run.", 0), 0U) << row.name << "\n" << result.err;
        for (const std::string& part : row.expectedInLine)
            EXPECT_NE(lines[0].find(part), std::string::npos) << row.name << "\n" << result.err;
        // The diagnostics file belongs to a running session, so its absence shows that the refusal
        // came before the session opened its outputs.
        EXPECT_FALSE(std::filesystem::exists(session.at("diagnostics/diagnostics.jsonl"))) << row.name;
        EXPECT_EQ(result.out, "") << row.name;
    }
}

// The path is refused for its form, with the code for bad content (67) and not the one for a
// missing file (66), although no such file was set up here.
TEST(EditorRunProgram, RelativeDescriptorPathIsInvalid)
{
    const ProgramResult result = GameTestSupport::runProgram({kProgramName, "--editor-run", "S/run.json"});
    EXPECT_EQ(result.status, 67) << result.err;
    EXPECT_NE(result.err.find(" field=descriptorPath"), std::string::npos) << result.err;
}

// Unlike the refusals above, this failure happens inside the session, so it must also appear in
// the diagnostics, and the trace must still be closed with its reason.
TEST(EditorRunProgram, EngineThatCannotStartEndsWith69)
{
    Session session;
    session.write();
    const ProgramResult result = session.run("nonexistent");
    EXPECT_EQ(result.status, 69) << result.err;
    EXPECT_NE(result.err.find("editor_run.engine.init_failed: Engine initialization failed\n"), std::string::npos)
        << result.err;
    const std::string diagnostics = session.diagnostics();
    EXPECT_NE(diagnostics.find("\"code\":\"editor_run.engine.init_failed\""), std::string::npos) << diagnostics;
    const std::vector<std::string> trace = linesOf(session.trace());
    // Guards the back() calls below, which need at least one line.
    ASSERT_FALSE(trace.empty());
    EXPECT_NE(trace.back().find("session.finish"), std::string::npos) << trace.back();
    EXPECT_NE(trace.back().find("\"engine-failure\""), std::string::npos) << trace.back();
}

// Loading and running fail under different codes but share the exit status, and both must point to
// the script and its line.
TEST(EditorRunProgram, EntryScriptThatFailsEndsWith70)
{
    struct Row {
        const char* name;
        const char* script;
        std::string code;
        std::string message;
    };
    // Both scripts have a good first line and their fault on the second, so line=2 cannot come
    // from a default of 0 or 1.
    const Row rows[] = {
        {"syntax error", "local x = 1\nlocal = =\n", "editor_run.target.script_load_failed",
         "<name> expected near '='"},
        {"runtime error", "local x = 1\nerror(\"stopped here\")\n", "editor_run.target.script_runtime_failed",
         "stopped here"},
    };
    for (const Row& row : rows) {
        Session session;
        session.descriptor.target.entryScript = "script/editor/entry.lua";
        session.write();
        session.writeText("overlay/script/editor/entry.lua", row.script);
        const ProgramResult result = session.run();
        EXPECT_EQ(result.status, 70) << row.name << "\n" << result.err;
        // The message must follow the code directly. Lua puts "file:line:" in front of an error()
        // text, so that prefix has to be gone here and its parts given as path and line.
        EXPECT_NE(result.err.find(row.code + ": " + row.message +
                                  " field=target.entryScript path=script/editor/entry.lua line=2"),
                  std::string::npos)
            << row.name << "\n" << result.err;
        const std::string diagnostics = session.diagnostics();
        EXPECT_NE(diagnostics.find("\"code\":\"" + row.code + "\""), std::string::npos) << diagnostics;
        EXPECT_NE(diagnostics.find("\"file\":\"script/editor/entry.lua\",\"line\":2"), std::string::npos)
            << diagnostics;
    }
}

// Follows one ordinary run through the diagnostics, the log and the trace, then checks that the
// collection and the home folder are as before. The map is missing on purpose: the run must go on
// with an empty one.
TEST(EditorRunProgram, CompletedSessionAfterSigtermLeavesItsOutputsAndNothingElse)
{
    Session session;
    session.descriptor.target.map = "map/missing-from-every-root.map";
    session.descriptor.target.integerVariables = {{"editorFlag", 3}};
    session.descriptor.target.entryScript = "script/editor/entry.lua";
    session.write();
    session.writeText("overlay/script/editor/entry.lua", "local x = 1\nx = x + 1\n");
    // Both states are taken before the program starts and compared at the end of the test.
    const auto collectionBefore = TestSupport::treeState(TestSupport::sampleAssetsRoot());
    const auto homeBefore = TestSupport::treeState(session.home.path());

    // Waits for the end of the entry script, so that its start and finish are both in the trace
    // before SIGTERM ends the session.
    const ProgramResult result = session.runUntilTraced("\"script.finish\"");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("editor_run."), std::string::npos) << result.err;

    const std::vector<std::string> diagnostics = linesOf(session.diagnostics());
    ASSERT_GE(diagnostics.size(), 2U);
    EXPECT_NE(diagnostics.front().find("\"sequence\":1,\"severity\":\"info\",\"code\":\"editor_run.session.starting\""),
              std::string::npos)
        << diagnostics.front();
    EXPECT_NE(diagnostics.back().find("\"code\":\"editor_run.session.completed\""), std::string::npos)
        << diagnostics.back();

    const std::string log = readText(session.at("diagnostics/game.log"));
    EXPECT_EQ(log.rfind("[editor-run]: Log output initialized", 0), 0U) << log;
    EXPECT_NE(log.find("GameManager: editor-run MAP resource is unavailable; using an empty map "
                       "path=map/missing-from-every-root.map"),
              std::string::npos)
        << log;

    const std::string traceText = session.trace();
    const std::vector<std::string> trace = linesOf(traceText);
    // Room for the session's start and finish and the script's start and finish; this also makes
    // front() and back() valid.
    ASSERT_GE(trace.size(), 4U);
    EXPECT_NE(trace.front().find("session.start"), std::string::npos) << trace.front();
    EXPECT_NE(trace.back().find("session.finish"), std::string::npos) << trace.back();
    EXPECT_NE(trace.back().find("\"completed\""), std::string::npos) << trace.back();
    const std::size_t start = traceText.find("\"script.start\"");
    const std::size_t finish = traceText.find("\"script.finish\"");
    ASSERT_NE(start, std::string::npos) << traceText;
    ASSERT_NE(finish, std::string::npos) << traceText;
    EXPECT_LT(start, finish);
    // Searches on from just behind the first match, so a script that was run twice is noticed.
    EXPECT_EQ(traceText.find("\"script.start\"", start + 1), std::string::npos) << "one run, one pair";
    // sha256sum prints 64 hex digits followed by the file name, and the cut keeps the digits. The
    // length check below catches a command that gave no digest.
    const std::string digest =
        TestSupport::commandOutput("sha256sum '" + session.at("overlay/script/editor/entry.lua").string() + "'")
            .substr(0, 64);
    ASSERT_EQ(digest.size(), 64U);
    EXPECT_NE(traceText.find("\"contentSha256\":\"" + digest + "\""), std::string::npos) << traceText;

    EXPECT_EQ(TestSupport::treeState(TestSupport::sampleAssetsRoot()), collectionBefore);
    EXPECT_EQ(TestSupport::treeState(session.home.path()), homeBefore);
}

// Diagnostics, log and trace are extras to the run: when one cannot open, the program says so on
// standard error and still exits with 0.
TEST(EditorRunProgram, OutputsThatCannotOpenDoNotChangeTheExitCode)
{
    // A rerun finds the output files of the first run in place.
    Session rerun;
    rerun.writeSelfEnding();
    const ProgramResult first = rerun.run();
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err.find("editor_run."), std::string::npos) << first.err;
    // The first run left its files behind, and an output does not open over an existing file, so
    // all three report a failure this time.
    const ProgramResult second = rerun.run();
    EXPECT_EQ(second.status, 0) << second.err;
    for (const char* code : {"editor_run.diagnostics.open_failed: ", "editor_run.log.open_failed: ",
                             "editor_run.trace.open_failed: "})
        EXPECT_NE(second.err.find(code), std::string::npos) << second.err;

    // The trace takes only a UUID for the session.
    Session named;
    named.descriptor.sessionId = "not-a-uuid";
    named.writeSelfEnding();
    const ProgramResult result = named.run();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("editor_run.trace.open_failed: "), std::string::npos) << result.err;
}

// With an unknown pack id there are no formal resources, and the overlay alone has to carry the
// session from start to end without asking for a pack.
TEST(EditorRunProgram, SessionWithoutAResolvedPackRunsOnTheOverlayAlone)
{
    Session session;
    session.descriptor.activeResourcePackId = "no-such-pack";
    session.writeSelfEnding();
    const ProgramResult result = session.run();
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string log = readText(session.at("diagnostics/game.log"));
    std::size_t from = 0;
    // These lines must appear in this order. Each search starts where the one before matched, so a
    // line that occurs just earlier in the log counts as missing.
    for (const char* line : {"Game Run!", "Init Game Engine", "Init ResourceManager",
                             "ResourceManager: editor-run formal resources are empty; continuing with the editor overlay",
                             "ResourceManager: selection ended without a runnable active resource pack",
                             "Init Game Font", "Game: apply editor-run saved scene", "Game End!"}) {
        const std::size_t at = log.find(line, from);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        from = at;
    }
    // The resource screens wait for a user, so neither may come up in an editor run.
    EXPECT_EQ(log.find("resource scan screen"), std::string::npos) << log;
    EXPECT_EQ(log.find("Resource selection is required"), std::string::npos) << log;
}

// SIGKILL gives the program no chance to clean up, so this shows what a run has touched by then
// and that a later session is not hindered by it.
TEST(EditorRunProgram, KilledSessionLeavesNoFinishAndAFreshSessionRuns)
{
    Session killed;
    killed.write();
    const auto collectionBefore = TestSupport::treeState(TestSupport::sampleAssetsRoot());
    const auto homeBefore = TestSupport::treeState(killed.home.path());
    const auto outsideBefore = TestSupport::treeState(killed.dir.path());
    // The map change puts the kill in the middle of a session that is already under way.
    const ProgramResult result = killed.runUntilTraced("\"map.change\"", SIGKILL);
    // The helper's status for a program ended by the signal, in contrast to the 0 of a run stopped
    // with SIGTERM.
    EXPECT_EQ(result.status, -1);
    EXPECT_EQ(killed.trace().find("session.finish"), std::string::npos) << killed.trace();
    EXPECT_EQ(TestSupport::treeState(TestSupport::sampleAssetsRoot()), collectionBefore);
    EXPECT_EQ(TestSupport::treeState(killed.home.path()), homeBefore);
    // Outside the session folder nothing changed either.
    auto outsideAfter = TestSupport::treeState(killed.dir.path());
    // The session folder is S, and the outputs written there do change, so its entries are taken
    // out. The same filter is applied to the state from before, or its S entries would count as
    // differences.
    std::erase_if(outsideAfter, [](const auto& entry) { return entry.first.rfind("S", 0) == 0; });
    auto outsideBeforeWithoutSession = outsideBefore;
    std::erase_if(outsideBeforeWithoutSession, [](const auto& entry) { return entry.first.rfind("S", 0) == 0; });
    EXPECT_EQ(outsideAfter, outsideBeforeWithoutSession);

    // Has folders of its own, so it does not meet the output files that the killed run left
    // open-ended.
    Session fresh;
    fresh.writeSelfEnding();
    const ProgramResult next = fresh.run();
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_NE(fresh.trace().find("session.finish"), std::string::npos);
}

}  // namespace
}  // namespace EditorRunProgramTests
