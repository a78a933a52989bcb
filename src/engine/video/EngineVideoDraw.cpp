// Drawing the frame of a video that is due now.
#include "engine/core/EngineBase.h"

#include "VideoFit.h"
#include "VideoStream.h"

void EngineBase::drawVideo(VideoStream* video)
{
    if (!video)
        return;
    int screenWidth = 0;
    int screenHeight = 0;
    getLogicalSize(screenWidth, screenHeight);
    const Rect screen{0, 0, screenWidth, screenHeight};
    // With no picture queued, such as in a file with sound alone or after the end, the video's
    // area is filled with opaque black.
    if (video->frames.empty()) {
        renderCopyStretched(createMask(0, 0, 0, 255), video->wholeScreen ? &screen : &video->destination);
        return;
    }
    const std::size_t index = video->frames.indexToShow(static_cast<float>(getVideoTime(video)));
    const Image& image = video->frames.at(index).image;
    if (video->wholeScreen) {
        int imageWidth = 0;
        int imageHeight = 0;
        if (getImageSize(image, imageWidth, imageHeight) && imageWidth > 0 && imageHeight > 0 && screenWidth > 0 &&
            screenHeight > 0) {
            // Only whole-screen drawing goes through the fit, which may ask for a black background
            // first; a rectangle set by the caller is simply filled with the stretched picture.
            const VideoFit fit = fitVideoRect(imageWidth, imageHeight, screenWidth, screenHeight);
            if (fit.source.w > 0 && fit.source.h > 0 && fit.destination.w > 0 && fit.destination.h > 0) {
                if (fit.background)
                    renderCopyStretched(createMask(0, 0, 0, 255), &screen);
                renderCopyRect(image, &fit.source, &fit.destination);
            }
        }
    } else {
        renderCopyStretched(image, &video->destination);
    }
    // Comes after the drawing because `image` refers into the queue. The frame just shown stays,
    // so the next call can draw it again if no later one is due.
    video->frames.dropBefore(index);
}
