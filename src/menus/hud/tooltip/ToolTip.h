#pragma once

#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>

class Goods;

// The item and magic tooltip. What stands here is what the menu
// controller calls; the tooltip itself is still to come.
class ToolTip : public ConfigDrivenPanel {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<ToolTip> createDefault();

    ToolTip();
    ~ToolTip() override;

    // Hides the tooltip unless it is pinned open.
    virtual void hideUnlessPinned();
    // Whether the tooltip stays open on an explicit request.
    virtual bool isPinned();
    // Fills the tooltip for a goods item; `sale` for a bag cell.
    virtual void setGoods(const std::shared_ptr<Goods>& goods, bool sale);
    // Opens the detail pages; false when there are none.
    virtual bool openDetailPages();
};
