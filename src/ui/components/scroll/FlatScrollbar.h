#pragma once

#include "engine/core/Rect.h"
#include "ui/components/core/BaseComponent.h"

#include <cstdint>

class ComponentRegistry;

// A thin vertical scroll bar configured by code (long lists): a bar with a
// thumb whose length shows the visible share, drawn as filled rectangles
// and dragged directly. A press beside the thumb jumps its centre under the
// pointer; the drag goes on outside the bar while the pointer is down. A
// changed position raises ElementFlags::kScrollChanged, or, with
// clickReport (set by the constructor) and a parent, goes to the parent's
// onChildClick and clears the flags word.
class FlatScrollbar : public BaseComponent {
public:
    static constexpr std::uint8_t kFlatScrollbarPriority = 32;

    FlatScrollbar();
    ~FlatScrollbar() override;

    static void registerType(ComponentRegistry& registry);

    bool keepsPressOutside(int px, int py) override;
    void onPointerMove(int px, int py) override;
    void onPointerDown(int px, int py) override;
    void draw() override;

    void setRange(std::int32_t newMin, std::int32_t newMax);
    void setPosition(std::int32_t value);
    std::int32_t position() const { return position_; }
    void setPageSize(std::int32_t size);
    void setMinThumbLength(std::int32_t length);
    bool isPressedBy(std::int64_t pointerId) const { return pressId == pointerId; }

    // The bar's x and width, and the thumb's rectangle, in screen pixels.
    std::int32_t barLeft() const;
    std::int32_t barWidthOnScreen() const;
    Rect thumbRect() const;

    std::int32_t min = 0;
    std::int32_t max = 0;
    std::int32_t pageSize = 1;
    std::int32_t minThumbLength = 28;
    std::int32_t barWidth = 8;
    std::int32_t grabOffset = 0;

private:
    // The position that puts the thumb's grab point at py, set and reported.
    void followPointer(int py);
    // Clamps, and reports a change.
    void setPositionNotify(std::int64_t value);

    std::int32_t position_ = 0;
};
