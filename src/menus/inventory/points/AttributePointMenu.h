#pragma once

#include "menus/inventory/points/AttributePointRows.h"
#include "ui/components/text/CachedText.h"
#include "ui/element/Element.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FlatTextButton;

// The attribute point window: the player spreads unspent attribute points
// over eight attributes. Points are first collected as pending counts with
// a preview of each value; "确认分配" hands them to the player's
// allocation, "撤销" drops them and "返回" drops them and closes.
//
// Drawn by code over a dark veil: a centred panel with a title, the points
// line, a page line, a paged list of rows with "−" and "+" buttons, a
// status line, three command buttons and a hint line. It is not modal:
// while shown it stays a child of the menu controller's UI root, takes the
// pointer everywhere and stops every event from reaching what lies behind.
// The menu controller makes it, opens it for the window that asks and
// closes it with the other windows. It never writes the player's record
// itself.
//
// AttributePointMenu.cpp      opening, layout, selection, points, closing
// AttributePointMenuInput.cpp keys, wheel, buttons and UI actions
// AttributePointMenuDraw.cpp  the panel, the rows and the hint line
// AttributePointRows.cpp      what each row shows and previews
class AttributePointMenu : public Element {
public:
    static constexpr std::int32_t kMaxPanelSize = 760;
    static constexpr std::int32_t kRowPitch = 56;
    static constexpr std::int32_t kButtonSize = 44;
    static constexpr std::int32_t kButtonFontSize = 16;
    static constexpr std::uint8_t kPointMenuPriority = 3;

    static std::shared_ptr<AttributePointMenu> createDefault();

    AttributePointMenu();
    ~AttributePointMenu() override;

    // Opens the window for `opener`; `returnFocus` gets the controller
    // focus back when it closes with "返回" or Cancel. False while shown,
    // without a world or a player, or with the rules disabled.
    virtual bool open(const std::shared_ptr<Element>& opener, const std::shared_ptr<Element>& returnFocus);
    // Hides the window and drops the pending points; `restoreFocus` gives
    // the controller focus back to the element that opened it.
    virtual void close(bool restoreFocus);

    // The panel and the buttons for a logical screen of this size.
    void layout(std::int32_t width, std::int32_t height);
    // Selects the row (clamped to 0..7) and shows its page.
    void select(std::int32_t row);
    // Selects the row and adds one pending point (+1) or takes one (-1).
    void adjust(std::int32_t row, std::int32_t delta);
    // Spends the pending points, or closes when the play state changed.
    void confirm();
    // Drops the pending points; the window stays open.
    void undo();
    // Places the row buttons and enables them for the points left.
    void updateRows();
    std::int32_t pendingTotal() const;
    // The player's unspent points; 0 without a player.
    std::int32_t availablePoints() const;

    bool hitTest(int px, int py) override;
    bool onEvent(AEvent& event) override;
    // Every action is taken while shown, none while hidden.
    bool onHandleUIAction(UIAction action) override;
    void draw() override;
    void drawOverlay() override;
    void update() override;
    void relayout(int width, int height) override;
    void onChildClick(std::shared_ptr<Element> sender) override;

    std::int32_t panelX = 0;
    std::int32_t panelY = 0;
    std::int32_t panelWidth = 0;
    std::int32_t panelHeight = 0;
    std::int32_t playerIndexAtOpen = -1;
    std::int32_t selected = 0;
    std::int32_t firstRow = 0;
    std::int32_t rowsPerPage = 1;
    PendingPoints pending{};
    std::string statusText;
    std::weak_ptr<Element> opener;
    std::weak_ptr<Element> returnFocus;
    std::vector<std::shared_ptr<FlatTextButton>> plusButtons;
    std::vector<std::shared_ptr<FlatTextButton>> minusButtons;
    std::vector<CachedText> labelTexts;
    std::vector<CachedText> valueTexts;
    std::shared_ptr<FlatTextButton> confirmButton;
    std::shared_ptr<FlatTextButton> undoButton;
    std::shared_ptr<FlatTextButton> backButton;
    std::shared_ptr<FlatTextButton> previousPageButton;
    std::shared_ptr<FlatTextButton> nextPageButton;
    CachedText titleText;
    CachedText pointsText;
    CachedText pageText;
    CachedText statusCache;
    std::vector<CachedText> hintTexts;

private:
    // The player may still spend in this window: the same controlled
    // character as at the opening, no script running and input on.
    bool playStateHolds() const;
    void drawRow(std::int32_t row, std::int32_t rowTop);
    // The text at (x, y), cut on the right at maxWidth.
    void drawCachedText(CachedText& cache, const std::string& text, std::int32_t textX, std::int32_t textY,
                        std::int32_t maxWidth, std::int32_t fontSize, std::uint32_t colour);
};
