#pragma once

#include "engine/core/Rect.h"
#include "engine/image/ImageHandle.h"
#include "resourceselect/packlist/ResourcePackItem.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/text/CachedText.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Label;

// One row of the pack list: a clickable card with the pack's name and a
// second line, a selection marker, a frame for hover, press and selection,
// and two small badges ("未下载" for a game that can be downloaded, "上次选择"
// for the pack chosen last time). The list places the card, keeps its index
// in the element tag and tells it whether it is selected; the card lays out
// its texts from its size every frame. Press, hover and click are Button's:
// a click sets ElementFlags::kClicked and goes to the list's onChildClick.
//
// ResourcePackCard.cpp holds the state and the drawing, ResourcePackCardLayout.cpp
// the geometry and the text layout.
class ResourcePackCard : public Button {
public:
    // Where the texts go for one card rectangle; heights are font sizes too.
    struct TextPlan {
        bool shown = false;  // false hides both labels (an empty card)
        Rect title;
        bool subtitleShown = false;
        Rect subtitle;
        std::int32_t gap = 0;
        bool downloadBadge = false;
        bool recentBadge = false;
    };

    ResourcePackCard();
    ~ResourcePackCard() override;

    void draw() override;
    // The badges, over the labels.
    void drawOverlay() override;

    void setItem(const ResourcePackItem& item);
    void setImages(Image normal, Image selected);
    void setRect(int left, int top, int width, int height);
    void setSelected(bool on) { selected = on; }
    bool isSelected() const { return selected; }
    bool isPressedBy(std::int64_t pointerId) const { return pressId == pointerId; }

    // The room left on either side of the texts.
    static int sideInset(int width);
    // The selection marker's square, when the card is big enough for one.
    static std::optional<Rect> markerRect(const Rect& card);
    // The texts and badges of a card rectangle with the item's two flags.
    static TextPlan planTexts(const Rect& card, bool installable, bool recent);

    // The steps of draw, in their order.
    // The background image, or the flat body without one; true when an image was drawn.
    bool drawBackground();
    void drawMarker();
    void drawHoverFrame();
    void drawSelectionFrame();
    // Places, sizes and colours the labels and turns the badges on or off.
    void layoutTexts(bool hovered, bool imageDrawn);
    void drawDownloadBadge();
    void drawRecentBadge();

    std::string title;
    std::string subtitle;
    bool recent = false;
    bool installable = false;
    std::shared_ptr<Label> titleLabel;
    std::shared_ptr<Label> subtitleLabel;
    Image normalImage;
    Image selectedImage;
    CachedText downloadBadgeText;
    CachedText recentBadgeText;
    bool selected = false;
    bool downloadBadgeShown = false;
    bool recentBadgeShown = false;

private:
    Rect rect() const { return Rect{x, y, w, h}; }
};
