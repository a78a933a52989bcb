#pragma once

#include "menus/control/focus/UIFocusScope.h"
#include "menus/control/owners/ControllerFocusParticipant.h"
#include "ui/components/panels/ConfigDrivenPanel.h"
#include "world/state/Memo.h"

#include <cstdint>
#include <memory>
#include <vector>

class ImageContainer;
class MemoText;
class Scrollbar;

// The memo window: the player's quest notes five lines at a time, with a
// scroll bar, the wheel, the keys and the pad. The lines belong to the
// world's Memo (newest first); the window keeps no copy and reads them in
// place whenever it lays its rows out. The memo tells it when its number of
// lines changed (MemoMenuHooks), also while the window is hidden, so the
// range and rows are current whenever it shows.
//
// Built from "ini\ui\memo\memo.menu.ini"; every component is optional: no
// "scrollbar" means no scrolling and no controller focus, no "memoText"
// means no rows. The menu controller makes it, shows and hides it and
// hands it the wheel over it. Main thread only.
class MemoMenu : public ConfigDrivenPanel, public ControllerFocusParticipant, public MemoMenuHooks {
public:
    static constexpr const char* kMenuPath = "ini\\ui\\memo\\memo.menu.ini";
    static constexpr const char* kScrollbarEntry = "memo-scrollbar";
    static constexpr std::int32_t kPageLines = 5;
    static constexpr std::int32_t kWheelLines = 3;

    static std::shared_ptr<MemoMenu> createDefault();

    MemoMenu();
    ~MemoMenu() override;

    // Rebuilds the window from its layout, sets up controller focus and
    // applies the memo's current line count, so a rebuild after a screen
    // size change shows the same range and rows.
    void init() override;
    void freeResource() override;

    // The highest scroll position: the memo's line count minus 1, 0 for an
    // empty memo. Re-clamps the position and lays the rows out; with
    // nothing to scroll the window gives up controller focus.
    void setLineCount(std::int32_t lastLine) override;
    // Shows the memo's first line.
    void scrollToTop() override;
    // Moves the scroll position by lines; true when it moved.
    bool scrollBy(std::int32_t delta);
    // Three lines a wheel notch; positive is toward the user, down.
    virtual bool scrollByWheel(std::int32_t steps);
    // Writes the memo lines from the scroll position into the five rows.
    void relayoutLines();

    // A slider moved by the pointer lays the rows out; the layout's data
    // bindings are not refreshed.
    void onEventsDone() override;
    bool onHandleUIAction(UIAction action) override;

    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;

    std::shared_ptr<ImageContainer> title;
    std::shared_ptr<ImageContainer> image;
    std::shared_ptr<MemoText> memoText;
    std::shared_ptr<Scrollbar> scrollbar;
    // The position the rows were last laid out for; -1 before the first.
    std::int32_t lastScrollPosition = -1;
    UIFocusScope focusScope;
    bool controllerFocused = false;

private:
    void configureControllerFocus();
    bool hasScrollRange() const;
};
