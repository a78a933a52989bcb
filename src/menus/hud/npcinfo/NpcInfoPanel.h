#pragma once

#include "ui/element/Element.h"

#include <cstdint>
#include <memory>

// The information bar of the character under the pointer. What stands
// here is what the menu controller calls; the bar itself is still to come.
class NpcInfoPanel : public Element {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<NpcInfoPanel> createDefault();

    NpcInfoPanel();
    ~NpcInfoPanel() override;
};
