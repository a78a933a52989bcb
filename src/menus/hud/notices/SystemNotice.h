#pragma once

#include "engine/image/ImageHandle.h"
#include "menus/hud/notices/NoticeLayout.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "ui/element/Element.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A passive text overlay in one of two modes:
// - 0, the system notice ("SystemNotice"): one short notice at a time in a
//   framed band near the top of the screen, the text centred; a new notice
//   replaces the current one and the band hides when its time is over;
// - 1, the script messages ("ScriptMessages"): a log of at most 15 timed
//   lines at the lower left, newest at the bottom, no background.
// It takes no input and is drawn in front of its siblings. The text is
// rendered once into an image from the overlay's own font bytes and drawn
// from it every frame; it is rendered again only when the text, the lines
// or the layout change, or while no image could be made (a talk drawing
// held the canvas). Times are the overlay's element time.
//
// Area, text size and colours come from the mode's layout profile (see
// NoticeLayout.h), computed again after every logical-size change.
class SystemNotice : public Element {
public:
    // One line of the script message log.
    struct NoticeLine {
        std::string text;
        std::uint64_t shownAt = 0;   // element time when it was added
        std::uint64_t duration = 0;  // ms
    };

    static std::shared_ptr<SystemNotice> createDefault(std::int32_t mode);

    explicit SystemNotice(std::int32_t mode);
    ~SystemNotice() override;

    // The overlay's mode: 0 system notices, 1 script messages.
    std::int32_t mode() const;

    // Mode 0 shows the text as the notice from now for `durationMs`; mode 1
    // adds it as the newest line, dropping expired lines first and then the
    // oldest when the log is full.
    virtual void push(const std::string& text, std::uint64_t durationMs);
    // Hides the overlay and forgets its text and lines.
    void clear();
    bool hasFont() const;

    void update() override;
    void draw() override;
    // Lays the overlay out again for the new logical size.
    void relayout(int width, int height) override;

    // Reads the mode's profile into the two documents (once, at construction).
    void loadLayoutProfile();
    // Values, area and element rectangle for a W x H screen; renders anew.
    void applyLayout(int width, int height);

    // Mode 0: the notice; mode 1: the lines joined with "\n".
    std::string text;
    INIReader windowLayout;
    INIReader textLayout;
    std::int32_t areaX = 0;
    std::int32_t areaY = 0;
    std::int32_t areaWidth = 0;
    std::int32_t areaHeight = 0;
    std::int32_t fontSize = NoticeLayout::kDefaultFontSize;
    std::int32_t horizontalInset = NoticeLayout::kDefaultHorizontalInset;
    std::int32_t lineGap = NoticeLayout::kDefaultLineGap;  // mode 1 only
    std::uint32_t textColor = NoticeLayout::kDefaultTextColor;
    std::uint32_t backgroundColor = NoticeLayout::kDefaultBackgroundColor;
    std::uint32_t topBorderColor = NoticeLayout::kDefaultTopBorderColor;
    std::uint32_t bottomBorderColor = NoticeLayout::kDefaultBottomBorderColor;
    std::vector<NoticeLine> lines;  // mode 1, oldest first
    FileBuffer fontData;
    std::int32_t fontDataSize = 0;
    FileBuffer fallbackFontData;
    std::int32_t fallbackFontDataSize = 0;
    Image textImage;
    std::uint64_t shownAt = 0;      // mode 0
    std::uint64_t duration = 7000;  // mode 0, ms
    // Mode 0: the notice is showing; mode 1: lines are present.
    bool active = false;

private:
    // Drops the lines whose time is over; re-renders when any went.
    void expireLines();
    // The lines joined into `text`; shown while there are any.
    void rebuildText();
    // textImage from `text` at the current layout; empty when that fails.
    void renderText();
    Image renderPlainText(int wrapWidth);
    Image renderColouredRuns(int wrapWidth);

    std::int32_t mode_;
};
