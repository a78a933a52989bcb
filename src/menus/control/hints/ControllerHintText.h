#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The hint band is laid out anew every frame, so it never asks the font for
// metrics: an item's width is estimated from its UTF-8 bytes. An ASCII byte
// counts 0.58 of the font size, any other character (by its lead byte) a
// whole font size; the sum is rounded up, and is at least 1. The walk never
// reads past the end: a lead byte cut by the end counts once and ends it.
std::int32_t estimateControllerHintTextWidth(std::string_view text, std::int32_t fontSize);

// The text unchanged when its estimate fits in maxWidth; otherwise the
// longest run of whole leading characters that still fits with "…" after
// it, followed by "…"; empty when "…" alone does not fit.
std::string elideControllerHintText(std::string_view text, std::int32_t fontSize, std::int32_t maxWidth);

// "…" (U+2026), which ends every shortened item and cut row.
inline constexpr std::string_view kControllerHintEllipsis = "\xE2\x80\xA6";
