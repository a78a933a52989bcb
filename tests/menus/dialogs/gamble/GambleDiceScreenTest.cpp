// The dice duel's own screen on the sample profile: where its hit areas
// go, the pictures read back by colour, the names, stake line, talk lines
// and button captions.
#include "GambleWorld.h"

#include "SampleGamble.h"
#include "ui/components/buttons/Button.h"

#include <gtest/gtest.h>

namespace GambleDiceScreenTest {

using EngineTest::ScriptedRandom;
using GambleMenuTest::GamblePack;
using GambleMenuTest::GambleWorld;
using GambleMenuTest::joined;

// Tests that need another layout append sections to this profile inside their own pack.
constexpr const char* kDiceProfile = SampleGen::kSampleDiceProfile;
constexpr std::uint64_t kFrameMs = 40;

// The menu world is 640 x 480: the frame is drawn unscaled at (45, 90).
constexpr int kOriginX = 45;
// The frame is 549 by 300, so centring leaves (480 - 300) / 2 = 90 above it and (640 - 549) / 2,
// cut to 45, at its left.
constexpr int kOriginY = 90;

std::uint32_t pictureColour(std::string_view field)
{
    // The field list and the sample colours run in parallel, so a field's position in the first is
    // its index in the second. An unknown name gives the position past the last field, and at()
    // throws if the colours have no such entry.
    const auto& fields = DiceDisplayProfile::kPictureFields;
    const auto at = static_cast<std::size_t>(std::find(fields.begin(), fields.end(), field) - fields.begin());
    return SampleGen::kSampleDicePictureColours.at(at);
}

std::uint32_t faceColour(std::int32_t face)
{
    // Face 4 looks up the field Face4, so the die faces share the table of the other pictures.
    return pictureColour("Face" + std::to_string(face));
}

// The screen pixel at a design point of the unscaled frame.
std::uint32_t designPixel(int designX, int designY)
{
    // The design point (278, 188), for example, is read at (323, 278) on the screen. The sum holds
    // only while the frame is drawn unscaled.
    return GambleWorld::pixel(kOriginX + designX, kOriginY + designY);
}

// Settled in the throw itself (the player's third die is 1): the player loses.
const std::vector<int> kLosingThrow = {2, 4, 3, 4, 1, 4};

void playLosingRound(GambleMenu& menu, ScriptedRandom& random)
{
    // The two zeros serve the raise's taunts; the dice are scripted after the cup is closed. On
    // return the duel is back in Betting with the lost hand still known, which the picture test
    // relies on.
    random.script({0, 0});
    menu.raiseDuelStake();
    menu.doMainAction();
    random.script(kLosingThrow);
    menu.doMainAction();
}

Rect areaOf(const std::shared_ptr<Button>& button)
{
    // A missing button gives an empty area, so a comparison fails with readable numbers instead of
    // dereferencing null.
    return button ? Rect{button->x, button->y, button->w, button->h} : Rect{};
}

TEST(GambleDiceScreen, TheHitAreasFollowTheDuelsState)
{
    GamblePack pack;
    GambleWorld table(pack);
    table.player().Money = 500;
    GambleMenu& menu = table.menu();
    ScriptedRandom random({0, 0});
    menu.startDiceDuel("老孙");
    // Without the loaded profile the areas below would not be those of this screen, so there is no
    // point in going on.
    ASSERT_TRUE(menu.diceProfileLoaded);
    menu.layoutDiceDuel();
    EXPECT_EQ(areaOf(menu.diceStartButton), (Rect{kOriginX + 443, kOriginY + 263, 82, 28}));
    EXPECT_EQ(areaOf(menu.diceCloseButton), (Rect{kOriginX + 521, kOriginY + 4, 24, 24}));

    // The four flags follow the order of the screen test's expectations: start, bet, open, close.
    struct Shown {
        bool start, bet, open, close;
    };
    const auto shown = [&menu] {
        return Shown{static_cast<bool>(menu.diceStartButton->visible), static_cast<bool>(menu.diceBetButton->visible),
                     static_cast<bool>(menu.diceOpenButton->visible), static_cast<bool>(menu.diceCloseButton->visible)};
    };
    const auto expectShown = [&shown](Shown want, const char* when) {
        const Shown is = shown();
        EXPECT_EQ(is.start, want.start) << when;
        EXPECT_EQ(is.bet, want.bet) << when;
        EXPECT_EQ(is.open, want.open) << when;
        EXPECT_EQ(is.close, want.close) << when;
    };
    // Start and Bet belong to Betting, Open to Shaking, and Close stays in all three states. The
    // layout is run again after each change of state, because that is what brings the flags up to
    // date.
    expectShown({true, true, false, true}, "betting");
    menu.raiseDuelStake();
    menu.doMainAction();
    menu.layoutDiceDuel();
    expectShown({false, false, true, true}, "shaking");
    // The third die is 5 instead of the 1 in kLosingThrow. With a 1 the duel would already be back
    // in Betting and the opening state could not be checked.
    random.script({2, 4, 3, 4, 5, 4});
    menu.doMainAction();
    menu.layoutDiceDuel();
    expectShown({false, false, false, true}, "opening");
}

TEST(GambleDiceScreen, AMoneyDuelsHitAreasAreFingerSizedInsideTheFrame)
{
    GamblePack pack;
    // The profile puts Close outside the frame, and too small.
    pack.write(kDiceProfile, pack.read(kDiceProfile) + "\r\n[Close]\r\nLeft=600\r\nTop=-50\r\nWidth=10\r\nHeight=8\r\n");
    GambleWorld table(pack);
    table.player().Money = 500;
    GambleMenu& menu = table.menu();
    ScriptedRandom random({0, 0});
    // The minimum size is checked on a money duel; the free duel above keeps the profile's smaller
    // areas, such as 24 by 24 for Close.
    menu.startMoneyDiceDuel(300, 0, "老孙");
    ASSERT_TRUE(menu.diceProfileLoaded);
    menu.layoutDiceDuel();
    // Open is hidden while betting but is laid out all the same, so its area is checked with the
    // rest.
    for (const auto& button : {menu.diceStartButton, menu.diceBetButton, menu.diceOpenButton, menu.diceCloseButton}) {
        const Rect area = areaOf(button);
        SCOPED_TRACE(button->name);
        EXPECT_GE(area.w, 44);
        EXPECT_GE(area.h, 44);
        EXPECT_GE(area.x, kOriginX);
        EXPECT_GE(area.y, kOriginY);
        EXPECT_LE(area.x + area.w, kOriginX + 549);
        EXPECT_LE(area.y + area.h, kOriginY + 300);
    }
    // Close is grown from 10 by 8 to 44 by 44 and pulled into the frame's top right corner: x is
    // 45 + 549 - 44 = 550 and y is 90.
    EXPECT_EQ(areaOf(menu.diceCloseButton), (Rect{kOriginX + 549 - 44, kOriginY, 44, 44}));
    // The duel was started without a show call, so the test ends it itself.
    menu.finishIfRunning();
}

TEST(GambleDiceScreen, ClicksOnTheHitAreasRaiseStartOpenAndLeave)
{
    GamblePack pack;
    GambleWorld table(pack);
    table.player().Money = 500;
    ScriptedRandom random({0});
    std::int32_t stakeAfterBet = -1;
    DiceDuel::State afterStart = DiceDuel::Betting;
    DiceDuel::State afterOpen = DiceDuel::Betting;
    // Each reading is taken in a frame after its click, so that the click has been handled by
    // then.
    const auto outcome = table.play([](GambleMenu& menu) { menu.showDiceGame("老孙"); },
                                    joined({{{}},
                                            table.click("Bet"),
                                            {{.check = [&] { stakeAfterBet = table.menu().duel.stake(); }}},
                                            table.click("Start"),
                                            {{.check = [&] { afterStart = table.menu().duel.state(); }}},
                                            table.click("Open"),
                                            {{.check = [&] { afterOpen = table.menu().duel.state(); }}},
                                            table.clicks("Close", 1), {{}}}),
                                    kFrameMs);
    EXPECT_EQ(stakeAfterBet, 50);
    EXPECT_EQ(afterStart, DiceDuel::Shaking);
    // The dice are not scripted here, so the throw may settle at once or still be opening. Either
    // way the cup is no longer closed, and that is all this can claim.
    EXPECT_NE(afterOpen, DiceDuel::Shaking);
    EXPECT_FALSE(outcome.endedOpen) << "Close leaves";
    EXPECT_TRUE(table.menu().finished);
}

TEST(GambleDiceScreen, TheDiceAndTheCentreShowTheRound)
{
    GamblePack pack;
    GambleWorld table(pack);
    table.player().Money = 500;
    GambleMenu& menu = table.menu();
    ScriptedRandom random({0, 0});
    menu.startDiceDuel("老孙");
    ASSERT_TRUE(menu.diceProfileLoaded);

    // Drawing directly, without the menu loop, puts the pictures on the screen so that their
    // pixels can be read back at once.
    menu.drawDiceDuel();
    EXPECT_TRUE(GambleWorld::near(designPixel(5, 290), pictureColour("Frame"), 2));
    EXPECT_TRUE(GambleWorld::near(designPixel(278, 188), pictureColour("Versus"), 2)) << "before any hand";

    playLosingRound(menu, random);
    // The state is Betting again, as it was before the first hand, so the picture in the centre
    // has to come from the outcome and not from the state.
    ASSERT_EQ(menu.duel.outcome(), kDicePlayerLoses);
    ASSERT_EQ(menu.duel.state(), DiceDuel::Betting);
    menu.drawDiceDuel();
    EXPECT_TRUE(GambleWorld::near(designPixel(278, 188), pictureColour("ResultLose"), 2)) << "after a lost hand";
    // Player 2, 3, 1; opponent 4, 4, 4: the dice fields' centres.
    const int playerCentres[] = {35 + 18, 81 + 18, 127 + 18};
    const int npcCentres[] = {388 + 18, 434 + 18, 480 + 18};
    const std::int32_t playerFaces[] = {2, 3, 1};
    for (int die = 0; die < 3; ++die) {
        EXPECT_TRUE(GambleWorld::near(designPixel(playerCentres[die], 185), faceColour(playerFaces[die]), 2)) << die;
        EXPECT_TRUE(GambleWorld::near(designPixel(npcCentres[die], 187), faceColour(4), 2)) << die;
    }

    // The cup closed: the centre goes back to Versus, the dice spin.
    random.script({0, 0});
    menu.raiseDuelStake();
    menu.doMainAction();
    ASSERT_EQ(menu.duel.state(), DiceDuel::Shaking);
    menu.drawDiceDuel();
    EXPECT_TRUE(GambleWorld::near(designPixel(278, 188), pictureColour("Versus"), 2)) << "while the cup is closed";
    // The spinning faces are not the thrown ones, so the expected colour comes from shownFace. No
    // time passes between drawing and asking, so both see the same face.
    for (int die = 0; die < 3; ++die) {
        EXPECT_TRUE(GambleWorld::near(designPixel(playerCentres[die], 185),
                                      faceColour(menu.duel.shownFace(DiceSide::Player, die)), 2))
            << die;
        EXPECT_TRUE(GambleWorld::near(designPixel(npcCentres[die], 187),
                                      faceColour(menu.duel.shownFace(DiceSide::Opponent, die)), 2))
            << die;
    }
}

TEST(GambleDiceScreen, NamesAndTheStakeLine)
{
    // An empty name falls back to a general word for the player or the banker. The free duel's
    // line shows the bare stake, while a money duel adds both sides' silver.
    struct Row {
        const char* name;
        std::string playerName;
        std::string opponent;
        bool money;
        std::string wantPlayer;
        std::string wantOpponent;
        std::string wantStake;
    };
    const Row rows[] = {
        {"named", "李逍遥", "老孙", false, "李逍遥", "老孙", "50"},
        {"empty names", "", "", false, "玩家", "庄家", "50"},
        {"money duel", "李逍遥", "老孙", true, "李逍遥", "老孙", "银两 500  庄家 300  注 100"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GamblePack pack;
        GambleWorld table(pack);
        table.player().Money = 500;
        table.player().Name = row.playerName;
        GambleMenu& menu = table.menu();
        ScriptedRandom random({0, 0});
        if (row.money)
            menu.startMoneyDiceDuel(300, 0, row.opponent);
        else
            menu.startDiceDuel(row.opponent);
        // A single raise gives the stake in the rows: 50 in the free duel and 100 in the money
        // duel.
        menu.raiseDuelStake();
        menu.drawDiceDuel();
        // The texts are found by position: 0 is the title, 2 and 3 the names, 4 the stake line. A
        // change in that order has to be made here too.
        EXPECT_EQ(menu.diceTexts[2].text, row.wantPlayer);
        EXPECT_EQ(menu.diceTexts[3].text, row.wantOpponent);
        EXPECT_EQ(menu.diceTexts[4].text, row.wantStake);
        EXPECT_EQ(menu.diceTexts[0].text, "骰子");
        menu.finishIfRunning();
    }
}

TEST(GambleDiceScreen, TalkLinesShowOnlyWholeLinesThatFitTheBox)
{
    struct Row {
        const char* name;
        std::string extra;  // profile lines added
        std::string text;
        std::size_t lines;
    };
    std::string chinese;
    // Forty characters need four lines of 12, one more than the box can hold, so the limit is
    // really reached.
    for (int i = 0; i < 40; ++i)
        chinese += "赌";
    // Three lines start at 0, 15 and 30, and the last ends at 42, exactly the height. With a gap
    // of 10 they start 22 apart: two end at 34, and a third would end at 56.
    const Row rows[] = {
        // 153 x 42 at 12 pixels: 12 columns, lines 15 apart, three fit.
        {"long line", "", chinese, 3},
        {"short line", "", "来吧", 1},
        // A gap of 10 leaves room for two.
        {"wide gap", "\r\n[PlayerText]\r\nLineGap=10\r\n", chinese, 2},
        // A box lower than a line still shows one.
        {"low box", "\r\n[PlayerText]\r\nHeight=4\r\n", chinese, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GamblePack pack;
        // The added section names only the key that changes; the expected counts rely on the rest
        // of the text box staying as the profile has it.
        pack.write(kDiceProfile, pack.read(kDiceProfile) + row.extra);
        GambleWorld table(pack);
        GambleMenu& menu = table.menu();
        ScriptedRandom random({0, 0});
        menu.startDiceDuel("老孙");
        ASSERT_TRUE(menu.diceProfileLoaded);
        // The start has already put a taunt here, so the row's text is set after it and before the
        // drawing that breaks it into lines.
        menu.playerTalkText = row.text;
        menu.drawDiceDuel();
        EXPECT_EQ(menu.playerTalkLines.size(), row.lines);
        for (const CachedText& line : menu.playerTalkLines)
            EXPECT_FALSE(line.text.empty());
    }
}

TEST(GambleDiceScreen, ButtonsAreFilledWithARuleAndCaptioned)
{
    GamblePack pack;
    GambleWorld table(pack);
    table.player().Money = 500;
    GambleMenu& menu = table.menu();
    ScriptedRandom random({0, 0});
    menu.startDiceDuel("老孙");
    menu.drawDiceDuel();
    // The area is read after the drawing, since the test makes no layout call of its own.
    const Rect bet = areaOf(menu.diceBetButton);
    // The first point lies near the lower left corner, clear of the caption, and shows the fill.
    // The second, one pixel below the top edge, shows the rule.
    EXPECT_TRUE(GambleWorld::near(GambleWorld::pixel(bet.x + 3, bet.y + bet.h - 3), 0x44311E, 6));
    EXPECT_TRUE(GambleWorld::near(GambleWorld::pixel(bet.x + 5, bet.y + 1), 0xE0B862, 2));
    EXPECT_EQ(menu.diceTexts[5].text, "下注50");
    EXPECT_EQ(menu.diceTexts[6].text, "开始");
    EXPECT_TRUE(menu.diceTexts[7].text.empty()) << "Open is hidden while betting";

    // A frame in which nothing changed renders no text again.
    const Image before = menu.diceTexts[5].texture;
    menu.drawDiceDuel();
    EXPECT_EQ(menu.diceTexts[5].texture, before);
}

TEST(GambleDiceScreen, TheHintBarSitsBelowTheFrame)
{
    GamblePack pack;
    GambleWorld table(pack);
    GambleMenu& menu = table.menu();
    ScriptedRandom random({0, 0});
    menu.startDiceDuel("老孙");
    menu.layoutDiceDuel();
    const Rect area = menu.hintBarArea();
    // The bar is placed against the whole frame, not against a single button.
    EXPECT_EQ(area, (Rect{kOriginX, kOriginY, 549, 300}));
    const ControllerHintBarLayout bar = menu.hintBarLayout(area, 640, 480);
    // The bar starts 4 pixels below the frame, at 394, and with its height of 36 ends at 430,
    // inside the screen's 480.
    EXPECT_EQ(bar.y, kOriginY + 300 + 4);
    EXPECT_EQ(bar.height, 36);
    EXPECT_EQ(bar.fontSize, 14);
}

}  // namespace GambleDiceScreenTest
