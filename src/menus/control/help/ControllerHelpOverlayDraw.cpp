/*
 * Paints the help page back to front on each draw: background, panel, accent strip, headings, then
 * either the picture or the two text sections, and the closing hint last. Positions, sizes and
 * colours come from the layout computed beforehand. The picture is loaded by the first draw that
 * has the width for it, and the section texts keep one cache entry per line between frames.
 */
#include "menus/control/help/ControllerHelpOverlay.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr const char* kHelpTitle = "手柄操作说明";
constexpr const char* kHelpSubtitle = "游戏已暂停";
constexpr const char* kHelpFooter = "按任意键、手柄按钮或轻触屏幕关闭说明";
// Only a screen wider than this has room for the picture.
constexpr std::int32_t kHelpPictureMinWidth = 1099;

// Line positions are summed in 64 bits and clamped here, so a large line height cannot overflow
// int; a line too far down lands on the int limit.
int helpLineTop(std::int64_t top)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(top, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void fillRectArgb(Engine* engine, const Rect& rect, std::uint32_t colour)
{
    if (!engine)
        return;
    // fillRect gets red, green, blue and then alpha, while the colour has alpha on top: 0x80FF4000
    // is passed as 255, 64, 0, 128.
    engine->fillRect(rect.x, rect.y, rect.w, rect.h, static_cast<std::uint8_t>(colour >> 16),
                     static_cast<std::uint8_t>(colour >> 8), static_cast<std::uint8_t>(colour),
                     static_cast<std::uint8_t>(colour >> 24));
}

void ControllerHelpOverlay::draw()
{
    if (!engine || laidOutWidth <= 0 || laidOutHeight <= 0)
        return;
    const ControllerHelpLayout& page = helpLayout;
    fillRectArgb(engine, {0, 0, page.screenWidth, page.screenHeight}, page.backgroundColor);
    fillRectArgb(engine, page.panel, page.panelColor);
    fillRectArgb(engine, {page.panel.x, page.panel.y, page.panel.w, 2}, page.accentColor);

    titleText.draw(engine, kHelpTitle, page.contentX, page.titleY, page.titleFontSize, page.titleColor);
    subtitleText.draw(engine, kHelpSubtitle, page.contentX, page.subtitleY, std::max(page.textFontSize, 12),
                      page.mutedTextColor);
    // The width test comes first, so a screen of 1099 or less does not start the load; a failed
    // load falls through to the text sections.
    if (page.screenWidth > kHelpPictureMinWidth && loadPicture()) {
        drawPicture();
    } else {
        drawSection(kControllerHelpWorldTitle, controllerHelpWorldEntries(), page.contentX, page.bodyTop, worldTexts);
        drawSection(kControllerHelpMenuTitle, controllerHelpMenuEntries(), page.secondColumnX, page.secondColumnY,
                    menuTexts);
    }
    footerText.draw(engine, kHelpFooter, page.contentX, page.footerY, page.textFontSize, page.titleColor);
}

void ControllerHelpOverlay::drawSection(const char* title, const std::vector<ControllerHelpEntry>& entries,
                                        std::int32_t left, std::int32_t top, std::vector<CachedText>& texts)
{
    const ControllerHelpLayout& page = helpLayout;
    // Entry 0 holds the title and entry n + 1 holds line n, so the title has its place even when
    // there are no entries.
    texts.resize(entries.size() + 1);
    texts[0].draw(engine, title, left, top, page.textFontSize + 2, page.sectionColor);
    std::int64_t lineTop = top;
    for (std::size_t line = 0; line < entries.size(); ++line) {
        // Advanced before drawing because the title takes the first row: with top 100 and line
        // height 24, the lines sit at 124, 148 and so on.
        lineTop += page.lineHeight;
        texts[line + 1].draw(engine, formatControllerHelpLine(entries[line], faceLabels), left, helpLineTop(lineTop),
                             page.textFontSize, page.textColor);
    }
}

bool ControllerHelpOverlay::loadPicture()
{
    if (!pictureAttempted) {
        // Set before the load; without it a picture that fails to load would be asked for again on
        // each wide draw.
        pictureAttempted = 1;
        const auto found = layoutValues.find("image");
        const std::string path =
            (found != layoutValues.end() && !found->second.empty()) ? found->second : kControllerHelpDefaultPicture;
        picture = engine->loadImage(path);
    }
    return picture != nullptr;
}

void ControllerHelpOverlay::drawPicture()
{
    int pictureWidth = 0;
    int pictureHeight = 0;
    if (!engine->getImageSize(picture, pictureWidth, pictureHeight))
        return;
    if (const std::optional<Rect> area = fitControllerHelpPicture(helpLayout, pictureWidth, pictureHeight))
        engine->renderCopyRect(picture, nullptr, &*area);
}
