#include "menus/system/scenes/VideoPage.h"

#include "engine/Engine.h"

#include <utility>

VideoPage::VideoPage()
{
    coversScreen = 1;
    engine->getLogicalSize(w, h);
}

VideoPage::VideoPage(std::string videoPath) : VideoPage()
{
    path = std::move(videoPath);
}

VideoPage::~VideoPage()
{
    // Closes the video through the engine before the player goes.
    VideoPlayer::freeResource();
}
