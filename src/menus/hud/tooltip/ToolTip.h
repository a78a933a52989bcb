#pragma once

#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>

class Goods;
class Magic;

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
    // The window that owns the content and the slot it describes; both
    // are held weakly. Makes the tooltip visible.
    virtual void setSource(const std::shared_ptr<Element>& owner, const std::shared_ptr<Element>& anchor);
    // Fills the tooltip for a goods item; `sale` for a bag cell.
    virtual void setGoodsContent(const std::shared_ptr<Goods>& goods, bool sale);
    // Fills the tooltip for a magic at that level.
    virtual void setMagicContent(const std::shared_ptr<Magic>& magic, std::int32_t level);
    // Places the tooltip beside the anchor, inside the window.
    virtual void placeBeside(const std::shared_ptr<Element>& anchor);
    // Whether the content has detail pages to open.
    virtual bool hasDetailPages();
    // Opens the detail pages; false when there are none.
    virtual bool openDetailPages();
    // The detail pages' own actions (turning pages); false for anything
    // they do not take.
    virtual bool handleUIAction(UIAction action);
    // The window that owns the content and the slot it describes; null
    // when gone.
    virtual std::shared_ptr<Element> ownerMenu();
    virtual std::shared_ptr<Element> sourceElement();

private:
    std::weak_ptr<Element> owner_;
    std::weak_ptr<Element> source_;
};
