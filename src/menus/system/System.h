#pragma once

#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>

// The in-game system menu, made per use and run modally. What stands here
// is what the menu controller calls; the menu itself is still to come.
class System : public ConfigDrivenPanel {
public:
    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<System> createDefault(std::int32_t mode);

    explicit System(std::int32_t mode);
    ~System() override;

    // The mode it was made with: 1 starts on the options entry.
    std::int32_t mode() const;

    // The save slot chosen for a load when the run ends with the load
    // flag; -1 none.
    std::int32_t chosenSlot = -1;

private:
    std::int32_t mode_;
};
