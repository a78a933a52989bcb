/*
 * Runs the same checks over the diagnostics and the trace sink, each of which appends to a file
 * named by the installed editor-run layout. An open sink has a closer registered with the layout;
 * resetting the layout ends its writing for good, and dropping the last owner removes the closer.
 * One last test puts the real trace writer on top of its sink.
 */
#include "platform/editorrun/EditorRunFileSinks.h"

#include "EditorRunFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace EditorRun;

// Both sinks as one: open, the file it writes, and a function holding it.
struct SinkKind {
    const char* name;
    std::function<std::shared_ptr<GuardedSinkFile>()> open;
    // The function returned shares ownership of the sink, so the file stays open as long as a copy
    // of it exists and the layout stays.
    std::function<std::function<bool(std::string_view)>(const std::shared_ptr<GuardedSinkFile>&)> callable;
    std::string File::EditorRunLayoutRequest::* path;
};

const SinkKind kSinkKinds[] = {
    {"Diagnostics", [] { return std::shared_ptr<GuardedSinkFile>(DiagnosticsFileSink::open()); },
     [](const std::shared_ptr<GuardedSinkFile>& sink) {
         // The cast holds because a row's function gets only sinks that the same row opened.
         return std::static_pointer_cast<DiagnosticsFileSink>(sink)->lineSink();
     },
     &File::EditorRunLayoutRequest::diagnosticsPath},
    {"Trace", [] { return std::shared_ptr<GuardedSinkFile>(RuntimeTraceFileSink::open()); },
     [](const std::shared_ptr<GuardedSinkFile>& sink) -> std::function<bool(std::string_view)> {
         return std::static_pointer_cast<RuntimeTraceFileSink>(sink)->batchSink();
     },
     &File::EditorRunLayoutRequest::tracePath},
};

class EditorRunFileSinksTest : public EditorRunFixture, public ::testing::WithParamInterface<SinkKind> {
protected:
    void install() { ASSERT_TRUE(File::installEditorRunLayout(request)); }
    std::string file() const { return request.*(GetParam().path); }
    std::string content() const { return dir.readFile(std::filesystem::relative(file(), dir.path()).string()); }
    std::shared_ptr<GuardedSinkFile> open() const { return GetParam().open(); }
};

TEST_P(EditorRunFileSinksTest, OpensOnlyANewFileOfAnInstalledLayout)
{
    EXPECT_FALSE(open()) << "no layout";
    EXPECT_FALSE(std::filesystem::exists(file()));

    dir.writeFile(std::filesystem::relative(file(), dir.path()).string(), "left by an earlier run\n");
    install();
    // A file already there is refused rather than truncated or appended to, and the refused open
    // leaves no closer behind.
    EXPECT_FALSE(open());
    EXPECT_EQ(content(), "left by an earlier run\n");
    EXPECT_EQ(File::editorRunSinkCloserCountForTesting(), 0u);
}

TEST_P(EditorRunFileSinksTest, AppendsWhileItsLayoutStaysAndNeverAfter)
{
    install();
    auto sink = open();
    ASSERT_TRUE(sink);
    EXPECT_TRUE(sink->append("one\n"));
    EXPECT_FALSE(sink->append("")) << "an empty append is refused";
    EXPECT_TRUE(sink->append("two\n")) << "and leaves the file open";
    EXPECT_TRUE(sink->verify());

    File::resetEditorRunLayout();
    EXPECT_FALSE(sink->append("three\n"));
    install();
    EXPECT_FALSE(sink->append("four\n")) << "closed for good, even under a new layout";
    EXPECT_EQ(content(), "one\ntwo\n");
}

TEST_P(EditorRunFileSinksTest, AFailedWriteClosesTheSinkForGood)
{
    install();
    auto sink = open();
    ASSERT_TRUE(sink);
    ASSERT_TRUE(sink->append("kept\n"));
    // The size limit applies to a whole process, so a child takes it on and the test process can
    // go on writing. The child reports by exit status, as its own expectations wouldn't reach the
    // parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going past the limit raises SIGXFSZ, which ends the process by default; ignored, the
        // write fails with an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small {};
        ::getrlimit(RLIMIT_FSIZE, &small);
        // The file already holds the five bytes of "kept\n", so at most three more fit and the
        // next append can't be completed.
        small.rlim_cur = 8;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const bool failed = !sink->append("past the limit\n");
        ::setrlimit(RLIMIT_FSIZE, &small);
        const bool staysClosed = !sink->append("x\n");
        ::_exit(failed && staysClosed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_P(EditorRunFileSinksTest, AFileRenamedOverItsNameIsNoLongerItsFile)
{
    install();
    auto sink = open();
    ASSERT_TRUE(sink);
    const std::string other = dir.writeFile("out/other", "other\n").string();
    std::filesystem::rename(other, file());
    // The sink was opened on the old file, but the name now leads to another one.
    EXPECT_FALSE(sink->verify());
    EXPECT_FALSE(sink->append("late\n"));
    EXPECT_EQ(content(), "other\n");
}

TEST_P(EditorRunFileSinksTest, TheLastCallableClosesTheFileAndItsCloser)
{
    install();
    // The sink is a temporary, so from here on the callable alone keeps it alive.
    auto callable = GetParam().callable(open());
    EXPECT_EQ(File::editorRunSinkCloserCountForTesting(), 1u);
    EXPECT_TRUE(callable("line\n"));
    auto copy = callable;
    callable = nullptr;
    EXPECT_TRUE(copy("copy\n")) << "each copy owns the sink";
    copy = nullptr;
    EXPECT_EQ(File::editorRunSinkCloserCountForTesting(), 0u);
    File::resetEditorRunLayout();
    EXPECT_EQ(content(), "line\ncopy\n");
}

TEST_P(EditorRunFileSinksTest, DroppingTheSinkAfterAResetIsHarmless)
{
    install();
    auto sink = open();
    ASSERT_TRUE(sink);
    // Reverses the usual order: the sink is dropped after the layout it was opened under has gone.
    File::resetEditorRunLayout();
    sink.reset();
    EXPECT_EQ(File::editorRunSinkCloserCountForTesting(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sinks, EditorRunFileSinksTest, ::testing::ValuesIn(kSinkKinds),
                         [](const auto& instance) { return std::string(instance.param.name); });

class TraceFileTest : public EditorRunFixture {};

// The writer over the real file: the session's lines reach the disk, and
// the file closes when the writer lets go of its sink.
TEST_F(TraceFileTest, TheWriterWritesTheSessionIntoTheLayoutsTraceFile)
{
    ASSERT_TRUE(File::installEditorRunLayout(request));
    auto sink = RuntimeTraceFileSink::open();
    ASSERT_TRUE(sink);
    auto writer = RuntimeTraceWriter::create("0f8e2c1a-3b4d-4e5f-8a9b-0c1d2e3f4a5b", sink->batchSink());
    // Leaves the writer's batch function as the last owner, so destroying the writer closes the
    // file.
    sink.reset();
    ASSERT_TRUE(writer);
    RuntimeTraceEvent change;
    change.payload = MapChangeEvent{{}, "map002.map"};
    writer->enqueue(change);
    EXPECT_TRUE(writer->stop(SessionOutcome::Completed));
    writer.reset();
    EXPECT_EQ(File::editorRunSinkCloserCountForTesting(), 0u);
    const std::string text = dir.readFile("out/trace.jsonl");
    // One line is the map change; the other two are written by the session writer itself.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_NE(text.find("\"eventType\":\"map.change\""), std::string::npos) << text;
}

}  // namespace
