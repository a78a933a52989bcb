/*
 * Turns the command line into one LaunchOptions value in a single pass from left to right. A small
 * reader hides null and negative input, recognised options fill their fields and step over the
 * values they use, and the first error ends the pass with the fields read so far. Whether an
 * editor run stands alone is known only after the last argument, so the mode is set there and
 * stays normal on an error.
 */
#include "game/LaunchOptions.h"

#include <array>
#include <string_view>

namespace {

// Options that are read even in argument 0, so that a launcher that passes
// no program name still gets them. "--editor-run" is deliberately absent.
constexpr std::array<std::string_view, 11> kOptionsReadInArgumentZero = {
    "-lf",
    "--log-file",
    "--assets",
    "--user-data-root",
    "--resource-id",
    "--pack-id",
    "--skip-startup-video",
    "--skip-startup-videos",
    "--probe-resource",
    "--automation-pipe",
    "--automation-local-date",
};

// The whole text must match: "--assets=data" in argument 0 is taken for a program name and
// skipped.
bool isOptionReadInArgumentZero(std::string_view argument)
{
    for (std::string_view option : kOptionsReadInArgumentZero)
        if (argument == option)
            return true;
    return false;
}

// A usable option value exists and is neither empty nor another option.
bool isUsableValue(std::string_view value)
{
    return !value.empty() && value.front() != '-';
}

class ArgumentReader {
public:
    // A null argv makes the count 0 whatever argc says, so nothing is read through it while
    // callers stay below count().
    ArgumentReader(int argc, const char* const* argv) : argc_(argv ? argc : 0), argv_(argv) {}

    int count() const { return argc_ < 0 ? 0 : argc_; }
    // The view points into argv, so text kept in the options is copied into a std::string. The
    // index is not checked here.
    std::string_view at(int index) const
    {
        const char* text = argv_[index];
        return text ? std::string_view(text) : std::string_view();
    }

private:
    int argc_;
    const char* const* argv_;
};

// Only records the error and leaves the mode alone; inside the loop the caller must return right
// after it.
void fail(LaunchOptions& options, int32_t kind, std::string message)
{
    options.errorKind = kind;
    options.errorMessage = std::move(message);
}

}  // namespace

LaunchOptions parseLaunchOptions(int argc, const char* const* argv, bool allowEditorRun)
{
    LaunchOptions options;
    const ArgumentReader arguments(argc, argv);
    const int count = arguments.count();
    bool editorRunSeen = false;
    bool otherArguments = false;

    for (int index = 0; index < count; ++index) {
        const std::string_view argument = arguments.at(index);
        // In "game --assets data" the first text is skipped; in "--assets data" the option is read
        // from argument 0 and the pass goes on at index 2.
        if (index == 0 && !isOptionReadInArgumentZero(argument))
            continue;
        const bool hasNext = index + 1 < count;
        const std::string_view next = hasNext ? arguments.at(index + 1) : std::string_view();

        if (allowEditorRun && argument == "--editor-run") {
            if (editorRunSeen) {
                fail(options, LaunchErrorKind::DuplicateEditorRun, "Duplicate --editor-run argument");
                return options;
            }
            if (!hasNext || !isUsableValue(next)) {
                fail(options, LaunchErrorKind::MissingValue, "Missing value for --editor-run");
                return options;
            }
            editorRunSeen = true;
            options.editorRunDescriptor = std::string(next);
            // Stepping over the descriptor keeps it from counting as another argument, which would
            // refuse the editor run.
            ++index;
            continue;
        }

        otherArguments = true;
        if (argument == "-lf") {
            options.logToFile = true;
        } else if (argument == "--log-file") {
            // A next text with a leading dash is left for the next round: "--log-file --assets
            // data" logs to the default file and still reads --assets.
            options.logToFile = true;
            // An empty next argument is taken too: it asks for the default file.
            if (hasNext && (next.empty() || next.front() != '-')) {
                options.logFilePath = std::string(next);
                ++index;
            }
        } else if (argument == "--assets" || argument == "--user-data-root" || argument == "--resource-id" ||
                   argument == "--pack-id") {
            // "--assets --probe-resource" therefore ends in an error instead of taking the second
            // option as a folder.
            if (!hasNext || !isUsableValue(next)) {
                fail(options, LaunchErrorKind::MissingValue, "Missing value for " + std::string(argument));
                return options;
            }
            // Both --resource-id and --pack-id end up in resourceId, and a repeated option
            // overwrites the earlier value.
            std::string& field = argument == "--assets"           ? options.assetsRoot
                                 : argument == "--user-data-root" ? options.userDataRoot
                                                                  : options.resourceId;
            field = std::string(next);
            ++index;
        } else if (argument == "--skip-startup-video" || argument == "--skip-startup-videos") {
            options.skipStartupVideos = true;
        } else if (argument == "--probe-resource") {
            options.probeResource = true;
        } else if (argument == "--automation-pipe") {
            fail(options, LaunchErrorKind::Unavailable, "Automation pipe is unavailable in this build");
            return options;
        } else if (argument == "--automation-local-date") {
            fail(options, LaunchErrorKind::Unavailable, "Automation date is unavailable in this build");
            return options;
        }
        // Anything else is ignored, but still counts against "--editor-run".
    }

    // The order makes no difference: "--editor-run a --assets b" and its reverse both give
    // EditorRunCombined, with the descriptor kept.
    if (editorRunSeen) {
        if (otherArguments)
            fail(options, LaunchErrorKind::EditorRunCombined, "--editor-run cannot be combined with other arguments");
        else
            options.mode = LaunchMode::EditorRun;
    }
    return options;
}
