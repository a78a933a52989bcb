#pragma once

#include "menus/dialogs/choose/ChooseMenuLayout.h"

#include <cstdint>
#include <optional>
#include <vector>

// The choice menu layout's inner steps, shared by its source files. Every
// coordinate is carried in 64 bits and clamped to int32 only when a
// rectangle is stored, so that sums of pack values cannot overflow.
namespace ChooseLayoutGeometry {

struct Rect64 {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t w = 0;
    std::int64_t h = 0;
};

// The screen the layout works on and its margins.
struct ScreenFrame {
    std::int64_t width = 1;
    std::int64_t height = 1;
    std::int64_t marginX = 10;
    std::int64_t doubleMarginX = 20;
    std::int64_t marginY = 10;
};

std::int32_t clampToInt32(std::int64_t value);
Rect clampRect(const Rect64& rect);
Rect fitToScreen(const Rect64& rect, std::int64_t screenWidth, std::int64_t screenHeight);
Rect64 splitRow(std::int64_t panelX, std::int64_t leftPad, std::int64_t y, std::int64_t contentWidth,
                std::int64_t height, std::int64_t gap, bool rightHalf);

// The two-answer layout at the INI places; empty when the question does
// not fit it.
std::optional<ChooseMenuLayout> fixedLayout(const ChooseMenuLayoutInput& input, const ScreenFrame& screen,
                                            const std::vector<ChooseMenuOption>& options);
ChooseMenuLayout measuredLayout(const ChooseMenuLayoutInput& input, const ScreenFrame& screen,
                                const std::vector<ChooseMenuOption>& options);

}  // namespace ChooseLayoutGeometry
