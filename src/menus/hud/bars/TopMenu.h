#pragma once

#include "menus/control/focus/UIFocusScope.h"
#include "menus/control/owners/ControllerFocusParticipant.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CheckBox;

// The top bar of the top-buttons layout: seven check boxes that open and
// close the state, equipment, practice, goods, magic and memo windows and
// open the system menu, read from "ini\ui\top\top.menu.ini". The menu
// controller makes it only while the layout has top buttons and sets the
// boxes' on state (`CheckBox::ticked`) whenever it opens or closes a
// window; the bar only reads clicks and controller actions and passes them
// on. The panel's data bindings are not refreshed: every frame the bar
// only looks at its buttons.
//
// It takes part in the controller navigation through its focus scope, one
// grid of entries ("top-state" ... "top-options") placed by the boxes'
// positions, with the neighbours the menu file names. A rebuild after a
// logical-size change keeps the focused entry by name.
//
// A component missing from the layout or of another type than CheckBox is
// left out: it takes no click and gets no focus entry. Main thread only.
//
// TopMenu.cpp       construction, the build, the buttons and their actions
// TopMenuFocus.cpp  the focus entries and the participant operations
class TopMenu : public ConfigDrivenPanel, public ControllerFocusParticipant {
public:
    static constexpr const char* kMenuPath = "ini\\ui\\top\\top.menu.ini";
    static constexpr const char* kElementName = "TopMenu";
    static constexpr const char* kFocusGroup = "top-menu-buttons";

    // The bar's buttons, in the order of the focus entries.
    enum class ButtonId { State, Equip, Practice, Goods, Magic, Memo, Options };
    struct ButtonSpec {
        ButtonId id;
        const char* componentName;  // in the menu file
        const char* entryName;      // of the focus entry
    };
    // The seven buttons in ButtonId order.
    static const std::array<ButtonSpec, 7>& buttonSpecs();

    static std::shared_ptr<TopMenu> createDefault();

    // Shown, built from the pack's menu file.
    TopMenu();
    ~TopMenu() override;

    // Builds or rebuilds the bar, restoring the focused entry by name.
    void init() override;
    void freeResource() override;
    // Runs the action of every clicked button, in the order option,
    // equipment, state, practice, goods, magic, memo.
    void onEventsDone() override;
    // Only while the bar holds the controller focus: its scope's answer.
    bool onHandleUIAction(UIAction action) override;

    // The button's action through the live world's menu controller;
    // nothing without one.
    static void runAction(ButtonId id);
    // The check box of the button; null when the layout has none.
    const std::shared_ptr<CheckBox>& button(ButtonId id) const;
    std::shared_ptr<CheckBox>& button(ButtonId id);

    // ---- Controller focus ----
    // Section 0 only: the pending entry when it can be focused, else the
    // scope's focus (the first entry of the grid at first).
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;

    std::shared_ptr<CheckBox> equipButton;     // "equipBtn"
    std::shared_ptr<CheckBox> goodsButton;     // "goodsBtn"
    std::shared_ptr<CheckBox> magicButton;     // "magicBtn"
    std::shared_ptr<CheckBox> notesButton;     // "notesBtn"
    std::shared_ptr<CheckBox> optionButton;    // "optionBtn"
    std::shared_ptr<CheckBox> stateButton;     // "stateBtn"
    std::shared_ptr<CheckBox> practiceButton;  // "xiulianBtn"
    UIFocusScope focusScope;
    bool controllerFocusActive = false;
    // The entry to focus when the focus next enters the bar: one that a
    // rebuild could not focus again.
    std::string pendingFocusName;

private:
    // Registers the seven entries as one grid with the menu file's neighbours.
    void configureControllerFocus();
    // After a rebuild: the entry focused before, by name.
    void restoreFocus(const std::string& savedName, bool hadFocus);
};
