#pragma once

#include "engine/sprites/IMPImage.h"
#include "ui/components/buttons/RoundButton.h"

#include <array>
#include <cstdint>

// A round button dragged without moving: the touch skill panel aims with
// it. It records where the drag went (dragPosition, the pointer in
// dragPointer, and when it began); its owner reads those fields and draws
// indicateImage while it is dragged. A short move (under dragThreshold) is
// still a click.
class DragRoundButton : public RoundButton {
public:
    static constexpr std::int32_t kDragThreshold = 10;

    DragRoundButton();
    ~DragRoundButton() override;

    static void registerType(ComponentRegistry& registry);

    void freeResource() override;
    void onDragStart(int& dataA, int& dataB) override;
    void onDragMove(int px, int py) override;
    // Reports kDragEnded when both its own and its parent's clickReport are
    // set; the owner takes the flags word.
    void onDragEnd(std::shared_ptr<Element> target, int px, int py) override;
    // The owner draws the aiming picture; the button draws nothing at the pointer.
    void drawDragged(int px, int py) override;

    using RoundButton::initFromIni;
    void initFromIni(const INIReader& ini) override;

    void setIndicateImage(const std::string& resourcePath);
    void clearIndicateImage();

    IMPImagePtr indicateImage;
    std::uint64_t dragStartTime = 0;
    std::array<std::int32_t, 2> dragPosition{0, 0};
    std::array<std::int32_t, 2> dragPointer{0, 0};
    std::int32_t indicateType = 0;

private:
    void recordDrag(int px, int py);
};
