/*
 * Draws the credits at the foot of the main page, lays out and opens the external links, and draws
 * the cheat help page. Positions come from layout_ and the window size, so a change of either has
 * to be followed by another placement of the buttons, while the drawing methods work out their
 * rectangles afresh on each call. The help page and its close button are derived from one
 * rectangle, and the help text ends above wherever that button was last placed.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "platform/log/Log.h"
#include "resourceselect/packlist/ResourcePackList.h"
#include "resourceselect/scene/ExternalLinks.h"
#include "resourceselect/scene/ScenePlacement.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_misc.h>

#include <algorithm>

// The informational parts of the main page: the credits footer, the row of
// external links and the cheat help page.

void ResourceSelectScene::drawCreditsFooter()
{
    const ResourceSelectLayout& l = layout_;
    const int centre = l.panelCentreX();
    if (l.compactLayout) {
        // The footer shares the hint bar's place, in three small lines.
        const ControllerHintBarLayout hint = hintBarLayout();
        drawFittedTextCentered(kCreditsAuthorLine, centre, hint.y, 11, 0xFFD8C59Au, hint.width, 10);
        drawFittedTextCentered(creditsThanksLine(true), centre, hint.y + 10, 11, 0xFFB9AA87u, hint.width, 10);
        drawFittedTextCentered(creditsCommunityLine(), centre, hint.y + 20, 11, 0xFFB9AA87u, hint.width, 10);
        return;
    }
    // Offsets count up from the panel's lower edge. The link buttons start 48 pixels above it in
    // this layout, so the last credits line, at 91, begins 43 pixels above them.
    const int bottom = l.panelBottom();
    drawFittedTextCentered(kCreditsAuthorLine, centre, bottom - 136, 20, 0xFFD8C59Au, l.innerWidth, 16);
    drawFittedTextCentered(creditsThanksLine(false), centre, bottom - 111, 16, 0xFFB9AA87u, l.innerWidth, 14);
    drawFittedTextCentered(creditsCommunityLine(), centre, bottom - 91, 16, 0xFFB9AA87u, l.innerWidth, 14);
}

// The four link buttons fill the inner width exactly, the leftmost ones
// taking the pixels left over.
void ResourceSelectScene::placeExternalLinks()
{
    const ResourceSelectLayout& l = layout_;
    const bool wide = l.panelRect.w > 459;
    const int gap = l.panelRect.w >= 460 ? 9 : 5;
    const int room = l.innerWidth - 3 * gap;
    const int top = l.panelBottom() - (l.compactLayout ? 39 : 48);
    const bool shown = packList_ && packList_->visible;
    const ExternalLinkTable& links = externalLinks();
    for (std::size_t i = 0; i < externalLinkButtons_.size(); ++i) {
        FlatTextButton& button = *externalLinkButtons_[i];
        const int index = static_cast<int>(i);
        Rect rect{l.innerX + index * (gap + 1), top, 1, 36};
        // With an inner width of 449 and a gap of 5, room is 434, base 108 and rest 2: the widths
        // are 109, 109, 108 and 108, and the last button starts at 341 and ends at 449. With 4
        // pixels of room or fewer the one-pixel rectangles above stay, so no width falls to zero
        // or below.
        if (room > 4) {
            const int base = room / 4;
            const int rest = room % 4;
            rect.w = index < rest ? base + 1 : base;
            rect.x = l.innerX + index * base + std::min(index, rest) + index * gap;
        }
        placeElement(button, rect);
        if (i < links.size()) {
            const std::string& caption = wide ? links[i].longCaption : links[i].shortCaption;
            button.setFontSize(wide ? 18 : 14);
            if (button.caption.text != caption)
                button.setText(caption);
        }
        setElementShown(button, shown);
    }
}

void ResourceSelectScene::openExternalLink(int index)
{
    if (index < 0 || index >= kExternalLinkCount)
        return;
    const ExternalLink& link = externalLinks()[static_cast<std::size_t>(index)];
    // Only a web page may be opened: the system would hand any other scheme
    // to whatever program claims it.
    if (link.address.compare(0, 8, "https://") != 0) {
        logMessage("ResourceSelectScene: rejected non-HTTPS external link\n");
        return;
    }
    if (!SDL_OpenURL(link.address.c_str()))
        logMessage("ResourceSelectScene: failed to open %s: %s\n", link.longCaption.c_str(), SDL_GetError());
}

// Keeps 12 pixels free on both sides until the caps of 620 and 360 are reached: a window 640 wide
// gives a page 616 wide at x 12, one 1280 wide gives 620 at x 330. The lower bound of 1 keeps the
// rectangle from vanishing in a tiny window.
Rect ResourceSelectScene::cheatHelpPageRect() const
{
    const int area = dialogAreaHeight();
    const int width = std::clamp(w - 24, 1, 620);
    const int height = std::clamp(area - 24, 1, 360);
    return Rect{(w - width) / 2, (area - height) / 2, width, height};
}

// The button ends 12 pixels above the page's lower edge: on a page 360 high it is 40 high and
// starts 308 below the page's top.
void ResourceSelectScene::placeCheatHelpClose()
{
    if (!cheatHelpCloseButton_)
        return;
    const Rect page = cheatHelpPageRect();
    const int width = std::clamp(page.w - 32, 1, 180);
    const int height = std::clamp(page.h - 16, 1, 40);
    placeElement(*cheatHelpCloseButton_,
                 Rect{page.x + (page.w - width) / 2, page.y + page.h - height - 12, width, height});
}

void ResourceSelectScene::drawCheatHelpPage()
{
    const Rect page = cheatHelpPageRect();
    // Painted from back to front: the window-wide shade, the frame three pixels larger than the
    // page, then the page itself. In another order the frame or the shade would cover the page.
    fillColorRect(engine, Rect{0, 0, w, h}, ByteColor{0, 0, 0, 196});
    fillColorRect(engine, Rect{page.x - 3, page.y - 3, page.w + 6, page.h + 6}, ByteColor{216, 184, 112, 220});
    fillColorRect(engine, page, ByteColor{24, 18, 14, 250});
    const int inner = std::max(page.w - 32, 1);
    drawFittedTextCentered("作弊说明", page.x + page.w / 2, page.y + 16, 26, 0xFFFFE7B0u, inner, 18);
    fillColorRect(engine, Rect{page.x + 16, page.y + 52, inner, 1}, ByteColor{216, 184, 112, 120});
    // The 80 taken off below is the 68 pixels above the text plus 12 kept free under it. With the
    // button 308 below the page's top the text gets 228 pixels and ends at 296; without a button
    // it ends 12 pixels above the page's edge.
    const int closeY = cheatHelpCloseButton_ ? cheatHelpCloseButton_->y : page.y + page.h;
    const Rect text{page.x + 24, page.y + 68, std::max(page.w - 48, 1), std::max(closeY - page.y - 80, 1)};
    drawTextBlock(cheatHelpText(), text, page.h < 320 ? 14 : 16, 0xFFFFFFFFu);
}
