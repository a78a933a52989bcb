// The choice menu's controller focus: one entry per shown option button in
// the option grid, a row of page buttons and a row of multi-select buttons
// below it, linked vertically, with the tab and page actions turning pages.
#include "menus/dialogs/choose/ChooseMenu.h"

#include "ui/components/buttons/ChooseTextButton.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kChooseOptionGroup = "choice-options";
constexpr const char* kChoosePageGroup = "choice-page-navigation";
constexpr const char* kChooseActionGroup = "choice-selection-actions";

// The button when it can take the focus now; a spec without an element is skipped.
std::shared_ptr<Element> focusableChooseButton(const std::shared_ptr<ChooseTextButton>& button)
{
    if (button && button->visible && button->inputEnabled)
        return button;
    return nullptr;
}

}  // namespace

void ChooseMenu::configureFocus(const std::string& keepFocused)
{
    focusScope.clear();
    const std::int32_t columnCount = question_.multiSelect && question_.columns > 0 ? question_.columns : 1;

    std::vector<std::string> optionNames;
    for (const auto& button : optionButtons) {
        if (!focusableChooseButton(button))
            continue;
        const std::int32_t option = button->tag;
        const std::string entry = "choice-" + std::to_string(option);
        const auto position = static_cast<std::int32_t>(optionNames.size());
        focusScope.addEntry(entry, button, {kChooseOptionGroup, position / columnCount, position % columnCount},
                            [this, option] { selectOption(option); }, {}, {});
        if (focusScope.find(entry) >= 0)
            optionNames.push_back(entry);
    }

    const std::vector<std::string> pageNames = focusScope.addList(
        kChoosePageGroup, false,
        {{"previous-page", focusableChooseButton(previousPageButton), [this] { changePage(-1); }, {}, {}, {}},
         {"next-page", focusableChooseButton(nextPageButton), [this] { changePage(1); }, {}, {}, {}}},
        false);
    const std::vector<std::string> actionNames = focusScope.addList(
        kChooseActionGroup, false,
        {{"clear", focusableChooseButton(clearButton), [this] { clearSelection(); }, {}, {}, {}},
         {"confirm", focusableChooseButton(confirmButton), [this] { confirmSelection(); }, {}, {}, {}}},
        false);

    if (!optionNames.empty()) {
        // The last option row leads down to the page row, or to the action
        // row while there are no pages.
        const std::size_t lastRowStart = (optionNames.size() - 1) / static_cast<std::size_t>(columnCount) *
                                         static_cast<std::size_t>(columnCount);
        const std::vector<std::string> lastRow(optionNames.begin() + static_cast<std::ptrdiff_t>(lastRowStart),
                                               optionNames.end());
        focusScope.linkRowsVertically(lastRow, pageNames.empty() ? actionNames : pageNames);
    }
    focusScope.linkRowsVertically(pageNames, actionNames);

    if (!optionNames.empty())
        focusScope.setPreferredFocus(optionNames.front());
    // A question is never dismissed: Cancel is taken and does nothing.
    focusScope.setOnCancel([] {});
    focusScope.setOnPageUp([this] { changePage(-1); });
    focusScope.setOnPreviousTab([this] { changePage(-1); });
    focusScope.setOnPageDown([this] { changePage(1); });
    focusScope.setOnNextTab([this] { changePage(1); });

    if (keepFocused.empty() || !focusScope.focusByName(keepFocused))
        focusScope.restoreFocus();
    setKeyboardHighlight(keyboardHighlight_);
}

void ChooseMenu::setKeyboardHighlight(bool on)
{
    for (const auto& button : optionButtons)
        if (button)
            button->setFocused(false);
    for (const auto& button : fixedButtons())
        button->setFocused(false);
    keyboardHighlight_ = on;
    if (!on)
        return;
    const auto focused = std::dynamic_pointer_cast<ChooseTextButton>(focusScope.focusedElement());
    if (focused)
        focused->setFocused(true);
    else
        keyboardHighlight_ = false;
}
