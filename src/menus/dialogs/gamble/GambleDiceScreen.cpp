// The dice duel's own screen: one picture frame designed at 549 x 300,
// fitted to the logical screen, with the four hit areas placed over it.
#include "menus/dialogs/gamble/GambleMenu.h"

#include "engine/Engine.h"
#include "player/core/Player.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/text/TextCharacters.h"
#include "ui/components/text/TextWrap.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

namespace {

// In a money duel the hit areas are at least this big, for fingers.
constexpr std::int32_t kDiceTouchSide = 44;

// Which entry of diceTexts holds which text.
enum DiceTextSlot : std::size_t {
    // These values index diceTexts directly, so a new slot also needs room in that container.
    kDiceTitleText,
    kDiceCloseText,
    kDicePlayerNameText,
    kDiceNpcNameText,
    kDiceStakeText,
    kDiceBetCaption,
    kDiceStartCaption,
    kDiceOpenCaption,
};

// A button on the screen: a dark brown fill under a golden top rule.
constexpr std::uint8_t kDiceButtonRed = 68;
constexpr std::uint8_t kDiceButtonGreen = 49;
constexpr std::uint8_t kDiceButtonBlue = 30;
constexpr std::uint8_t kDiceButtonAlpha = 235;
constexpr std::uint8_t kDiceRuleRed = 224;
constexpr std::uint8_t kDiceRuleGreen = 184;
constexpr std::uint8_t kDiceRuleBlue = 98;
constexpr std::uint32_t kDiceCaptionColour = 0xFFFFFFFFu;

void showDiceArea(const std::shared_ptr<Button>& button, bool on)
{
    if (button)
        button->visible = on ? 1 : 0;
}

void placeDiceArea(const std::shared_ptr<Button>& button, const Rect& rect)
{
    if (!button)
        return;
    button->x = rect.x;
    button->y = rect.y;
    button->w = rect.w;
    button->h = rect.h;
}

// At least the touch size, at most the frame, and inside the frame.
Rect keepDiceAreaInFrame(Rect rect, const GambleScreenFit& fit)
{
    // The size is settled before the place. Capping it at the frame keeps maxX and maxY from
    // falling below the origin, which std::clamp needs. With a frame 549 wide at origin 0, an area
    // at x 530 and 20 wide becomes 44 wide, maxX is 505, and it moves left to 505.
    rect.w = std::min(std::max(rect.w, kDiceTouchSide), fit.width);
    rect.h = std::min(std::max(rect.h, kDiceTouchSide), fit.height);
    const std::int64_t maxX = std::int64_t{fit.originX} + fit.width - rect.w;
    const std::int64_t maxY = std::int64_t{fit.originY} + fit.height - rect.h;
    rect.x = static_cast<int>(std::clamp<std::int64_t>(rect.x, fit.originX, maxX));
    rect.y = static_cast<int>(std::clamp<std::int64_t>(rect.y, fit.originY, maxY));
    return rect;
}

// Falls back to a fixed name when there is no world, no player or no name, so the nameplate is not
// left blank.
std::string diceSideName()
{
    LiveWorld* game = LiveWorld::current();
    const Player* player = game ? game->player().get() : nullptr;
    if (!player || player->Name.empty())
        return "玩家";
    return player->Name;
}

}  // namespace

// Refreshes the fit and scale that the drawing methods read, then places the four hit areas and
// shows those the duel state allows. When the fit fails it returns early and the buttons keep
// their last place and visibility.
void GambleMenu::layoutDiceDuel()
{
    if (!fitDesignToScreen(diceProfileLoaded, DiceDisplayProfile::kDesignWidth, DiceDisplayProfile::kDesignHeight,
                           diceFit, diceScale))
        return;

    const std::pair<const char*, const std::shared_ptr<Button>*> areas[] = {
        {"Start", &diceStartButton}, {"Bet", &diceBetButton}, {"Open", &diceOpenButton}, {"Close", &diceCloseButton}};
    for (const auto& [field, button] : areas) {
        // Only the hit areas pass moneyDuel to fieldRect; the drawing code passes false. A
        // button's drawn box still follows its hit area, because drawDiceDuel reads the rectangle
        // back from the button.
        Rect rect = mapDiceRect(diceProfile.fieldRect(field, moneyDuel));
        if (moneyDuel)
            rect = keepDiceAreaInFrame(rect, diceFit);
        placeDiceArea(*button, rect);
    }
    // Stake and start are offered between rounds, opening only while the cup is shaken, and
    // closing at all times.
    const bool betting = duel.state() == DiceDuel::Betting;
    showDiceArea(diceStartButton, betting);
    showDiceArea(diceBetButton, betting);
    showDiceArea(diceOpenButton, duel.state() == DiceDuel::Shaking);
    showDiceArea(diceCloseButton, true);
}

Rect GambleMenu::mapDiceRect(const Rect& design) const
{
    return diceFit.map(design);
}

void GambleMenu::drawDiceImage(const Image& picture, const Rect& design)
{
    int imageWidth = 0;
    int imageHeight = 0;
    // The size is asked for only to learn whether the picture can be drawn; the width and height
    // themselves are not used, since the picture is stretched to the design rectangle.
    if (!picture || !engine || !engine->getImageSize(picture, imageWidth, imageHeight))
        return;
    const Rect target = mapDiceRect(design);
    engine->renderCopyRect(picture, nullptr, &target);
}

// Draws as many wrapped lines as fit the field's box and drops the rest. One CachedText is kept
// per drawn line, so the caller must hand in the same vector for the same field each frame for the
// cache to be of use.
void GambleMenu::drawDiceTextField(const std::string& text, std::string_view field, std::vector<CachedText>& lines)
{
    const Rect box = mapDiceRect(diceProfile.fieldRect(field, false));
    const std::int32_t fontSize = diceProfile.fieldFontSize(field, diceScale);
    // The column count takes each character to be as wide as the font size: a box 100 wide at size
    // 12 gives 8 columns. Both inner limits of 1 guard against a zero divisor and a zero column
    // count.
    const std::vector<std::string> wrapped = wrapTextColumns(text, std::max(1, box.w / std::max(1, fontSize)));
    const double scaledGap = std::trunc(static_cast<double>(diceScale) * diceProfile.fieldInt(field, "LineGap", 3));
    const std::int64_t gap = std::max<std::int64_t>(1, roundToInt32(scaledGap));
    const std::int64_t lineHeight = std::int64_t{fontSize} + gap;
    // The last line needs no gap below it, so one gap is added to the height before dividing. With
    // size 12, gap 3 and a box 42 high, (42 + 3) / 15 gives 3 lines; at 41 high it gives 2. At
    // least one line is allowed even in a box too low for it.
    const std::int64_t fitting = std::max<std::int64_t>(1, (std::int64_t{box.h} + gap) / lineHeight);
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(wrapped.size()), fitting));
    // Shrinking drops the cached lines of a longer earlier text; an empty wrap result leaves none
    // to draw.
    lines.resize(count);
    const std::uint32_t colour = diceProfile.fieldColor(field);
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t top = std::int64_t{box.y} + static_cast<std::int64_t>(i) * lineHeight;
        lines[i].draw(engine, wrapped[i], box.x, static_cast<int>(std::min<std::int64_t>(top, INT32_MAX)), fontSize,
                      colour);
    }
}

// Paints the whole screen from back to front, so the order of the calls decides what covers what.
// It only reads the duel's state; rounds move on in updateDiceDuel.
void GambleMenu::drawDiceDuel()
{
    // Must come first: everything below maps through diceFit and diceScale, and the button loop at
    // the end relies on the visibility set here.
    layoutDiceDuel();
    if (!diceProfileLoaded || !engine)
        return;
    // Finds a picture by the position of its name in kPictureFields, so dicePictures must be
    // filled in that same order. The modulo keeps the index in range when the name is not in the
    // list.
    const auto picture = [this](std::string_view field) -> const Image& {
        const auto& fields = DiceDisplayProfile::kPictureFields;
        const auto found = std::find(fields.begin(), fields.end(), field);
        return dicePictures[static_cast<std::size_t>(found - fields.begin()) % dicePictures.size()];
    };
    // The picture and its place are named apart because one picture can serve several places, as
    // the nameplate and the die faces do.
    const auto drawField = [this, &picture](std::string_view pictureField, std::string_view placeField) {
        drawDiceImage(picture(pictureField), diceProfile.fieldRect(placeField, false));
    };

    for (const std::string_view field : {"Frame", "PlayerTalk", "NpcTalk"})
        drawField(field, field);
    drawField("Nameplate", "PlayerTray");
    drawField("Nameplate", "NpcTray");
    for (const std::string_view field : {"PlayerPortrait", "NpcPortrait", "Silver"})
        drawField(field, field);

    static constexpr std::string_view kFaces[] = {"Face1", "Face2", "Face3", "Face4", "Face5", "Face6"};
    // Face numbers run from 1 to 6 but the array from 0. The clamp turns a face of 0, or any other
    // value out of range, into a valid entry.
    const auto faceOf = [](std::int32_t face) { return kFaces[static_cast<std::size_t>(std::clamp(face, 1, 6) - 1)]; };
    for (std::int32_t die = 0; die < 3; ++die) {
        const std::string number = std::to_string(die + 1);
        drawField(faceOf(duel.shownFace(DiceSide::Player, die)), "PlayerDice" + number);
        drawField(faceOf(duel.shownFace(DiceSide::Opponent, die)), "NpcDice" + number);
    }

    // The result is shown only once the duel is back in the betting state with an outcome; during
    // a throw, and before the first round is settled, the centre keeps the versus picture.
    std::string_view centre = "Versus";
    if (duel.state() == DiceDuel::Betting && duel.outcome() != kDiceNoOutcome)
        centre = duel.outcome() == kDicePlayerWins ? "ResultWin"
                 : duel.outcome() == kDicePlayerLoses ? "ResultLose"
                                                      : "ResultTie";
    drawField(centre, centre);

    const auto textAt = [this](DiceTextSlot slot, std::string_view field, std::string_view text, int atX, int atY) {
        diceTexts[slot].draw(engine, text, atX, atY, diceProfile.fieldFontSize(field, diceScale),
                             diceProfile.fieldColor(field));
    };
    const auto fieldPoint = [this](std::string_view field) { return mapDiceRect(diceProfile.fieldRect(field, false)); };

    const Rect title = fieldPoint("Title");
    const std::int32_t titleSize = diceProfile.fieldFontSize("Title", diceScale);
    // The title has two characters, each taken as titleSize wide, so half its width is one
    // titleSize. With a fit 549 wide and size 18, the text starts 274 - 18 = 256 to the right of
    // title.x.
    const std::int64_t titleX = std::int64_t{title.x} + diceFit.width / 2 - titleSize;
    const std::int64_t titleY =
        std::int64_t{title.y} + std::max<std::int64_t>(1, roundToInt32(std::trunc(3.0 * diceScale)));
    textAt(kDiceTitleText, "Title", "骰子", static_cast<int>(std::clamp<std::int64_t>(titleX, INT32_MIN, INT32_MAX)),
           static_cast<int>(std::clamp<std::int64_t>(titleY, INT32_MIN, INT32_MAX)));
    const Rect close = fieldPoint("CloseSymbol");
    textAt(kDiceCloseText, "CloseSymbol", "×", close.x, close.y);

    const Rect playerName = fieldPoint("PlayerName");
    textAt(kDicePlayerNameText, "PlayerName", diceSideName(), playerName.x, playerName.y);
    const Rect npcName = fieldPoint("NpcName");
    textAt(kDiceNpcNameText, "NpcName", opponentName.empty() ? std::string("庄家") : opponentName, npcName.x,
           npcName.y);

    drawDiceTextField(playerTalkText, "PlayerText", playerTalkLines);
    drawDiceTextField(npcTalkText, "NpcText", npcTalkLines);

    // Outside a money duel, or without a player, the line is the bare stake; otherwise the
    // player's money and the banker's silver go in front of it.
    std::string stakeLine = std::to_string(duel.stake());
    LiveWorld* game = LiveWorld::current();
    if (const Player* player = game ? game->player().get() : nullptr; moneyDuel && player)
        stakeLine = "银两 " + std::to_string(player->Money) + "  庄家 " + std::to_string(duel.bankerSilver()) +
                    "  注 " + stakeLine;
    const Rect stake = fieldPoint("Stake");
    textAt(kDiceStakeText, "Stake", stakeLine, stake.x, stake.y);

    const std::int32_t captionSize = std::max(10, roundToInt32(12.0 * diceScale));
    const std::tuple<const std::shared_ptr<Button>*, DiceTextSlot, std::string> buttons[] = {
        {&diceBetButton, kDiceBetCaption, "下注" + std::to_string(duel.stakeStep())},
        {&diceStartButton, kDiceStartCaption, "开始"},
        {&diceOpenButton, kDiceOpenCaption, "开盅"},
    };
    // Hidden buttons get neither box nor caption, so what is drawn matches what can be pressed.
    // The close area is not in this list, since its symbol is drawn above.
    for (const auto& [button, slot, caption] : buttons) {
        const Button* area = button->get();
        if (!area || !area->visible)
            continue;
        engine->fillRect(area->x, area->y, area->w, area->h, kDiceButtonRed, kDiceButtonGreen, kDiceButtonBlue,
                         kDiceButtonAlpha);
        engine->fillRect(area->x + 1, area->y + 1, area->w - 2, 1, kDiceRuleRed, kDiceRuleGreen, kDiceRuleBlue, 255);
        // dx is the width left beside the caption, again counting each character as captionSize
        // wide. A 44 wide button with two characters at size 12 leaves 20, so the text starts 10
        // in. Below 6, or when the caption is wider than the button, it starts 2 in and may run
        // over the right edge.
        const std::int64_t dx = std::int64_t{area->w} - std::int64_t{captionSize} * countUtf8Characters(caption);
        const std::int64_t dy = std::int64_t{area->h} - captionSize;
        const std::int64_t atX = std::int64_t{area->x} + (dx < 6 ? 2 : dx / 2);
        const std::int64_t atY = std::int64_t{area->y} + (dy < 6 ? 2 : dy / 2);
        diceTexts[slot].draw(engine, caption, static_cast<int>(std::min<std::int64_t>(atX, INT32_MAX)),
                             static_cast<int>(std::min<std::int64_t>(atY, INT32_MAX)), captionSize,
                             kDiceCaptionColour);
    }
}
