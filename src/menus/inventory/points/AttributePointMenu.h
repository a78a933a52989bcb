#pragma once

#include "ui/element/Element.h"

#include <cstdint>
#include <memory>

// The attribute point window. What stands here is what the menu
// controller calls; the window itself is still to come.
class AttributePointMenu : public Element {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<AttributePointMenu> createDefault();

    AttributePointMenu();
    ~AttributePointMenu() override;

    // Opens the window for `opener`; `returnFocus` gets the controller
    // focus back when it closes. False when it cannot open.
    virtual bool open(const std::shared_ptr<Element>& opener, const std::shared_ptr<Element>& returnFocus);
    // Closes the window; `restoreFocus` gives the controller focus back.
    virtual void close(bool restoreFocus);
};
