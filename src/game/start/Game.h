#pragma once

#include "game/start/GameFonts.h"

#include <cstdint>
#include <string>

// One game process after the command line was read: starts the engine and
// the window, shows the resource scan screen, starts the resource manager,
// installs the game's input hooks (until run returns), lets the player
// choose a pack when one is needed, loads the pack's fonts and cursor and
// runs the title loop. run's result is the process exit status; destroying
// the Game shuts the engine down.
class Game {
public:
    // The window title given to the engine.
    static constexpr const char* kWindowTitle = "Veskara";

    Game();
    virtual ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void setAssetsRoot(const std::string& root) { assetsRoot_ = root; }
    void setResourceId(const std::string& id) { resourceId_ = id; }
    void setSkipStartupVideos(bool skip) { skipStartupVideos_ = skip; }

    // Called once per Game; everything runs on the SDL main thread.
    std::int32_t run();

private:
    // Settings, engine and window; false when the engine did not start.
    bool startEngine();
    // The resource manager's start and the pack the command line asked for;
    // false when the manager did not start.
    bool startResources();
    // Title after title until the player quits or leaves the packs.
    std::int32_t runTitleLoop();
    // The pack switch of the title; -1 when the loop goes on.
    std::int32_t switchResourcePack();

    std::string windowTitle_ = kWindowTitle;
    std::string assetsRoot_;
    std::string resourceId_;
    bool skipStartupVideos_ = false;
    GameFonts fonts_;
};
