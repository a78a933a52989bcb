#pragma once

#include "ui/element/Element.h"

#include <cstdint>
#include <string>

// The window manager of a running game world: it owns the in-game windows
// and answers the world's questions about them. The game manager creates one
// as its front child. What stands here is the part the game manager calls;
// the windows come with the menu subsystem.
class MenuController : public Element {
public:
    static constexpr std::uint8_t kPriority = 32;

    MenuController();

    // Frees and creates every in-game window.
    virtual void createMenus();
    // Closes every character and item window.
    virtual void closeAllMenus();
    // Whether any character, item or interaction window is visible.
    virtual bool isAnyWindowOpen();
    // Whether a window that takes over interaction (dialog, choice, trade,
    // mini-game, ...) is visible.
    virtual bool isAnyMenuOpen();
    // Shows the text as a system notice for `durationMs` milliseconds.
    virtual void showSystemNotice(const std::string& text, std::int32_t durationMs);
    // Shows the text in the message box, for a time that follows its length.
    virtual void showMessageBox(const std::string& text);

    // ---- The goods windows, as the inventory asks them ----
    // Refreshes of the goods window, the bottom bar's goods buttons and the
    // equipment window; each does nothing while its window does not exist.
    virtual void refreshGoodsMenu();
    virtual void refreshBottomGoodsSlots();
    virtual void refreshEquipMenu();
    // The open shop's buy and recycle percentages while the buy-sell window
    // is shown; 100 otherwise.
    virtual std::int32_t buyPercent();
    virtual std::int32_t recyclePercent();

    // Refreshes of the windows that show the player's magics; each does
    // nothing while its window does not exist.
    virtual void refreshMagicMenu();
    virtual void refreshBottomMagicSlots();
    virtual void refreshPracticeMenu();
    virtual void refreshPracticeLevelLabel();
    virtual void refreshPracticeProgressLabel();
    virtual void refreshEquipMagicList();

    // Refreshes of the windows that show the player's vitals and money;
    // each does nothing while its window does not exist.
    virtual void refreshStatusWindow();
    virtual void refreshGoodsMoney();
};
