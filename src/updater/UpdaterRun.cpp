/*
 * Chains parsing, waiting and swapping, each step starting only when the one before succeeded, so
 * no folder moves until the wait for the process has ended well. The first failure decides the
 * exit code.
 */
#include "updater/UpdaterRun.h"

#include "updater/CommandLine.h"
#include "updater/ProgramStart.h"
#include "updater/ReleaseSwap.h"

#include <string>

namespace fs = std::filesystem;

namespace ProgramUpdater {

namespace {
void writeLine(std::FILE* errors, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), errors);
    std::fputc('\n', errors);
    std::fflush(errors);
}
}  // namespace

int runUpdater(int argc, const char* const argv[], const ProcessWatch& watch, std::FILE* errors)
{
    const std::optional<UpdaterOptions> options = parseCommandLine(argc, argv);
    if (!options) {
        writeLine(errors, kUsageText);
        return 1;
    }
    if (!waitForProcessExit(static_cast<pid_t>(options->processId), watch)) {
        writeLine(errors, "Unable to wait for the game process.");
        return 2;
    }
    // Captures `options` by reference, which holds because both live until this function returns.
    const ProgramStarter starter = [&](const fs::path& program, const fs::path& workingDirectory) {
        return startProgram(program, workingDirectory, options->handedOn);
    };
    const UpdateResult result = applyStagedRelease({options->releaseRoot, options->target}, starter);
    if (result.status == UpdateStatus::Succeeded)
        return 0;
    // A start that failed and was rolled back prints status 7, yet the exit code is 3 as for the
    // other failures.
    writeLine(errors, "Program update failed with status " + std::to_string(static_cast<int>(result.status)) + ".");
    return 3;
}

}  // namespace ProgramUpdater
