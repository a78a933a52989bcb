// Full-screen videos of the scripts.
#include "script/api/media/MediaOperations.h"

#include "engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/tasks/ScopeGuard.h"
#include "ui/components/video/VideoPlayer.h"
#include "ui/element/Element.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <memory>
#include <string>

void MediaOperations::playMovie(LiveWorld& world, const std::string& name)
{
    world.setCurrentVideoPlayer(nullptr);
    const Global* global = world.global();
    const std::string music = global ? global->musicFile : std::string();
    world.stopMusic();
    logMessage("Play Movie %s\n", name.c_str());

    // The player joins the world's tree so that the world goes on being
    // timed and updated under it; covering the screen, it alone is drawn.
    auto player = std::make_shared<VideoPlayer>(name);
    player->coversScreen = 1;
    world.setCurrentVideoPlayer(player);
    world.worldElement().addChild(player);
    {
        // A quit or a script error must not leave the player in the world.
        ScopeGuard detach([&world, &player] {
            world.worldElement().removeChild(player);
            world.setCurrentVideoPlayer(nullptr);
        });
        player->run();
    }
    player->freeResource();
    if (!music.empty())
        world.playMusic(music);
}

void MediaOperations::stopMovie(LiveWorld& world)
{
    const std::shared_ptr<VideoPlayer>& player = world.currentVideoPlayer();
    if (player && player->video)
        Engine::getInstance().stopVideo(player->video);
}
