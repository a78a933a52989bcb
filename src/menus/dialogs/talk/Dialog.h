#pragma once

#include "ui/components/labels/TalkLabel.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ImageContainer;
class INIReader;

// The window in which characters speak. One talk line at a time is typed
// into the "label" component, page by page, beside an optional speaker
// portrait in "head1" (left) or "head2" (right); the window runs as a modal
// loop until the player has read the last page of the line (result 1).
//
// The menu controller makes one, hidden, for the life of the world. The talk
// commands fill it per line: setPortrait or setRightPortrait, layoutText,
// then show it, run it and hide it again. There is no focus scope: every
// mouse button, finger, key and Confirm turns the page, and Cancel is
// swallowed, because a line cannot be skipped.
//
// Dialog.cpp holds construction, the portraits and input;
// DialogLayout.cpp the layout around the portrait and the relayout that
// keeps the reading position.
class Dialog : public ConfigDrivenPanel {
public:
    static constexpr const char* kMenuPath = "ini\\ui\\dialog\\dialog.menu.ini";
    static constexpr const char* kPortraitTablePath = "ini\\ui\\dialog\\headfile.ini";
    static constexpr const char* kPortraitFolder = "asf\\portrait\\";
    // The table holds a few hundred short lines; a pack file must not claim
    // any amount of memory with it.
    static constexpr std::int32_t kPortraitTableReadLimit = 1024 * 1024;

    static std::shared_ptr<Dialog> createDefault();

    Dialog();
    ~Dialog() override;

    // Drops the table, the component pointers, the line and its pages.
    void freeResource() override;
    // Ends the loop with 1 once every page was turned; no bindings.
    void onEventsDone() override;
    // While the loop runs: a mouse button, a finger, Space (also repeated)
    // or any other key's first press advances.
    bool onEvent(AEvent& event) override;
    // While the loop runs: Confirm advances, Cancel is swallowed.
    bool onHandleUIAction(UIAction action) override;
    // Rebuilds the window and shows the same glyph of the same line again.
    void relayout(int width, int height) override;
    // Builds the window from its menu file and reads the portrait table.
    void init() override;

    // Reads "ini\ui\dialog\headfile.ini"; a missing, empty or oversized file
    // leaves no table.
    void loadPortraitTable();
    // The portrait file of the index in the table; empty when there is none.
    std::string portraitFileName(std::int32_t index) const;
    // Shows the file from "asf\portrait\" in the left (or right) portrait and
    // none in the other; an empty name shows none.
    void setPortrait(const std::string& file);
    void setRightPortrait(const std::string& file);
    // Lays the window out around the shown portrait and starts typing the
    // first page of the line.
    void layoutText(const std::string& line);
    // One "continue": completes the typed page, else turns it, else ends
    // the line.
    bool advance();

    std::shared_ptr<INIReader> portraitTable;
    std::shared_ptr<ImageContainer> leftPortrait;   // "head1"
    std::shared_ptr<ImageContainer> rightPortrait;  // "head2"
    std::shared_ptr<TalkLabel> textLabel;           // "label"
    std::string text;                               // the line last laid out
    std::string leftPortraitFile;
    std::string rightPortraitFile;
    std::vector<TalkPage> pages;
    std::int32_t pageIndex = -1;  // -1 until the first line

private:
    // Whether the portrait and the text are placed by code: the label and
    // both portraits exist, and the left one crops and does not stretch.
    bool placesAroundPortrait() const;
    // Steps of layoutText: the text beside the shown portrait, then the hint
    // under the text.
    void placeBesidePortrait(int margin);
    void placeHint(int margin);
    // The page holding glyph `position` of the line; `shownBefore` is the
    // old label's count, which decides a position at a page end.
    std::size_t pageHolding(std::int64_t position, std::int32_t shownBefore) const;
    std::int64_t glyphsBefore(std::size_t page) const;
};
