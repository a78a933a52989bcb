// What the point window does with UI actions, keys, the wheel and its
// buttons. While shown it takes every action and every key, so that
// nothing reaches the world or the windows behind it.
#include "menus/inventory/points/AttributePointMenu.h"

#include "menus/control/focus/KeyActions.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/element/ElementFlags.h"

bool AttributePointMenu::hitTest(int, int)
{
    return true;
}

bool AttributePointMenu::onHandleUIAction(UIAction action)
{
    if (!visible)
        return false;
    switch (action) {
    case UIAction::Up:
        select(selected - 1);
        break;
    case UIAction::Down:
        select(selected + 1);
        break;
    case UIAction::Left:
        adjust(selected, -1);
        break;
    case UIAction::Right:
        adjust(selected, +1);
        break;
    case UIAction::Confirm:
        confirm();
        break;
    case UIAction::Cancel:
        close(true);
        break;
    case UIAction::Secondary:
        undo();
        break;
    case UIAction::PreviousTab:
    case UIAction::PageUp:
    case UIAction::ScrollUp:
        select(selected - rowsPerPage);
        break;
    case UIAction::NextTab:
    case UIAction::PageDown:
    case UIAction::ScrollDown:
        select(selected + rowsPerPage);
        break;
    case UIAction::Tertiary:
    case UIAction::ScrollLeft:
    case UIAction::ScrollRight:
        break;
    }
    return true;
}

bool AttributePointMenu::onEvent(AEvent& event)
{
    // A shown window swallows every key it does not map.
    if (event.type == AEventType::KeyDown)
        return dispatchWindowKey(event, *this);
    if (event.type == AEventType::MouseWheel) {
        // Positive steps scroll down: the next row; a step of 0 only is taken.
        const auto steps = static_cast<std::int32_t>(static_cast<std::int64_t>(event.id));
        if (steps > 0)
            select(selected + 1);
        else if (steps < 0)
            select(selected - 1);
        return true;
    }
    return false;
}

void AttributePointMenu::onChildClick(std::shared_ptr<Element> sender)
{
    if (!sender || !sender->testAndClearFlags(ElementFlags::kClicked))
        return;
    if (sender == confirmButton) {
        confirm();
    } else if (sender == backButton) {
        close(true);
    } else if (sender == undoButton) {
        onHandleUIAction(UIAction::Secondary);
    } else if (sender == previousPageButton) {
        select(selected - rowsPerPage);
    } else if (sender == nextPageButton) {
        select(selected + rowsPerPage);
    } else {
        for (std::int32_t row = 0; row < kAttributePointRowCount; ++row) {
            if (sender == plusButtons[static_cast<std::size_t>(row)])
                adjust(row, +1);
            else if (sender == minusButtons[static_cast<std::size_t>(row)])
                adjust(row, -1);
        }
    }
}
