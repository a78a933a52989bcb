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

void ToolTip::setGoods(const std::shared_ptr<Goods>&, bool) {}

bool ToolTip::openDetailPages()
{
    return false;
}
