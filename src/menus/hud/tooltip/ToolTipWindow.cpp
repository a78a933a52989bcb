// The tooltip as a window: shown for an owner and a slot, hidden, and its
// detail pages.
#include "menus/hud/tooltip/ToolTip.h"

#include "ui/components/lists/MemoText.h"

void ToolTip::setSource(const std::shared_ptr<Element>& owner, const std::shared_ptr<Element>& source)
{
    owner_ = owner;
    source_ = source;
    visible = 1;
}

std::shared_ptr<Element> ToolTip::ownerMenu()
{
    return owner_.lock();
}

std::shared_ptr<Element> ToolTip::sourceElement()
{
    return source_.lock();
}

bool ToolTip::isPinned()
{
    return pinned;
}

bool ToolTip::hasDetailPages()
{
    return body && !body->lineLabels.empty();
}

void ToolTip::hide()
{
    visible = 0;
    owner_.reset();
    source_.reset();
}

void ToolTip::hideUnlessPinned()
{
    if (!pinned)
        hide();
}

void ToolTip::placeBeside(const std::shared_ptr<Element>&) {}

bool ToolTip::handleUIAction(UIAction)
{
    return false;
}

bool ToolTip::openDetailPages()
{
    return false;
}

void ToolTip::endDetailView()
{
    running = 0;
}

void ToolTip::onEventsDone() {}

bool ToolTip::onHandleMouseWheel(AEvent&)
{
    return false;
}

bool ToolTip::onEvent(AEvent&)
{
    return false;
}

bool ToolTip::onHandleUIAction(UIAction)
{
    return false;
}

void ToolTip::draw()
{
    ConfigDrivenPanel::draw();
}

void ToolTip::enter() {}

void ToolTip::update() {}

void ToolTip::relayout(int width, int height)
{
    ConfigDrivenPanel::relayout(width, height);
}
