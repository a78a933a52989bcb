// The captions of the built-in layout for each game and state, and which
// layout shows.
#include "menus/dialogs/gamble/GambleMenu.h"

#include "ui/components/buttons/Button.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/components/labels/Label.h"

#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

// The opponent who sits at the table when the house does not.
constexpr const char* kTableOpponent = "柳三";

// The text layout's fields are null when init took the image layout instead. Skipping null here
// and in the helpers below lets the caption code run the same way for either layout.
void setGambleCaption(const std::shared_ptr<Label>& label, const std::string& text)
{
    if (label)
        label->setText(text);
}

void setGambleCaption(const std::shared_ptr<TextButton>& button, const std::string& text)
{
    if (button)
        button->setText(text);
}

template <typename Component>
void showGambleComponent(const std::shared_ptr<Component>& component, bool on)
{
    if (component)
        component->visible = on ? 1 : 0;
}

}  // namespace

// Captions are written even when the text layout is hidden or absent. The layout is chosen last,
// so the image layout's rules run after the captions are done. The lower-bet button is not
// rewritten by any game and keeps the text it was built with.
void GambleMenu::refreshCaptions()
{
    switch (mode) {
    case kBigSmallMode:
        refreshBigSmallCaptions();
        break;
    case kDiceDuelMode:
        refreshDiceDuelCaptions();
        break;
    case kFishingMode:
        refreshFishingCaptions();
        break;
    default:
        break;
    }
    setGambleCaption(leaveButton, finished ? "关闭" : "离开");
    refreshImageLayout();
}

void GambleMenu::refreshBigSmallCaptions()
{
    setGambleCaption(titleLabel, variant != 0 ? std::string("赌局：赌场老板") : std::string("赌局：") + kTableOpponent);

    char text[160];
    // The format must match the field widths: the principal has 32 bits, the other three 64. In
    // UTF-8 the longest possible line is 102 bytes plus the terminator, so it fits the buffer.
    std::snprintf(text, sizeof text, "本金:%" PRId32 "  玩家:%" PRId64 "  庄家:%" PRId64 "  注:%" PRId64, principal,
                  playerPool, bankerPool, bet);
    setGambleCaption(infoLabel, text);

    // Until a roll is showing, question marks stand in for the stored dice. The buffer can be
    // reused because the label was given a std::string made from it. A roll of 2, 5, 6 with the
    // bet on big reads "骰子：2  5  6  押大".
    if (rolled)
        std::snprintf(text, sizeof text, "骰子：%" PRId32 "  %" PRId32 "  %" PRId32, dice[0], dice[1], dice[2]);
    else
        std::snprintf(text, sizeof text, "骰子：?  ?  ?");
    setGambleCaption(diceLabel, std::string(text) + (betOnBig ? "  押大" : "  押小"));

    // The end is tested before the roll, since a game can finish while a roll is still showing. A
    // net of 0 is tested before the result flag, so breaking even is told as neither a win nor a
    // loss.
    if (finished) {
        if (net == 0)
            setGambleCaption(statusLabel, "赌局结束：没有输赢");
        else
            setGambleCaption(statusLabel, result ? "赌局结束：你赢了！" : "赌局结束：你输了！");
    } else if (rolled) {
        setGambleCaption(statusLabel, roundWon ? "本轮押中，可继续下注或离开" : "本轮未中，可继续下注或离开");
    } else {
        setGambleCaption(statusLabel, "选择大小并调整下注");
    }

    setGambleCaption(mainButton, finished ? "确定" : "开盅");
    // Written again each time because the dice duel puts its stake step on this same button.
    setGambleCaption(raiseBetButton, "加注");
    // The asterisk marks the chosen side; exactly one of the two captions carries it.
    setGambleCaption(betSmallButton, betOnBig ? "押小" : "押小*");
    setGambleCaption(betBigButton, betOnBig ? "押大*" : "押大");
}

void GambleMenu::refreshDiceDuelCaptions()
{
    setGambleCaption(titleLabel, opponentName.empty() ? std::string("骰子小游戏") : "骰子：" + opponentName);

    char text[160];
    if (moneyDuel)
        std::snprintf(text, sizeof text, "银两:%" PRId32 "  庄家:%" PRId32 "  注:%" PRId32, duel.silver(),
                      duel.bankerSilver(), duel.stake());
    else
        std::snprintf(text, sizeof text, "银两:%" PRId32 "  下注:%" PRId32, duel.silver(), duel.stake());
    setGambleCaption(infoLabel, text);

    std::snprintf(text, sizeof text,
                  "你:%" PRId32 " %" PRId32 " %" PRId32 "  对手:%" PRId32 " %" PRId32 " %" PRId32,
                  duel.shownFace(DiceSide::Player, 0), duel.shownFace(DiceSide::Player, 1),
                  duel.shownFace(DiceSide::Player, 2), duel.shownFace(DiceSide::Opponent, 0),
                  duel.shownFace(DiceSide::Opponent, 1), duel.shownFace(DiceSide::Opponent, 2));
    setGambleCaption(diceLabel, text);

    // The talk line shows once a round of this duel has been opened.
    setGambleCaption(statusLabel, duel.outcome() != kDiceNoOutcome ? playerTalkText : "下注后点击开始，再点击开盅");
    // Every state other than Shaking reads "开始", a finished duel included.
    setGambleCaption(mainButton, duel.state() == DiceDuel::Shaking ? "开盅" : "开始");
    // Shows what one press adds: a step of 50 reads "下注50".
    setGambleCaption(raiseBetButton, "下注" + std::to_string(duel.stakeStep()));
}

void GambleMenu::refreshFishingCaptions()
{
    setGambleCaption(titleLabel, "钓鱼");
    setGambleCaption(infoLabel, "静待浮漂，见机收竿");
    const std::string status(fishingStatusText(fishing));
    setGambleCaption(diceLabel, status.empty() ? std::string("鱼漂尚未入水") : status);
    // A catch or an escape is told here while its message lasts; the cast
    // instruction follows.
    const std::string line = fishingStatusLine();
    // A line that differs from the plain status is a message and wins. Otherwise an idle game
    // shows the cast instruction, and any other state repeats the status already shown in the dice
    // label.
    setGambleCaption(statusLabel, line != status ? line : fishing.isIdle() ? std::string("点击抛竿开始") : status);
    setGambleCaption(mainButton, finished ? "确定" : "抛竿");
}

// The profile has to belong to the current game: fishing with only the dice profile loaded still
// gets a generic layout.
bool GambleMenu::isOwnScreenShown() const
{
    return (mode == kDiceDuelMode && diceProfileLoaded) || (mode == kFishingMode && fishProfileLoaded);
}

void GambleMenu::refreshImageLayout()
{
    // Only the screen of the current game keeps its buttons.
    if (mode != kFishingMode || !fishProfileLoaded)
        for (const auto& button : fishingButtons())
            showGambleComponent(button, false);
    if (mode != kDiceDuelMode || !diceProfileLoaded)
        for (const auto& button : diceButtons())
            showGambleComponent(button, false);

    // Order of preference: the game's own screen, then the image layout, then the text layout. The
    // last branch need not hide the image layout, which is empty when its flag is false.
    if (isOwnScreenShown()) {
        showTextLayout(false);
        showImageLayout(false);
        // Only the duel and fishing can have their own screen, so the else branch is fishing.
        if (mode == kDiceDuelMode)
            layoutDiceDuel();
        else
            layoutFishing();
        return;
    }
    if (littleGameLayoutLoaded) {
        showTextLayout(false);
        showImageLayout(true);
        applyImageLayoutRules();
        return;
    }
    showTextLayout(true);
}

void GambleMenu::showTextLayout(bool on)
{
    // Includes `on`, so that hiding the layout hides the betting buttons in every mode.
    const bool betting = on && mode == kBigSmallMode;
    for (const auto& label : {titleLabel, infoLabel, diceLabel, statusLabel})
        showGambleComponent(label, on);
    showGambleComponent(mainButton, on);
    showGambleComponent(leaveButton, on);
    showGambleComponent(lowerBetButton, betting);
    showGambleComponent(betSmallButton, betting);
    showGambleComponent(betBigButton, betting);
    // The duel raises its stake with this button too. A duel in the text layout therefore shows
    // the four labels and the main, leave and raise buttons, while fishing shows the labels with
    // main and leave only.
    showGambleComponent(raiseBetButton, betting || (on && mode == kDiceDuelMode && !diceProfileLoaded));
}
