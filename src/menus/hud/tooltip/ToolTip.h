#pragma once

#include "engine/core/Rect.h"
#include "menus/control/focus/UIFocusScope.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Goods;
class ImageContainer;
class Label;
class Magic;
class MemoText;

// The look of the tooltip, chosen at each build: the theme gives its own
// whatever the layout profile, the profiles 1 and 2 theirs, anything else
// (and no world) the universal one.
enum class ToolTipStyle : std::int32_t {
    Universal = 0,
    Tolm = 1,
    Lorun = 2,
    Varneo = 3,
};

// The one floating window that describes a goods item or a magic while the
// player points at, long-presses or focuses a slot. The windows never fill
// it themselves: the menu controller sets its owner and slot (setSource),
// attaches it, fills it (setGoods, setMagic) and places it (placeBeside).
//
// The content is either stacked label under label (the lorun and themed
// looks without a detail area), left where the layout puts it, or, with a
// "body" text area in the layout, wrapped into page lines of which the body
// shows one page. A click on a slot then opens the pinned detail view: the
// tooltip runs as a modal loop, centred, paged by its buttons, the wheel,
// the keys and the pad, until "back" or Cancel closes it.
//
// Owner and slot are held weakly: the tooltip never keeps a window alive,
// and hides itself when its owner is gone or hidden.
//
// ToolTip.cpp         construction, the build from the menu file, the style
// ToolTipContent.cpp  the goods and magic texts and the price line
// ToolTipLayout.cpp   the page lines, the stacked layout, placing at the pointer
// ToolTipWindow.cpp   showing, hiding, placing beside a slot, paging, the pinned view
// ToolTipText.h       the text helpers of the goods lines
// Main thread only.
class ToolTip : public ConfigDrivenPanel {
public:
    static constexpr const char* kMenuPath = "ini\\ui\\tooltip\\tooltip.menu.ini";
    static constexpr const char* kGoodsPictureFolder = "asf\\goods\\";
    static constexpr const char* kMagicPictureFolder = "asf\\magic\\";
    static constexpr const char* kHintText = "左键查看完整说明";
    static constexpr const char* kNoName = "无名称";
    static constexpr const char* kNoIntro = "无简介";
    // The gap between a slot and the tooltip placed beside it.
    static constexpr std::int32_t kAnchorGap = 8;
    // A tooltip with a detail area keeps this far above the screen's
    // bottom and, when there is room, this far below its top.
    static constexpr std::int32_t kBodyBottomMargin = 108;
    static constexpr std::int32_t kBodyTopMargin = 80;
    // The pinned view stands this much above the screen's centre.
    static constexpr std::int32_t kPinnedRaise = 14;

    static std::shared_ptr<ToolTip> createDefault();

    // Hidden, built from the pack's menu file.
    ToolTip();
    ~ToolTip() override;

    // ---- Content (ToolTipContent.cpp) ----

    // Fills the tooltip for a goods item; `sellSide` when the item is
    // offered to an open shop. Nothing for null goods.
    virtual void setGoods(const std::shared_ptr<Goods>& goods, bool sellSide);
    // Fills the tooltip for a magic at a level. Nothing for a null magic.
    virtual void setMagic(const std::shared_ptr<Magic>& magic, std::int32_t level);
    // Drops the picture and empties the five texts.
    void clearContent();

    // ---- Layout (ToolTipLayout.cpp) ----

    // Lays the new content out (page lines or the stacked labels) and
    // places the tooltip at the pointer.
    void finishContentLayout();
    // Shows page `page` (clamped) on the body and sets the page controls;
    // nothing without detail pages.
    void refreshDetailPage();
    // The stacked layout of the lorun and themed looks without a body.
    void stackContent();
    // The top-left corner at the mouse, kept on the screen.
    void placeAtPointer();
    // Pages of the current page lines; at least 1 (an empty detail shows one).
    std::int32_t shownPageCount() const;

    // ---- The window (ToolTipWindow.cpp) ----

    // The window that owns the content and the slot it describes, both held
    // weakly; makes the tooltip visible.
    virtual void setSource(const std::shared_ptr<Element>& owner, const std::shared_ptr<Element>& source);
    // The locked references; null when gone.
    virtual std::shared_ptr<Element> ownerMenu();
    virtual std::shared_ptr<Element> sourceElement();
    // Whether the pinned detail view runs.
    virtual bool isPinned();
    // A body with at least one line label: a click may open the detail view.
    virtual bool hasDetailPages();
    // Hidden, owner and slot forgotten.
    virtual void hide();
    virtual void hideUnlessPinned();
    // Beside the slot, inside the screen (the lorun and themed looks only).
    virtual void placeBeside(const std::shared_ptr<Element>& anchor);
    // Page turning, pinned or hovered; false for anything else.
    virtual bool handleUIAction(UIAction action);
    // Runs the pinned detail view and returns when it is closed; false
    // (nothing run) without detail pages.
    virtual bool openDetailPages();

    // ---- Element and panel ----
    void freeResource() override;
    void onEventsDone() override;
    bool onHandleMouseWheel(AEvent& event) override;
    bool onEvent(AEvent& event) override;
    bool onHandleUIAction(UIAction action) override;
    void draw() override;
    void enter() override;
    void update() override;
    void relayout(int width, int height) override;
    void init() override;

    std::shared_ptr<ImageContainer> image;  // "image"
    std::shared_ptr<Label> nameLabel;        // "name"
    std::shared_ptr<Label> costLabel;        // "cost": the price, or a magic's level
    std::shared_ptr<Label> intro1Label;      // "intro1": users, level, attributes or effect
    std::shared_ptr<Label> intro2Label;      // "intro2": the description
    std::shared_ptr<Label> magicIntroLabel;  // "magicIntro": a magic's description
    ToolTipStyle style = ToolTipStyle::Universal;
    bool isMagic = false;
    bool pinned = false;
    std::int32_t page = 0;
    // The detail text wrapped into lines, each with its colour tags.
    std::vector<std::string> pageLines;
    std::shared_ptr<MemoText> body;  // "body"
    UIFocusScope focusScope;         // "previous", "next" and "back" of the pinned view
    // The four labels' rectangles as the menu file places them, relative
    // to the tooltip (before the build makes them absolute).
    Rect nameRect;
    Rect costRect;
    Rect intro1Rect;
    Rect intro2Rect;

private:
    // The label options of the style (ToolTip.cpp).
    void applyLabelOptions();
    void configureFocusScope();
    // Moves the tooltip and its subtree to (left, top).
    void moveTo(std::int32_t left, std::int32_t top);
    // The vertical position rule of a tooltip with a body, on a screen of
    // that height.
    std::int32_t keepBodyOnScreen(std::int32_t top, std::int32_t screenHeight) const;
    // The pinned view's place: centred, a little above the middle.
    void centreOnScreen();
    // Ends the pinned view's loop.
    void endDetailView();
    // Whether the point lies in the tooltip or a visible part of it.
    bool containsPoint(int px, int py) const;

    std::weak_ptr<Element> owner_;
    std::weak_ptr<Element> source_;
};
