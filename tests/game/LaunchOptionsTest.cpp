/*
 * Pins down how parseLaunchOptions turns an argument vector into a LaunchOptions. A table pairs
 * each command line with the complete expected result; parse supplies count and pointer, and
 * expectSame compares the fields under the label of the case. Expected values name only the fields
 * that matter, so a field left out must still have its default. Two further tests cover a parser
 * that may not accept editor runs and a command line without a vector.
 */
#include "game/LaunchOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The arguments include argument 0, and an entry may be null. The label only serves to name the
// case in a failure.
struct ParseCase {
    const char* label;
    std::vector<const char*> arguments;
    LaunchOptions expected;
};

// The count comes from the vector and, unlike the argv of main, no null entry follows the last
// argument, so the parser must stop at the count.
LaunchOptions parse(const std::vector<const char*>& arguments, bool allowEditorRun = true)
{
    return parseLaunchOptions(static_cast<int>(arguments.size()), arguments.data(), allowEditorRun);
}

void expectSame(const LaunchOptions& actual, const LaunchOptions& expected, const char* label)
{
    // All cases fail on the same lines below, so only this label tells which one it was.
    SCOPED_TRACE(label);
    EXPECT_EQ(actual.errorMessage, expected.errorMessage);
    // The expected kind is not compared by value: a case with a message needs some kind other than
    // None, a case without one needs None.
    EXPECT_EQ(actual.errorKind != LaunchErrorKind::None, !expected.errorMessage.empty());
    // The remaining fields are compared for failing cases too, since options read before an error
    // stay in the result.
    EXPECT_EQ(actual.mode, expected.mode);
    EXPECT_EQ(actual.logToFile, expected.logToFile);
    EXPECT_EQ(actual.logFilePath, expected.logFilePath);
    EXPECT_EQ(actual.assetsRoot, expected.assetsRoot);
    EXPECT_EQ(actual.userDataRoot, expected.userDataRoot);
    EXPECT_EQ(actual.resourceId, expected.resourceId);
    EXPECT_EQ(actual.skipStartupVideos, expected.skipStartupVideos);
    EXPECT_EQ(actual.probeResource, expected.probeResource);
    EXPECT_EQ(actual.editorRunDescriptor, expected.editorRunDescriptor);
}

// Shared by the four rows in which something besides its own value accompanies --editor-run.
const char* const kCombined = "--editor-run cannot be combined with other arguments";

TEST(LaunchOptions, ParsesEveryOptionAndReportsTheFirstError)
{
    // The order of arguments matters in many rows. After "--log-file x.log", a second --log-file
    // followed by "" clears the path, but one at the very end keeps "x.log". A missing value or an
    // automation option ends the reading: in the date row "a" is kept, while the later
    // --probe-resource is not set. The combination error does not end it, so -lf after
    // --editor-run still sets logToFile. Argument 0 is read as an option too, except for
    // --editor-run, which counts as the program name there.
    const std::vector<ParseCase> cases = {
        {"no arguments", {"veskara"}, {}},
        {"unrecognised argument", {"veskara", "--fullscreen"}, {}},
        {"all value options and flags",
         {"veskara", "--assets", "a", "--user-data-root", "u", "--resource-id", "r", "--skip-startup-video",
          "--probe-resource"},
         {.assetsRoot = "a", .userDataRoot = "u", .resourceId = "r", .skipStartupVideos = true,
          .probeResource = true}},
        {"synonyms, last value wins", {"veskara", "--resource-id", "a", "--pack-id", "b", "--skip-startup-videos"},
         {.resourceId = "b", .skipStartupVideos = true}},
        {"repeated value option", {"veskara", "--assets", "a", "--assets", "b"}, {.assetsRoot = "b"}},
        {"value starting with a dash", {"veskara", "--pack-id", "-x"},
         {.errorMessage = "Missing value for --pack-id"}},
        {"value option last", {"veskara", "--assets"}, {.errorMessage = "Missing value for --assets"}},
        {"empty value", {"veskara", "--user-data-root", ""}, {.errorMessage = "Missing value for --user-data-root"}},
        {"-lf", {"veskara", "-lf"}, {.logToFile = true}},
        {"log file with a path", {"veskara", "--log-file", "/tmp/v.log"},
         {.logToFile = true, .logFilePath = "/tmp/v.log"}},
        {"log file before another option", {"veskara", "--log-file", "--assets", "dir"},
         {.logToFile = true, .assetsRoot = "dir"}},
        {"log file consumes an empty argument", {"veskara", "--log-file", "", "--assets", "dir"},
         {.logToFile = true, .assetsRoot = "dir"}},
        {"a later empty log file argument wins over an earlier path",
         {"veskara", "--log-file", "x.log", "--log-file", "", "--assets", "dir"},
         {.logToFile = true, .assetsRoot = "dir"}},
        {"lone log file keeps the earlier path", {"veskara", "--log-file", "x.log", "--log-file"},
         {.logToFile = true, .logFilePath = "x.log"}},
        {"editor-run alone", {"veskara", "--editor-run", "scene.json"},
         {.mode = LaunchMode::EditorRun, .editorRunDescriptor = "scene.json"}},
        {"editor-run after -lf", {"veskara", "-lf", "--editor-run", "d"},
         {.errorMessage = kCombined, .logToFile = true, .editorRunDescriptor = "d"}},
        {"editor-run before -lf", {"veskara", "--editor-run", "d", "-lf"},
         {.errorMessage = kCombined, .logToFile = true, .editorRunDescriptor = "d"}},
        {"editor-run with a word", {"veskara", "--editor-run", "d", "word"},
         {.errorMessage = kCombined, .editorRunDescriptor = "d"}},
        {"editor-run with an empty argument", {"veskara", "--editor-run", "d", ""},
         {.errorMessage = kCombined, .editorRunDescriptor = "d"}},
        {"editor-run last", {"veskara", "--editor-run"}, {.errorMessage = "Missing value for --editor-run"}},
        {"editor-run before an option", {"veskara", "--editor-run", "-lf"},
         {.errorMessage = "Missing value for --editor-run"}},
        {"editor-run twice", {"veskara", "--editor-run", "a", "--editor-run", "b"},
         {.errorMessage = "Duplicate --editor-run argument", .editorRunDescriptor = "a"}},
        {"automation pipe with a value", {"veskara", "--automation-pipe", "p"},
         {.errorMessage = "Automation pipe is unavailable in this build"}},
        {"automation date keeps earlier options", {"veskara", "--assets", "a", "--automation-local-date", "--probe-resource"},
         {.errorMessage = "Automation date is unavailable in this build", .assetsRoot = "a"}},
        {"option in argument 0", {"--probe-resource"}, {.probeResource = true}},
        {"value option in argument 0", {"--assets", "a"}, {.assetsRoot = "a"}},
        {"editor-run in argument 0 is the program name", {"--editor-run", "x"}, {}},
        {"null entries read as empty", {"veskara", "--log-file", nullptr, "--pack-id", "p"},
         {.logToFile = true, .resourceId = "p"}},
        {"null value entry", {"veskara", "--assets", nullptr}, {.errorMessage = "Missing value for --assets"}},
    };
    // The checks are non-fatal, so one failing row does not hide the rows after it.
    for (const ParseCase& c : cases)
        expectSame(parse(c.arguments), c.expected, c.label);
}

// With editor runs switched off the option is passed over like any unknown word, and so is its
// value: the default result, without an error, is expected where the table above expects EditorRun
// mode.
TEST(LaunchOptions, EditorRunIsUnrecognisedWhenNotAllowed)
{
    expectSame(parse({"veskara", "--editor-run", "d"}, false), {}, "alone");
    // Neither the duplicate nor the missing-value error may appear for an option that is not
    // recognised.
    expectSame(parse({"veskara", "--editor-run", "--editor-run"}, false), {}, "twice");
}

TEST(LaunchOptions, NullVectorIsAnEmptyCommandLine)
{
    // Called directly, because parse always passes a count that matches its vector. A count of 3
    // with no vector must not lead to reading entries, and it is not an error either.
    expectSame(parseLaunchOptions(3, nullptr, true), {}, "null vector");
    expectSame(parseLaunchOptions(-1, nullptr, true), {}, "negative count");
}

}  // namespace
