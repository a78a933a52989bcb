#pragma once

#include "engine/core/Rect.h"
#include "engine/image/ImageHandle.h"
#include "menus/dialogs/paper/PaperLayout.h"
#include "ui/components/text/CachedText.h"
#include "ui/element/Element.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FlatTextButton;

// The paper reader: letters, notes and book pages a script hands to the
// player, drawn by code as a sheet over a dark veil with the title "书信",
// a page counter, the page and three buttons (previous, next or "读完",
// close). Pictures come from "asf\chinesebook\".
//
// It is not modal: a script opens it and goes on at once, and the world
// keeps running behind it. While shown it covers the whole screen for the
// pointer and stops every event that reaches it, so nothing behind it is
// pressed or hears a key. The menu controller makes one under its UI root,
// opens it, hands it the UI actions while it shows and closes it with the
// other windows.
//
// PaperMenu.cpp      opening, pages, closing and input
// PaperMenuDraw.cpp  the sheet, the page and the hint bar
// PaperLayout.cpp    geometry and pagination
class PaperMenu : public Element {
public:
    static constexpr const char* kPictureFolder = "asf\\chinesebook\\";
    static constexpr std::uint8_t kPaperPriority = 3;
    static constexpr std::int32_t kButtonFontSize = 18;

    static std::shared_ptr<PaperMenu> createDefault();

    PaperMenu();
    ~PaperMenu() override;

    // Shows the texts (mode 1: the first only; 2: pictures; 3: each text
    // from a new page) laid out for the logical screen. Ignored while shown,
    // for another mode and for an empty list.
    virtual void open(std::int32_t kind, const std::vector<std::string>& texts);
    // Hides the reader and forgets the paper; held pointers and pad buttons
    // are let go, so that nothing held acts on the world afterwards.
    virtual void close();
    // close, when shown.
    void hide();

    // Geometry for the screen, pagination, and back to the first page of
    // the text shown before.
    void layout(int width, int height);
    // Shows page `page` (the last page when beyond).
    void showPage(std::uint64_t page);
    // The next page, or close on the last one.
    void nextOrClose();

    bool hitTest(int px, int py) override;
    bool onEvent(AEvent& event) override;
    // Every action is taken while shown, none while hidden.
    bool onHandleUIAction(UIAction action) override;
    void draw() override;
    void drawOverlay() override;
    void relayout(int width, int height) override;
    void onChildClick(std::shared_ptr<Element> sender) override;

    // The caption of the next button on the page shown.
    const char* nextCaption() const;

    PaperMode mode = PaperMode::None;
    std::int32_t fontSize = 20;
    std::int32_t lineHeight = 28;
    Rect paperRect;
    Rect contentRect;
    std::vector<std::string> sources;
    std::vector<PaperPage> pages;
    std::uint64_t pageIndex = 0;
    std::shared_ptr<FlatTextButton> previousButton;
    std::shared_ptr<FlatTextButton> nextButton;
    std::shared_ptr<FlatTextButton> closeButton;
    std::vector<CachedText> runTexts;
    CachedText titleText;
    CachedText counterText;
    Image pagePicture;
    std::vector<CachedText> hintTexts;

private:
    void previousPage();
    void nextPage();
    void drawPicture();
    void drawTextLines();
};
