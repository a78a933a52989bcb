#pragma once

#include "menus/control/focus/UIFocusScope.h"
#include "ui/components/panels/ConfigDrivenPanel.h"
#include "ui/components/text/CachedText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Button;
class Label;

// A small modal confirmation: a question with a yes and a no button. Its
// run ends with 1 for yes and 2 for no (the no button, its entry or the
// cancel action); a quit ends it with bit 2 added, which the opener reads as
// no. The opener keeps it by shared pointer, may check that the three
// components exist, adds it under the asking element, runs it and removes it.
//
// It is built from "ini\ui\yesno\yesno.menu.ini"; when that menu lacks
// "yes", "no" or "label", all three come from the fallback files beside it
// instead. With a controller the focus starts on "no", so a hasty confirm
// does not answer yes.
//
// YesNo.cpp holds construction and the layout; YesNoInput.cpp input, focus
// and the hint bar.
class YesNo : public ConfigDrivenPanel {
public:
    static constexpr const char* kMenuPath = "ini\\ui\\yesno\\yesno.menu.ini";
    static constexpr const char* kWindowPath = "ini\\ui\\yesno\\window.ini";
    static constexpr const char* kFallbackYesPath = "ini\\ui\\yesno\\btnyes.ini";
    static constexpr const char* kFallbackNoPath = "ini\\ui\\yesno\\btnno.ini";
    static constexpr const char* kFallbackLabelPath = "ini\\ui\\yesno\\label.ini";
    static constexpr const char* kElementName = "yesnoMenu";
    static constexpr std::uint32_t kYes = 1;
    static constexpr std::uint32_t kNo = 2;

    explicit YesNo(std::string question);
    ~YesNo() override;

    void freeResource() override;
    // Reads the buttons once per frame; yes wins when both were clicked.
    void onEventsDone() override;
    bool onEvent(AEvent& event) override;
    bool onHandleUIAction(UIAction action) override;
    // The hint bar while the box has the input and the focus shows.
    void drawOverlay() override;
    void enter() override;
    // Builds the box; also after a logical-size change, keeping the focus.
    void init() override;

    // Rebuilds the two focus entries and focuses the named one again when
    // it still exists.
    void configureFocus(const std::string& keepFocused);

    std::shared_ptr<Button> yesButton;  // "yes"
    std::shared_ptr<Button> noButton;   // "no"
    std::shared_ptr<Label> label;       // "label"
    std::string questionText;
    UIFocusScope focusScope;
    std::vector<CachedText> hintCache;

private:
    // The panel and its three components from the fallback files.
    void buildFallback();
};
