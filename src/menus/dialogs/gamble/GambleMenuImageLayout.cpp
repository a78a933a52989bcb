// The image layout's pictures and texts: which parts show for the game and
// its state, the dice frames, the money numbers and the message line.
#include "menus/dialogs/gamble/GambleMenu.h"

#include "ui/components/buttons/Button.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/labels/Label.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace {

// A missing part is skipped, so callers can list parts without checking which ones the layout has.
void showPart(const std::shared_ptr<Element>& part, bool on)
{
    if (part)
        part->visible = on ? 1 : 0;
}

void setPartText(const std::shared_ptr<Label>& label, const std::string& text)
{
    if (label)
        label->setText(text);
}

// The longest 64-bit value takes 20 characters with its sign, so 32 leaves room for it and the
// terminator.
std::string moneyText(std::int64_t amount)
{
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64, amount);
    return text;
}

}  // namespace

// Switches the layout as a whole. The first group follows the flag alone. The bet controls also
// need an unfinished big-or-small game, while the money parts need only big-or-small, so the final
// amounts stay readable after the end. applyImageLayoutRules has the finer choice of cup, dice and
// faces.
void GambleMenu::showImageLayout(bool on)
{
    const GambleImageLayout& parts = imageLayout;
    for (const std::shared_ptr<Element>& part :
         std::initializer_list<std::shared_ptr<Element>>{parts.chipin, parts.quit, parts.openbg, parts.gambling,
                                                         parts.opening, parts.message, parts.playerFace,
                                                         parts.bossFace, parts.luFace, parts.messageLine,
                                                         parts.dice[0], parts.dice[1], parts.dice[2]})
        showPart(part, on);
    const bool table = on && mode == kBigSmallMode;
    for (const std::shared_ptr<Element>& part :
         std::initializer_list<std::shared_ptr<Element>>{parts.arrowUp, parts.arrowDown, parts.betBig, parts.betSmall})
        showPart(part, table && !finished);
    for (const std::shared_ptr<Element>& part : std::initializer_list<std::shared_ptr<Element>>{
             parts.gold, parts.playerMoney, parts.bankerMoney, parts.betMoney})
        showPart(part, table);
}

void GambleMenu::applyImageLayoutRules()
{
    const GambleImageLayout& parts = imageLayout;
    const bool table = mode == kBigSmallMode;
    // At most one of these becomes true. Fishing leaves both false, which hides the cup and the
    // dice alike.
    bool cupClosed = false;  // the cup still hides the dice
    bool cupOpen = false;    // the dice lie open
    if (table) {
        cupClosed = !rolled && !finished;
        cupOpen = rolled || finished;
    } else if (mode == kDiceDuelMode) {
        cupClosed = !finished;
        cupOpen = finished;
    }
    showPart(parts.gambling, cupClosed);
    showPart(parts.opening, cupOpen);
    showPart(parts.openbg, cupOpen);
    const std::array<std::int32_t, 3> shown = imageLayoutDice();
    for (std::size_t die = 0; die < parts.dice.size(); ++die) {
        showPart(parts.dice[die], cupOpen);
        // Faces count from 1 and frames from 0, so face 6 takes frame 5; a face of 0 is held at
        // frame 0 instead of giving -1.
        if (parts.dice[die])
            parts.dice[die]->frameIndex = std::max(shown[die] - 1, 0);
    }
    showPart(parts.playerFace, table);
    showPart(parts.gold, table);
    // Variant 0 shows luFace and another variant shows bossFace, so the two never appear together;
    // outside big-or-small both are hidden.
    showPart(parts.bossFace, table && variant != 0);
    showPart(parts.luFace, table && variant == 0);
    setPartText(parts.playerMoney, moneyText(playerPool));
    setPartText(parts.bankerMoney, moneyText(bankerPool));
    setPartText(parts.betMoney, moneyText(bet));
    setPartText(parts.messageLine, imageLayoutMessage());
}

// The duel keeps its own dice, so the player's side is read from there; in the other modes the
// menu's own dice are returned.
std::array<std::int32_t, 3> GambleMenu::imageLayoutDice() const
{
    if (mode != kDiceDuelMode)
        return dice;
    return {duel.shownFace(DiceSide::Player, 0), duel.shownFace(DiceSide::Player, 1),
            duel.shownFace(DiceSide::Player, 2)};
}

std::string GambleMenu::imageLayoutMessage() const
{
    char text[160];
    switch (mode) {
    case kBigSmallMode:
        // The end is tested before rolled, so that the total for the whole game replaces the
        // message of the last round. A net of -50 is printed as 50 lost, and a net of 0 as 0 won.
        if (finished) {
            if (net < 0)
                std::snprintf(text, sizeof text, "你输了%" PRId64 "两银子", -net);
            else
                std::snprintf(text, sizeof text, "你赢了%" PRId64 "两银子", net);
            return text;
        }
        if (rolled) {
            // Sums below 10 are named small: 3, 3, 3 makes 9 and is small, while 4, 3, 3 makes 10
            // and is big. Won or lost is not worked out here but taken from roundWon.
            const std::int32_t sum = dice[0] + dice[1] + dice[2];
            std::snprintf(text, sizeof text, "%" PRId32 "点%s，%s", sum, sum < 10 ? "小" : "大",
                          roundWon ? "你赢了" : "你输了");
            return text;
        }
        // Before the throw the text depends on the bet: below 1 it asks for a side and a bet, from
        // 1 on it asks for the throw.
        return bet < 1 ? "选择大小并调整下注" : "点击下注开盘";
    case kDiceDuelMode: {
        if (!finished)
            return "点击开始";
        const std::array<std::int32_t, 3> shown = imageLayoutDice();
        std::snprintf(text, sizeof text, "骰子:%" PRId32 " %" PRId32 " %" PRId32 "，%s", shown[0], shown[1], shown[2],
                      result ? "赢" : "输");
        return text;
    }
    case kFishingMode:
        if (!finished)
            return "点击开始";
        return result ? "收竿完成" : "这次没有收获";
    default:
        return {};
    }
}
