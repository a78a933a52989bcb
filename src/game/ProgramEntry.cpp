#include "game/ProgramEntry.h"

#include "engine/sprites/IMPImageFiles.h"
#include "game/LaunchOptions.h"
#include "game/PendingRoads.h"
#include "game/ResourceProbe.h"
#include "game/start/EditorRunGame.h"
#include "game/start/Game.h"
#include "platform/log/Log.h"
#include "platform/log/LogFile.h"
#include "platform/routing/UserDataRoot.h"
#include "resourceselect/programupdate/UpdaterLaunch.h"
#include "update/install/ResourceInstallHandler.h"
#include "world/sprites/ImageCandidates.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kCommandLineErrorStatus = 64;

// A program update restarts the game through the updater: it must come
// back to the same collection and saves, wherever it is started from.
void keepRestartOptions(const LaunchOptions& options)
{
    std::vector<std::string> restart;
    std::error_code error;
    for (const auto& [name, value] : {std::pair<const char*, const std::string&>{"--assets", options.assetsRoot},
                                      {"--user-data-root", options.userDataRoot}}) {
        if (value.empty())
            continue;
        const std::filesystem::path absolute = std::filesystem::absolute(value, error);
        restart.push_back(name);
        restart.push_back(error ? value : absolute.string());
    }
    setProgramRestartOptions(std::move(restart));
}

int32_t runGameFromOptions(const LaunchOptions& options)
{
    keepRestartOptions(options);
    Game game;
    game.setAssetsRoot(options.assetsRoot);
    game.setResourceId(options.resourceId);
    game.setSkipStartupVideos(options.skipStartupVideos);
    return game.run();
}

int32_t reportStartError(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    return kCommandLineErrorStatus;
}

}  // namespace

int32_t runProgram(int argc, const char* const* argv)
{
    const LaunchOptions options = parseLaunchOptions(argc, argv, true);
    if (options.errorKind != LaunchErrorKind::None)
        return reportStartError(options.errorMessage);

    // Before any road starts the engine: sprites named by one family are
    // also found under the other.
    IMP::setSpritePathVariantBuilder(&buildSpritePathVariants);
    // Before any road starts the resource manager: an interrupted online
    // install is finished or undone before the packs are listed.
    setInstallTransactionHandler(std::make_shared<OnlineUpdate::ResourceInstallHandler>());

    // Editor-run sets up its own isolated folders and log, so nothing of the
    // normal start-up may run before it.
    if (options.mode == LaunchMode::EditorRun)
        return EditorRun::runEditorRun(std::filesystem::path(options.editorRunDescriptor));

    if (!File::initUserDataRoot(options.userDataRoot, options.assetsRoot)) {
        std::string message = "Cannot resolve user data root";
        if (!options.userDataRoot.empty())
            message += ": " + options.userDataRoot;
        return reportStartError(message);
    }

    if (options.logToFile) {
        enableLogFile(options.logFilePath);
        logMessage("Use Log File\n");
    }

    if (options.probeResource)
        return runResourceProbe(options, stdout, stderr);
    return runGameFromOptions(options);
}
