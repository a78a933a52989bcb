#pragma once

#include "ui/components/video/VideoPlayer.h"

#include <string>

// A video over the whole screen: the title's start-up videos and the
// background of the team page. Everything it does while playing is the
// player's; the page only takes the screen's size and covers it, so the
// video is drawn over the whole render target (black while none is open).
//
// The size is the logical size at construction and stays: a page is made for
// one showing.
class VideoPage : public VideoPlayer {
public:
    VideoPage();
    // `videoPath` is a resource path under "video\".
    explicit VideoPage(std::string videoPath);
    ~VideoPage() override;
};
