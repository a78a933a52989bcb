#pragma once

#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>

class ColumnImage;
class Player;
class TransImage;

// The status columns: gauges of the player's life, thew, mana and rage
// (the rage gauge only while the rage system is on), read again every
// frame, and whatever labels the layout binds to player values. Built from
// "ini\ui\column\column.menu.ini"; a gauge the layout lacks is skipped. It
// takes no input. The menu controller makes one in the top-buttons layout,
// the bottom bar its own otherwise.
class ColumnMenu : public ConfigDrivenPanel {
public:
    static constexpr const char* kMenuPath = "ini\\ui\\column\\column.menu.ini";
    // In front of the top bar in the top-buttons layout.
    static constexpr std::uint8_t kTopButtonsPriority = 36;

    static std::shared_ptr<ColumnMenu> createDefault();

    ColumnMenu();
    ~ColumnMenu() override;

    void init() override;
    void freeResource() override;
    // The gauges, then the bound labels.
    void update() override;

    // The share a gauge shows of `current`: over a maximum above 1 the
    // quotient, else the value itself (the gauge clamps it).
    static float gaugeFraction(std::int32_t current, std::int32_t maximum);

    std::shared_ptr<TransImage> image;
    std::shared_ptr<ColumnImage> lifeColumn;
    std::shared_ptr<ColumnImage> thewColumn;
    std::shared_ptr<ColumnImage> manaColumn;
    std::shared_ptr<ColumnImage> rageColumn;

private:
    void updateColumns(Player& player, bool rageSystem);
};
