#pragma once

#include "ui/element/Element.h"

#include <cstdint>
#include <memory>

// The skill tree window. What stands here is what the menu controller
// calls; the window itself is still to come.
class SkillTreeMenu : public Element {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<SkillTreeMenu> createDefault();

    SkillTreeMenu();
    ~SkillTreeMenu() override;

    // Opens the window on the player's skill tree; false when it cannot.
    virtual bool open();
    // Closes the window; `restoreFocus` gives the controller focus back.
    virtual void close(bool restoreFocus);
};
