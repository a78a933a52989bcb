#pragma once

#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>
#include <string>

class Label;

// The message box of the running game: one short text shown for a few
// seconds over everything else, then hidden again. Nothing waits for it and
// it takes no input; a click on it lands on whatever lies below. A new text
// replaces the shown one at once and starts its own time; there is no queue.
//
// The menu controller makes one, hidden, for the life of the world, in
// front of the talk dialog and of the other windows. Its layout is
// "ini\ui\message\msgbox.menu.ini" with a Label "label" for the text, which
// always wraps and shrinks to fit. Without that label the box is still shown
// for the text's time, without text.
//
// With the world's theme on, the box follows the themed layout every frame
// and, while the countdown window shows, moves up above the bottom bar when
// it would cover the countdown.
class MsgBox : public ConfigDrivenPanel {
public:
    static constexpr const char* kMenuPath = "ini\\ui\\message\\msgbox.menu.ini";
    static constexpr const char* kElementName = "MsgBox";
    // The display time before the first text, and the limits of a derived one.
    static constexpr std::uint64_t kInitialDisplayMs = 3500;
    static constexpr std::uint64_t kMsPerCharacter = 250;
    static constexpr std::uint64_t kFewestCountedCharacters = 8;
    static constexpr std::uint64_t kMostCountedCharacters = 14;
    // The gap kept between a box moved off the countdown and the bottom bar.
    static constexpr std::int32_t kBottomBarGap = 12;

    static std::shared_ptr<MsgBox> createDefault();

    MsgBox();
    ~MsgBox() override;

    // Drops the label and the text, then the panel's parts.
    void freeResource() override;
    // The themed placement, then hides the box once its time has run out.
    void update() override;
    // Rebuilds the box; a text being shown stays for the rest of its time.
    void relayout(int width, int height) override;
    // Builds the box from its layout.
    void init() override;

    // Shows the text for that many milliseconds; 0 (or a negative time)
    // takes the time from the text's length.
    virtual void setMessage(const std::string& text, std::int32_t durationMs);

    // 250 ms per character, counted without colour tags and line breaks,
    // from 2000 ms (8 characters or fewer) to 3500 ms (14 or more).
    static std::uint64_t displayTimeFor(const std::string& text);

    std::shared_ptr<Label> messageLabel;  // "label", or null
    bool showing = false;                 // from setMessage until the time has run out
    std::uint64_t shownSince = 0;         // the box's element time when the text was set
    std::uint64_t displayTime = kInitialDisplayMs;
    std::string message;

private:
    // With the theme on: the panel's own alignment again, then clear of the
    // countdown window while that shows; the label moves with the box.
    void followThemedLayout();
    // Shows or hides the label with the box and gives it the text.
    void showMessageInLabel(bool shown);
};
