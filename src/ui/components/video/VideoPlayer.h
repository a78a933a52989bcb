#pragma once

#include "engine/core/Rect.h"
#include "engine/image/ImageHandle.h"
#include "ui/components/core/BaseComponent.h"

#include <cstdint>
#include <memory>
#include <string>

class ComponentRegistry;
class Label;
struct VideoStream;

// Plays one video file through the engine as a modal element, with a skip
// label in the corner. Its run ends when the video ends, on Escape, on the
// Confirm or Cancel action, or when the label is pressed; the run result then
// has kVideoEnded set, unless a parent that takes click reports was told.
// The cursor is shown while it plays, so that the label can be clicked.
// Configured by code; it reads no INI file.
class VideoPlayer : public BaseComponent {
public:
    // The flags bit of a video that ended or was skipped.
    static constexpr std::uint32_t kVideoEnded = 0x100;
    static constexpr std::uint8_t kDefaultPlayerPriority = 36;
    // The scancode that skips a video.
    static constexpr std::uint64_t kEscapeScancode = 41;

    VideoPlayer();
    explicit VideoPlayer(std::string videoPath);
    ~VideoPlayer() override;

    static void registerType(ComponentRegistry& registry);

    // Closes the video.
    void freeResource() override;
    // Escape (key down or up) stops the video and ends the run.
    bool onEvent(AEvent& event) override;
    // Confirm and Cancel stop the video and end the run.
    bool onHandleUIAction(UIAction action) override;
    // A click is reported; the video goes on.
    void onClick() override;
    void onDragStart(int& dataA, int& dataB) override;
    void onDragEnd(std::shared_ptr<Element> target, int px, int py) override;
    void drawDragged(int px, int py) override;
    void draw() override;
    // Opens the video (again, from its start); a video that cannot be opened
    // ends the run before its first frame.
    bool start() override;
    // Shows the cursor and starts playing.
    void enter() override;
    // Hides the cursor again when it was hidden before.
    void exit() override;
    // Advances the video and ends the run at its end.
    void update() override;
    // A press of the skip label stops the video and ends the run.
    void onChildClick(std::shared_ptr<Element> sender) override;

    VideoStream* video = nullptr;  // the open video, owned until closed
    std::string path;              // resource path of the video file
    std::int32_t loopCount = 0;    // further loops the engine plays (0: once)
    bool restoreHiddenCursor = false;
    std::shared_ptr<Label> skipLabel;

private:
    // Stops the video and ends the run with kVideoEnded; the report to the
    // parent follows the player's own click-report flag.
    void skip();
    // Tells a parent that takes click reports, then clears the flags word.
    void reportToParent();
    void closeVideo();
    void drawInto(const Rect& rect);

    Image blankMask_;  // black, where no video is open
};
