// The team page's drawing over its video: the window, the visible lines,
// the scroll hint when the lines do not all fit, and the close button,
// fading in over the first second.
#include "menus/system/title/TitleTeam.h"

#include "engine/Engine.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kFadeMs = 1000;

void fillTeamRect(Engine& engine, const Rect& area, std::uint32_t colour)
{
    engine.fillRect(area.x, area.y, area.w, area.h, static_cast<std::uint8_t>(colour >> 16),
                    static_cast<std::uint8_t>(colour >> 8), static_cast<std::uint8_t>(colour),
                    static_cast<std::uint8_t>(colour >> 24));
}

// c = floor(ms x top / 1000), then c x c / 255: a fade that starts at once
// and grows smoothly over the first second.
std::uint8_t fadeAlpha(std::uint64_t ms, std::uint64_t top, std::uint8_t settled)
{
    if (ms >= kFadeMs)
        return settled;
    const std::uint64_t c = ms * top / kFadeMs;
    return static_cast<std::uint8_t>(c * c / 255);
}

}  // namespace

std::uint8_t TitleTeam::bodyAlphaAt(std::uint64_t ms)
{
    return fadeAlpha(ms, 208, 169);
}

std::uint8_t TitleTeam::hintAlphaAt(std::uint64_t ms)
{
    return fadeAlpha(ms, 160, 100);
}

void TitleTeam::drawOverlay()
{
    if (teamText.empty())
        return;
    computeLayout();
    fillTeamRect(*engine, windowRect, windowColour);
    const std::uint64_t ms = time();
    const std::uint8_t bodyAlpha = bodyAlphaAt(ms);
    const auto lineCount = static_cast<std::int64_t>(wrappedLines.size());
    const std::int64_t last = std::min<std::int64_t>(lineCount, std::int64_t{firstLine} + visibleLines);
    std::int64_t lineY = bodyRect.y;
    for (std::int64_t line = firstLine; line < last; ++line) {
        const auto index = static_cast<std::size_t>(line);
        lineCaches[index].drawWithAlpha(engine, wrappedLines[index], bodyRect.x, static_cast<int>(lineY), bodyFont,
                                        bodyColour, bodyAlpha);
        lineY += std::int64_t{bodyFont} + bodyLineGap;
    }
    if (visibleLines < lineCount)
        hintCache.drawWithAlpha(engine, kScrollHint, windowRect.x + hintLeft, windowRect.y + hintTop, hintFont,
                                hintColour, hintAlphaAt(ms));
    fillTeamRect(*engine, closeRect, closeBackground);
    closeCache.drawWithAlpha(engine, kCloseCaption, closeRect.x + (closeRect.w - 2 * closeFont) / 2 - 3,
                             closeRect.y + (closeRect.h - closeFont) / 2 - 1, closeFont, closeColour, bodyAlpha);
}
