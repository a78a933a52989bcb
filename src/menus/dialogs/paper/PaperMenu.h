#pragma once

#include "ui/element/Element.h"

#include <cstdint>
#include <memory>

// The paper reader. What stands here is what the menu controller calls;
// the reader itself is still to come.
class PaperMenu : public Element {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<PaperMenu> createDefault();

    PaperMenu();
    ~PaperMenu() override;

    // Closes the paper reader.
    virtual void close();
};
