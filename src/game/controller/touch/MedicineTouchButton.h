#pragma once

#include "ui/components/buttons/RoundButton.h"
#include "ui/components/text/CachedText.h"

#include <cstdint>
#include <string>

// A medicine button of the skills panel: a round button that shows the quick
// goods item of its slot (attached by the game controller), with the item's
// count scaled into the button's lower part and, while the goods cool down,
// a shade and the seconds left over the item. Without an item it shows its
// caption ("药1" ...).
class MedicineTouchButton : public RoundButton {
public:
    static constexpr std::uint32_t kCaptionColour = 0xFF191411u;
    static constexpr std::uint32_t kSecondsColour = 0xFFFFFFFFu;

    MedicineTouchButton();
    ~MedicineTouchButton() override;

    void freeResource() override;
    void draw() override;
    // The cooldown over the item's picture: nothing once it has run out.
    void drawItemText(const Rect& area) override;

    // The caption's font size for the button's current size.
    int captionFontSize() const;

    std::uint64_t remainingCooldown = 0;  // ms
    std::uint64_t totalCooldown = 0;      // ms
    std::string caption;
    CachedText captionImage;
    CachedText secondsImage;

private:
    void drawCaptionText();
    void drawItemCount();
};
