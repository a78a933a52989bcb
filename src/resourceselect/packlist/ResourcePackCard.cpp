// The pack card's state and drawing: background, marker, frames and badges.
#include "resourceselect/packlist/ResourcePackCard.h"

#include "engine/Engine.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/labels/Label.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

constexpr std::int32_t kTitleMinimumFont = 16;
constexpr std::int32_t kSubtitleMinimumFont = 12;

constexpr int kBadgeFontSize = 14;
constexpr std::uint32_t kDownloadBadgeTextColour = 0xFFF4FBFFu;
constexpr std::uint32_t kRecentBadgeTextColour = 0xFFFFF1D2u;

// Both card labels differ only in their smallest font. They take no hits, so the pointer acts on
// the card and not on its text.
std::shared_ptr<Label> makeCardLabel(std::int32_t minimumFont)
{
    auto label = std::make_shared<Label>();
    label->hitTestable = 0;
    label->autoShrink = true;
    label->elideOverflow = true;
    label->autoNextLine = false;
    label->horizontalAlignment = Label::kAlignCentre;
    label->verticalAlignment = Label::kAlignCentre;
    label->minimumFont = minimumFont;
    return label;
}

// A badge: a light rim, a darker inside and its text.
void drawBadge(Engine* engine, CachedText& text, const Rect& area, const ByteColor& rim, const ByteColor& inside,
               std::string_view caption, int textLeft, std::uint32_t textColour)
{
    fillColorRect(engine, area, rim);
    fillColorRect(engine, Rect{area.x + 1, area.y + 1, area.w - 2, area.h - 2}, inside);
    text.draw(engine, caption, area.x + textLeft, area.y + 2, kBadgeFontSize, textColour);
}

}  // namespace

// The labels are created once and stay children of the card; setItem only changes their text, so a
// card can be given another item.
ResourcePackCard::ResourcePackCard()
{
    name = "resourcepackcard";
    setPriority(kDefaultButtonPriority);
    clickReport = true;
    stretch = 1;
    hoverSound = 0;
    titleLabel = makeCardLabel(kTitleMinimumFont);
    subtitleLabel = makeCardLabel(kSubtitleMinimumFont);
    addChild(titleLabel);
    addChild(subtitleLabel);
}

ResourcePackCard::~ResourcePackCard() = default;

// Does not touch downloadBadgeShown or recentBadgeShown, the flags by which drawOverlay chooses
// the badges.
void ResourcePackCard::setItem(const ResourcePackItem& item)
{
    title = item.title;
    subtitle = item.subtitle;
    recent = item.recent;
    installable = item.installable;
    titleLabel->setText(title);
    subtitleLabel->setText(subtitle);
}

// The selected look may be empty; a selected card then uses the normal image.
void ResourcePackCard::setImages(Image normal, Image selectedLook)
{
    normalImage = std::move(normal);
    selectedImage = std::move(selectedLook);
}

void ResourcePackCard::setRect(int left, int top, int width, int height)
{
    x = left;
    y = top;
    w = width;
    h = height;
}

// Paints from back to front: the selection frame comes after the hover wash and so stays unclouded
// by it. The texts are laid out last, knowing whether an image or plain colour lies behind them.
void ResourcePackCard::draw()
{
    const bool imageDrawn = drawBackground();
    drawMarker();
    const bool hovered = hoverId != kNoPointer;
    if (hovered)
        drawHoverFrame();
    if (selected)
        drawSelectionFrame();
    layoutTexts(hovered, imageDrawn);
}

// Returns true when an image was drawn and false for the plain coloured card; draw hands this on
// to layoutTexts.
bool ResourcePackCard::drawBackground()
{
    const Image& image = selected && selectedImage ? selectedImage : normalImage;
    if (image) {
        const Rect destination = rect();
        engine->renderCopyRect(image, nullptr, &destination);
        // The tint marks the selection whichever image was used. Its size is held at 1 or more: a
        // card 10 wide would otherwise give -2.
        if (selected)
            fillColorRect(engine, Rect{x + 6, y + 6, std::max(w - 12, 1), std::max(h - 12, 1)},
                          ByteColor{255, 222, 142, 48});
        return true;
    }
    if (selected) {
        // The larger rectangle goes first, so that 2 pixels of it remain as a rim around the card;
        // the last one is a 5-pixel strip along the left edge.
        fillColorRect(engine, Rect{x - 2, y - 2, w + 4, h + 4}, ByteColor{229, 198, 128, 210});
        fillColorRect(engine, rect(), ByteColor{96, 50, 42, 244});
        fillColorRect(engine, Rect{x, y, 5, h}, ByteColor{232, 204, 130, 255});
    } else {
        fillColorRect(engine, Rect{x - 1, y - 1, w + 2, h + 2}, ByteColor{112, 94, 66, 120});
        fillColorRect(engine, rect(), ByteColor{40, 31, 27, 220});
    }
    return false;
}

void ResourcePackCard::drawMarker()
{
    const std::optional<Rect> marker = markerRect(rect());
    if (!marker)
        return;
    const int mx = marker->x;
    const int my = marker->y;
    // Squares of 28, 24, 18 and 10 pixels are stacked on one centre, hence the offsets 2, 5 and 9.
    // The innermost is drawn only for a selected card.
    fillColorRect(engine, Rect{mx, my, 28, 28}, ByteColor{45, 24, 13, 255});
    fillColorRect(engine, Rect{mx + 2, my + 2, 24, 24},
                  selected ? ByteColor{255, 214, 92, 255} : ByteColor{136, 112, 68, 255});
    fillColorRect(engine, Rect{mx + 5, my + 5, 18, 18}, ByteColor{72, 42, 24, 255});
    if (selected)
        fillColorRect(engine, Rect{mx + 9, my + 9, 10, 10}, ByteColor{255, 236, 150, 255});
}

void ResourcePackCard::drawHoverFrame()
{
    const bool pressed = pressId != kNoPointer;
    // Pressed outranks selected. The frame grows stronger with selection (190 to 230), but the
    // wash inside grows weaker (32 to 22), as the selected card is already coloured.
    const std::uint8_t frameAlpha = pressed ? 255 : selected ? 230 : 190;
    const ByteColor frame{244, 210, 132, frameAlpha};
    // The frame lies outside the card. The top and bottom strips cover the corners and the side
    // strips stop short of them, so the translucent colour is not blended twice there.
    fillColorRect(engine, Rect{x - 2, y - 2, w + 4, 2}, frame);
    fillColorRect(engine, Rect{x - 2, y + h, w + 4, 2}, frame);
    fillColorRect(engine, Rect{x - 2, y, 2, h}, frame);
    fillColorRect(engine, Rect{x + w, y, 2, h}, frame);
    const std::uint8_t insideAlpha = pressed ? 52 : selected ? 22 : 32;
    // The limit of 9 keeps the size positive: 9 leaves 1 pixel, 8 would leave none.
    fillColorRect(engine, Rect{x + 4, y + 4, w >= 9 ? w - 8 : 1, h >= 9 ? h - 8 : 1},
                  ByteColor{255, 226, 154, insideAlpha});
}

// Lays a dark frame of 6 pixels and then a gold one of 3 pixels, set in by 2. What shows from the
// edge inwards is 2 dark, 3 gold and 1 dark.
void ResourcePackCard::drawSelectionFrame()
{
    if (w < 1 || h < 1)
        return;
    const ByteColor outer{68, 31, 12, 255};
    // The thickness is capped by the card's size so that the strips stay within it.
    const int t = std::min(h, 6);
    const int s = std::min(w, 6);
    fillColorRect(engine, Rect{x, y, w, t}, outer);
    fillColorRect(engine, Rect{x, y + h - t, w, t}, outer);
    fillColorRect(engine, Rect{x, y, s, h}, outer);
    fillColorRect(engine, Rect{x + w - s, y, s, h}, outer);
    // A card of 4 pixels or less has no room inside the dark frame.
    if (w <= 4 || h <= 4)
        return;
    const ByteColor inner{255, 214, 92, 255};
    // The gold strips are capped by the room left inside the margins: a height of 6 leaves 2, so
    // they are 2 thick instead of 3.
    const int ti = std::min(h - 4, 3);
    const int si = std::min(w - 4, 3);
    fillColorRect(engine, Rect{x + 2, y + 2, w - 4, ti}, inner);
    fillColorRect(engine, Rect{x + 2, y + h - ti - 2, w - 4, ti}, inner);
    fillColorRect(engine, Rect{x + 2, y + 2, si, h - 4}, inner);
    fillColorRect(engine, Rect{x + w - si - 2, y + 2, si, h - 4}, inner);
}

// The badges hang on the title label's right edge, so the label must have its place before this
// runs; with the title hidden there is nothing to attach them to.
void ResourcePackCard::drawOverlay()
{
    if (!titleLabel->visible)
        return;
    if (downloadBadgeShown)
        drawDownloadBadge();
    if (recentBadgeShown)
        drawRecentBadge();
}

void ResourcePackCard::drawDownloadBadge()
{
    const int titleRight = titleLabel->x + titleLabel->w;
    drawBadge(engine, downloadBadgeText, Rect{titleRight + 6, y + 6, 60, 22}, ByteColor{116, 190, 224, 255},
              ByteColor{38, 92, 132, 245}, "未下载", 7, kDownloadBadgeTextColour);
}

void ResourcePackCard::drawRecentBadge()
{
    const int titleRight = titleLabel->x + titleLabel->w;
    // Beside the download badge when both are shown.
    const int left = titleRight + (downloadBadgeShown ? 72 : 6);
    // The offset 72 is the download badge's own offset of 6, its width of 60 and a gap of 6. With
    // the title ending at 200, that badge spans 206 to 266 and this one starts at 272; a change of
    // its width must be carried over here.
    drawBadge(engine, recentBadgeText, Rect{left, y + 6, 74, 22}, ByteColor{246, 177, 89, 255},
              ByteColor{184, 58, 38, 245}, "上次选择", 5, kRecentBadgeTextColour);
}
