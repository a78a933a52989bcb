#pragma once

#include "ui/components/core/BaseComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Button;
class ComponentRegistry;

// A vertical list of fixed text rows from an INI file ([Items] "1", "2",
// ...). Each row is a Button child showing its text rendered in the list's
// colour; pressing a row selects it and renders it again in the selection
// colour. Menus read `selected` (-1 for none) and may select rows themselves.
class ListBox : public BaseComponent {
public:
    static constexpr std::uint8_t kListBoxPriority = 34;
    static constexpr std::int32_t kDefaultFontSize = 20;
    static constexpr std::uint32_t kDefaultSelectionColor = 0xFFE6C864u;
    // Each row renders a text image; a pack cannot ask for more rows than this.
    static constexpr std::int32_t kMaxRows = 1024;

    ListBox();
    ~ListBox() override;

    static void registerType(ComponentRegistry& registry);

    // Drops the rows and texts; the flags word stays.
    void freeResource() override;
    // Selects the rows pressed this frame, in order (the last one wins).
    void onEventsDone() override;
    void positionChanged() override;

    using BaseComponent::initFromIni;
    void initFromIni(const INIReader& ini) override;

    // False for an index without a row; true, changing nothing, for the
    // selected row.
    bool select(std::int32_t index);

    std::int32_t fontSize = kDefaultFontSize;
    std::uint32_t color = 0xFFFFFFFFu;
    std::uint32_t selColor = kDefaultSelectionColor;
    std::int32_t itemHeight = 0;
    std::int32_t itemCount = 0;
    std::uint8_t fitItems = 0;
    std::vector<std::string> texts;
    std::vector<std::shared_ptr<Button>> items;
    std::int32_t selected = -1;

private:
    bool isRow(std::int32_t index) const;
    void renderRow(std::size_t index, std::uint32_t argb);
    void placeRows();
};
