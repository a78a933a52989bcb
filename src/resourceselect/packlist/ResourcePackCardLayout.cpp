// The pack card's geometry: the side inset, the marker square and where the
// two texts and the badges go for a card rectangle.
#include "resourceselect/packlist/ResourcePackCard.h"

#include "ui/components/labels/Label.h"

#include <algorithm>

namespace {

// Both badge thresholds leave the title at least 36 pixels: 102 - 66 for the download badge, 116 -
// 80 for the recent one.
constexpr int kMarkerRoom = 34;           // the marker with its margin, left of the texts
constexpr int kDownloadBadgeRoom = 66;    // the badge and its gap to the title
constexpr int kRecentBadgeRoom = 80;
constexpr int kBadgeMinimumHeight = 34;   // a lower card has no room for a badge above its texts
constexpr int kDownloadBadgeMinimumWidth = 102;
constexpr int kTitleRoomBesideRecentBadge = 116;

// The text colours, plain and emphasised (hovered or selected), over a card
// image (dark ink) and over the flat body (light ink).
struct CardInk {
    std::uint32_t title;
    std::uint32_t titleEmphasised;
    std::uint32_t subtitle;
    std::uint32_t subtitleEmphasised;
};
constexpr CardInk kInkOverImage{0xFF2E2116u, 0xFF21140Bu, 0xFF4C3826u, 0xFF4D2C18u};
constexpr CardInk kInkOverBody{0xFFFFFFFFu, 0xFFFFF2C8u, 0xFF919BA8u, 0xFFD0B774u};

struct TextHeights {
    int title = 0;
    int subtitle = 0;
    int gap = 0;
    bool subtitleShown = true;
};

// Shares a height between the title (three fifths) and the subtitle.
TextHeights splitHeight(int available, int gap)
{
    TextHeights heights;
    heights.gap = gap;
    if (3 * available <= 9) {
        heights.title = 1;
        heights.subtitle = available - 1;
    } else {
        heights.title = 3 * available / 5;
        heights.subtitle = available - heights.title;
    }
    heights.subtitleShown = heights.subtitle > 0;
    return heights;
}

// Title, gap and subtitle together fit in the height for every card at least one pixel high. From
// 80 up the sizes stay at 30, 20 and 8. Between 10 and 79 the gap is a tenth of the height, and
// the full sizes hold while they fit beside it: 55 still gives 30 + 5 + 20, while 54 shares out 49
// as 29 and 20. From 2 to 9 there is no gap, and a single pixel goes to the title alone.
TextHeights textHeights(int height)
{
    if (height >= 80)
        return TextHeights{30, 20, 8, true};
    if (height >= 10) {
        const int gap = height / 10;
        if (height >= gap + 50)
            return TextHeights{30, 20, gap, true};
        return splitHeight(height - gap, gap);
    }
    if (height >= 2)
        return splitHeight(height, 0);
    return TextHeights{1, 0, 0, false};
}

}  // namespace

int ResourcePackCard::sideInset(int width)
{
    if (width < 2)
        return 0;
    // The three cases meet without a jump: 685 / 14 is already 48, and widths below 350 stay at
    // 24.
    const int wanted = width > 685 ? 48 : std::max(width / 14, 24);
    // Caps the inset so that two of them leave at least one pixel: a width of 10 gives 4 on each
    // side and 2 between.
    return std::min(wanted, (width - 1) / 2);
}

std::optional<Rect> ResourcePackCard::markerRect(const Rect& card)
{
    // A height of 28 is the least that holds the 28 pixel square. The width must leave at least
    // one pixel of text: at 82 the insets take 48 and the marker 34, so there is no marker, while
    // 83 has one.
    if (card.h <= 27 || 2 * sideInset(card.w) + kMarkerRoom >= card.w)
        return std::nullopt;
    // The vertical offset centres the square: a height of 94 gives 36 - 3 = 33, with 33 pixels
    // left below it.
    return Rect{card.x + 7, card.y + ((card.h - 22) >> 1) - 3, 28, 28};
}

ResourcePackCard::TextPlan ResourcePackCard::planTexts(const Rect& card, bool installable, bool recent)
{
    TextPlan plan;
    if (card.w < 1 || card.h < 1)
        return plan;
    plan.shown = true;
    const int inset = sideInset(card.w);
    const int left = card.x + inset + (markerRect(card) ? kMarkerRoom : 0);
    const int right = card.x + card.w - inset;
    const int available = right - left;

    const TextHeights heights = textHeights(card.h);
    plan.gap = heights.gap;

    int titleWidth = available;
    const bool roomForBadges = card.h >= kBadgeMinimumHeight;
    // The download badge is settled first and its room comes off before the recent badge is
    // tested. With 150 pixels available and both flags set, the title drops to 84, which is under
    // 116, so the recent badge is left out.
    if (installable && available >= kDownloadBadgeMinimumWidth && roomForBadges) {
        plan.downloadBadge = true;
        titleWidth -= kDownloadBadgeRoom;
    }
    if (recent && roomForBadges && titleWidth >= kTitleRoomBesideRecentBadge) {
        plan.recentBadge = true;
        titleWidth -= kRecentBadgeRoom;
    }
    titleWidth = std::max(titleWidth, 1);

    const int block = heights.subtitleShown ? heights.title + heights.gap + heights.subtitle : heights.title;
    // Centres the texts as one block. At a height of 94 the block is 30 + 8 + 20 = 58, so it
    // starts 18 pixels down and the subtitle 56 down.
    const int top = card.h - block <= 1 ? card.y : card.y + (card.h - block) / 2;
    const int subtitleTop = top + heights.title + heights.gap;
    // The title sits one pixel below the block's top unless that would push it into the subtitle
    // or past the card's bottom. With no gap the first term wins and the title stays at the top.
    const int titleTop =
        std::min((heights.subtitleShown ? subtitleTop : card.y + card.h) - heights.title, top + 1);
    plan.title = Rect{left, titleTop, titleWidth, heights.title};
    plan.subtitleShown = heights.subtitleShown;
    // Badges take room from the title alone, so the subtitle keeps the whole width.
    if (heights.subtitleShown)
        plan.subtitle = Rect{left, subtitleTop, std::max(right - left, 1), heights.subtitle};
    return plan;
}

void ResourcePackCard::layoutTexts(bool hovered, bool imageDrawn)
{
    const TextPlan plan = planTexts(rect(), installable, recent);
    // The badge flags are copied before the early return, because an empty card's plan has both
    // off and this clears what an earlier frame left on.
    downloadBadgeShown = plan.downloadBadge;
    recentBadgeShown = plan.recentBadge;
    if (!plan.shown) {
        titleLabel->visible = 0;
        subtitleLabel->visible = 0;
        return;
    }
    const bool emphasised = hovered || selected;
    const CardInk& ink = imageDrawn ? kInkOverImage : kInkOverBody;
    const auto place = [](Label& label, const Rect& area, std::uint32_t colour) {
        label.visible = 1;
        label.x = area.x;
        label.y = area.y;
        label.w = area.w;
        label.h = area.h;
        label.fontSize = area.h;
        label.color = colour;
    };
    place(*titleLabel, plan.title, emphasised ? ink.titleEmphasised : ink.title);
    if (plan.subtitleShown)
        place(*subtitleLabel, plan.subtitle, emphasised ? ink.subtitleEmphasised : ink.subtitle);
    else
        subtitleLabel->visible = 0;
}
