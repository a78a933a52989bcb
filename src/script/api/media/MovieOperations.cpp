// Full-screen videos of the scripts.
#include "script/api/ScriptAPI.h"

#include "engine/Engine.h"
#include "platform/log/Log.h"
#include "script/ScopeGuard.h"
#include "ui/components/video/VideoPlayer.h"
#include "ui/element/Element.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <memory>
#include <string>

void ScriptAPI::playMovie(const std::string& name)
{
    game_->setCurrentVideoPlayer(nullptr);
    const Global* global = game_->global();
    const std::string music = global ? global->musicFile : std::string();
    game_->stopMusic();
    logMessage("Play Movie %s\n", name.c_str());

    // The player joins the world's tree so that the world goes on being
    // timed and updated under it; covering the screen, it alone is drawn.
    auto player = std::make_shared<VideoPlayer>(name);
    player->coversScreen = 1;
    game_->setCurrentVideoPlayer(player);
    game_->worldElement().addChild(player);
    {
        // A quit or a script error must not leave the player in the world.
        ScopeGuard detach([this, &player] {
            game_->worldElement().removeChild(player);
            game_->setCurrentVideoPlayer(nullptr);
        });
        player->run();
    }
    player->freeResource();
    if (!music.empty())
        game_->playMusic(music);
}

void ScriptAPI::stopMovie()
{
    const std::shared_ptr<VideoPlayer>& player = game_->currentVideoPlayer();
    if (player && player->video)
        engine_->stopVideo(player->video);
}
