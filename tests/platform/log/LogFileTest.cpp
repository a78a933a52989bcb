/*
 * Checks where logged lines end up: the console, a log file chosen with enableLogFile, or the log
 * of an installed editor run. The tests choose a destination, mostly send messages through logAll,
 * then read the files back and strip the stamps with messagesOf so that only the text is compared.
 * While an editor run is installed its log takes the lines in place of the chosen log file, and
 * after a reset they go to that file again. These settings outlive a single call, so the tear-down
 * undoes them for the next test.
 */
#include "EditorRunFixture.h"

#include "platform/log/EditorRunLogSink.h"
#include "platform/log/Log.h"
#include "platform/log/LogFile.h"
#include "platform/routing/PreferenceFolder.h"

#include <atomic>
#include <thread>

namespace {

class LogFileTest : public EditorRunFixture {
public:
    void SetUp() override
    {
        EditorRunFixture::SetUp();
        // The provider captures this, so TearDown has to replace it before the fixture object is
        // gone.
        setPreferencePathProviderForTesting([this] { return at("prefs"); });
    }
    void TearDown() override
    {
        disableLogFileForTesting();
        setPreferencePathProviderForTesting({});
        EditorRunFixture::TearDown();
    }

    // Logs each message and returns what reached the console.
    static std::string logAll(const std::vector<std::string>& messages)
    {
        testing::internal::CaptureStderr();
        // The text goes in as an argument to a fixed format, so a percent sign in a message stays
        // literal.
        for (const std::string& message : messages)
            logMessage("%s", message.c_str());
        return testing::internal::GetCapturedStderr();
    }
};

// The messages of a log text, time stamps removed.
std::vector<std::string> messagesOf(const std::string& text)
{
    std::vector<std::string> messages;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // Without a final newline end is npos, so the count exceeds what is left and substr takes
        // the rest of the text.
        const std::string line = text.substr(start, end - start);
        const size_t stampEnd = line.find("s]:");
        // "[1.234000s]:second" becomes "second". "[editor-run]: Log output initialized" has a
        // bracket but no "s]:", so it stays whole.
        messages.push_back(line.starts_with("[") && stampEnd != std::string::npos ? line.substr(stampEnd + 3) : line);
        if (end == std::string::npos)
            break;
        // After a final newline start equals the size and the loop ends, so no empty message is
        // added.
        start = end + 1;
    }
    return messages;
}

using Messages = std::vector<std::string>;

TEST_F(LogFileTest, WithoutTheSwitchNoFileIsWritten)
{
    logAll({"quiet"});
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs/log.txt"));
}

TEST_F(LogFileTest, DefaultFileIsInThePreferenceFolder)
{
    enableLogFile("");
    // The second message brings its own newline; one more would show up as an extra empty message.
    const std::string console = logAll({"Use Log File", "second\n"});
    EXPECT_EQ(messagesOf(dir.readFile("prefs/log.txt")), (Messages{"Use Log File", "second"}));
    EXPECT_EQ(messagesOf(console), (Messages{"Use Log File", "second"}));
}

TEST_F(LogFileTest, NamedFilesAbsoluteAndRelative)
{
    // Nothing in this test creates x/y first.
    enableLogFile(at("x/y/run.log"));
    logAll({"absolute"});
    EXPECT_EQ(messagesOf(dir.readFile("x/y/run.log")), (Messages{"absolute"}));

    enableLogFile("Logs/Run.log");  // a shared application file, stored lower-case
    logAll({"relative"});
    EXPECT_EQ(messagesOf(dir.readFile("prefs/logs/run.log")), (Messages{"relative"}));

    enableLogFile(at("file.txt/below.log"));  // cannot be created: dropped silently
    // An ordinary file can have nothing below it, so with this in place before the first line is
    // logged, the log file has nowhere to go.
    dir.writeFile("file.txt", "keep");
    EXPECT_EQ(messagesOf(logAll({"still on the console"})), (Messages{"still on the console"}));
    EXPECT_EQ(dir.readFile("file.txt"), "keep");
}

TEST_F(LogFileTest, EditorRunLinesGoToTheSessionLogOnly)
{
    enableLogFile("");
    EXPECT_FALSE(initEditorRunLog());  // no layout
    ASSERT_TRUE(File::installEditorRunLayout(request));
    EXPECT_TRUE(initEditorRunLog());
    logAll({"in session"});
    // Compares the raw text, because this first line carries no time stamp.
    EXPECT_TRUE(dir.readFile("out/game.log").starts_with("[editor-run]: Log output initialized\n"));
    EXPECT_EQ(messagesOf(dir.readFile("out/game.log")),
              (Messages{"[editor-run]: Log output initialized", "in session"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs/log.txt"));

    // A new generation opens a new sink; the old file gets nothing more.
    File::resetEditorRunLayout();
    logAll({"between sessions"});
    // A sink has to create its file and out/game.log exists by now, so the second session needs
    // another path.
    request.logPath = at("out/second.log");
    ASSERT_TRUE(File::installEditorRunLayout(request));
    logAll({"second session"});
    EXPECT_EQ(messagesOf(dir.readFile("out/game.log")),
              (Messages{"[editor-run]: Log output initialized", "in session"}));
    // initEditorRunLog is not called for this session, so its line is absent.
    EXPECT_EQ(messagesOf(dir.readFile("out/second.log")), (Messages{"second session"}));
    EXPECT_EQ(messagesOf(dir.readFile("prefs/log.txt")), (Messages{"between sessions"}));
}

TEST_F(LogFileTest, EditorRunLogWorksWithoutTheSwitch)
{
    ASSERT_TRUE(File::installEditorRunLayout(request));
    logAll({"no switch"});
    EXPECT_EQ(messagesOf(dir.readFile("out/game.log")), (Messages{"no switch"}));
}

TEST_F(LogFileTest, AFailingSinkDropsOnlyItsOwnLines)
{
    dir.writeFile("out/game.log", "planted\n");  // the sink must create its file
    ASSERT_TRUE(File::installEditorRunLayout(request));
    const std::string console = logAll({"one", "two"});
    EXPECT_EQ(messagesOf(console), (Messages{"one", "two"}));
    EXPECT_EQ(dir.readFile("out/game.log"), "planted\n");

    uint64_t generation = 0;
    std::string path;
    ASSERT_TRUE(File::getEditorRunLogRoute(path, generation));
    // The route still names the planted file, so a direct write fails even with the installed
    // generation.
    EXPECT_FALSE(writeEditorRunLogLine(path, generation, "x\n"));
    EXPECT_FALSE(writeEditorRunLogLine(path, generation + 1, "x\n"));  // not the installed generation
    EXPECT_FALSE(writeEditorRunLogLine("", generation, "x\n"));
}

TEST_F(LogFileTest, ThreadsLoggingDuringResetsNeverBlockOrTearLines)
{
    ASSERT_TRUE(File::installEditorRunLayout(request));
    std::atomic<bool> stop{false};
    // The capture spans the whole life of the thread, which writes to stderr all along.
    testing::internal::CaptureStderr();
    std::thread logger([&stop] {
        for (int i = 0; !stop && i < 100000; ++i)
            logMessage("line %d with some text", i);
    });
    for (int round = 0; round < 20; ++round) {
        File::resetEditorRunLayout();
        // Each round names a new file for the same reason: the sink must create it.
        request.logPath = at("out/round" + std::to_string(round) + ".log");
        ASSERT_TRUE(File::installEditorRunLayout(request));
    }
    stop = true;
    // The files are read only after the join, when no line can still be half written.
    logger.join();
    testing::internal::GetCapturedStderr();
    for (const auto& entry : std::filesystem::directory_iterator(dir / "out")) {
        const std::string text = dir.readFile("out/" + entry.path().filename().string());
        // How many lines a file gets depends on timing, so only their shape is checked; a torn
        // line would lack its start or its end.
        for (const std::string& message : messagesOf(text))
            EXPECT_TRUE(message.starts_with("line ") && message.ends_with(" with some text")) << message;
    }
}

}  // namespace
