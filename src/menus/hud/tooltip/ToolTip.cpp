#include "menus/hud/tooltip/ToolTip.h"

std::shared_ptr<ToolTip> ToolTip::createDefault()
{
    return nullptr;
}

ToolTip::ToolTip()
{
    name = "ToolTip";
}

ToolTip::~ToolTip() = default;

void ToolTip::hideUnlessPinned() {}

bool ToolTip::isPinned()
{
    return false;
}

void ToolTip::setSource(const std::shared_ptr<Element>& owner, const std::shared_ptr<Element>& anchor)
{
    owner_ = owner;
    source_ = anchor;
    visible = 1;
}

void ToolTip::setGoodsContent(const std::shared_ptr<Goods>&, bool) {}

void ToolTip::setMagicContent(const std::shared_ptr<Magic>&, std::int32_t) {}

void ToolTip::placeBeside(const std::shared_ptr<Element>&) {}

bool ToolTip::hasDetailPages()
{
    return false;
}

bool ToolTip::openDetailPages()
{
    return false;
}

bool ToolTip::handleUIAction(UIAction)
{
    return false;
}

std::shared_ptr<Element> ToolTip::ownerMenu()
{
    return owner_.lock();
}

std::shared_ptr<Element> ToolTip::sourceElement()
{
    return source_.lock();
}
