#pragma once

#include "ui/components/core/BaseComponent.h"

#include <cstdint>
#include <memory>
#include <vector>

class ComponentRegistry;
class Label;

// The text area of the memo (quest notes) window: five stacked Label
// children, one memo line each. It holds no text: the memo window finds it
// by name and sets the labels' texts as it scrolls.
class MemoText : public BaseComponent {
public:
    static constexpr std::size_t kLineCount = 5;
    static constexpr std::uint8_t kMemoPriority = 32;
    static constexpr std::int32_t kMinimumLineFont = 12;

    MemoText();
    ~MemoText() override;

    static void registerType(ComponentRegistry& registry);

    void freeResource() override;
    // With fitLines the five lines share the height equally.
    void positionChanged() override;

    using BaseComponent::initFromIni;
    void initFromIni(const INIReader& ini) override;

    std::int32_t lineFontSize = 16;
    std::uint32_t lineColor = 0xFFFFFFFFu;
    std::int32_t lineSize = 30;
    std::vector<std::shared_ptr<Label>> lineLabels;
    bool fitLines = false;
};
