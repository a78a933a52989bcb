#include "engine/Engine.h"

#include "VideoStream.h"

VideoStream* Engine::openVideo(const std::string& resourcePath)
{
    VideoStream* video = EngineBase::openVideo(resourcePath);
    // The sound voice is made with the first decoded audio and takes this gain.
    if (video)
        video->volume = getMusicVolume();
    return video;
}
