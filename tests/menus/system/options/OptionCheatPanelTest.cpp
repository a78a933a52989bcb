// The settings' cheat page on the sample pack's option menu: what it shows
// with cheat mode off and on, its switches and one-shot cheats, hiding and
// restoring the panel's other children, focus and Cancel, a rebuild while
// open, its backdrop, and a panel without a game world.
#include "OptionFixture.h"

#include "game/GameManager.h"
#include "player/core/Player.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/labels/Label.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace OptionCheatPanelTests {
namespace {

using namespace OptionTest;

// Packs as 0xRRGGBB, the channel order near and blend take apart again: rgb(35, 35, 35) is
// 0x232323. Nothing is masked, so a channel over 255 would spill into the next one.
std::uint32_t rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    return (red << 16) | (green << 8) | blue;
}

// Whether each channel of the pixel is within `slack` of the colour.
::testing::AssertionResult near(std::uint32_t pixel, std::uint32_t expected, int slack)
{
    for (int shift : {16, 8, 0}) {
        const int got = static_cast<int>((pixel >> shift) & 0xFF);
        const int want = static_cast<int>((expected >> shift) & 0xFF);
        // The first channel out of range ends the check, but the message still gives all three.
        if (std::abs(got - want) > slack)
            return ::testing::AssertionFailure() << "pixel " << ((pixel >> 16) & 0xFF) << ", " << ((pixel >> 8) & 0xFF)
                                                 << ", " << (pixel & 0xFF) << " expected near " << ((expected >> 16) & 0xFF)
                                                 << ", " << ((expected >> 8) & 0xFF) << ", " << (expected & 0xFF);
    }
    return ::testing::AssertionSuccess();
}

// A colour at `alpha` over the pixel under it, per channel.
std::uint32_t blend(std::uint32_t over, int alpha, std::uint32_t under)
{
    // Each channel is computed as an integer and rounded down: 18 at alpha 238 over 0 is 4284 /
    // 255, which gives 16. Callers therefore compare with a little slack. Alpha must lie in 0 to
    // 255; at 255 the upper colour comes back unchanged, at 0 the lower one.
    std::uint32_t result = 0;
    for (int shift : {16, 8, 0}) {
        const int top = static_cast<int>((over >> shift) & 0xFF);
        const int bottom = static_cast<int>((under >> shift) & 0xFF);
        result |= static_cast<std::uint32_t>((top * alpha + bottom * (255 - alpha)) / 255) << shift;
    }
    return result;
}

// Each test builds a list of frames ahead of time and hands it to run, which plays one entry per
// drawn frame. A check runs after its frame is drawn and just before the next entry's input, so
// state changed in a check is already there for the next click.
class OptionCheatPanelTest : public OptionFixture {
protected:
    // The buttons that grey out while cheat mode is off; the mode switch and the back button are
    // not among them. An entry is null when the panel made no such button, so test each before
    // use.
    std::vector<std::shared_ptr<FlatTextButton>> actionButtons(const Option& option) const
    {
        return {option.invincibilityButton,      option.restoreResourcesButton,   option.runWithoutThewCostButton,
                option.increaseMagicLevelButton, option.increasePlayerLevelButton, option.addMoneyButton};
    }
    static std::string resultText(const Option& option)
    {
        // A panel without the label yields a text no real result has, so a comparison fails
        // readably instead of dereferencing null.
        return option.cheatResultLabel ? option.cheatResultLabel->text : std::string("<none>");
    }
    // Needs startWorld first: after startBare there is no world to ask.
    GameManager& game() { return world->game(); }
    std::vector<std::string> noticesShown() const
    {
        // Keeps the order the notices were shown in and drops their durations.
        std::vector<std::string> texts;
        for (const auto& [text, duration] : world->systemNotice()->shown)
            texts.push_back(text);
        return texts;
    }
    static void append(std::vector<Frame>& frames, std::vector<Frame> more)
    {
        // The added list is taken by value, so its callbacks can be moved out even when the caller
        // passes a temporary from clickOn.
        for (Frame& frame : more)
            frames.push_back(std::move(frame));
    }
    void resizeScreen(int width, int height)
    {
        TestSupport::resizeLogicalScreen(engine, width, height);
    }
};

TEST_F(OptionCheatPanelTest, WithCheatModeOffTheActionsAreGreyedAndRefused)
{
    startWorld();
    const auto option = std::make_shared<Option>(false);
    ASSERT_TRUE(option->cheatSettingsButton);
    ASSERT_TRUE(option->addMoneyButton);
    // Read before any click, so that the refused cheat can be shown to have left it alone.
    const std::int32_t money = game().player()->Money;
    // clickOn works out the element's centre right here, not when the frame plays. The buttons
    // must therefore already have their final places, even those of a page that is still closed.
    std::vector<Frame> frames = clickOn(*option->cheatSettingsButton);
    // The pointer away, so that no button shows its hover look.
    frames.push_back({[] { TestSupport::restMouseAt(0, 0); }, {}});
    frames.push_back({{}, [&] {
                          // A failed ASSERT leaves only this callback; the remaining frames still
                          // play.
                          ASSERT_TRUE(option->isCheatPanelOpen());
                          EXPECT_EQ(resultText(*option), "作弊模式当前未开启");
                          EXPECT_EQ(captionOf(option->cheatModeButton), "作弊模式：关");
                          EXPECT_EQ(captionOf(option->invincibilityButton), "无敌模式：关");
                          EXPECT_EQ(captionOf(option->runWithoutThewCostButton), "跑步不消耗体力：关");
                          for (const auto& button : actionButtons(*option)) {
                              ASSERT_TRUE(button);
                              EXPECT_EQ(button->style().normalBackground.red, 35) << button->name;
                              EXPECT_EQ(button->style().normalText, 0xFFAAAAAAu) << button->name;
                          }
                          // The greyed fill, nearly opaque: grey, not the brown of the
                          // usual look (32, 25, 20).
                          const Element& button = *option->addMoneyButton;
                          // The slack of 6 is small enough to tell the two looks apart: the usual
                          // red 32 would pass for 35, but green 25 is 10 away and fails.
                          EXPECT_TRUE(near(TestSupport::readScreenPixel(button.x + 2, button.y + 3),
                                           rgb(35, 35, 35), 6));
                      }});
    // A greyed button still takes the click. It answers with a prompt in the result label instead
    // of running the cheat.
    append(frames, clickOn(*option->addMoneyButton));
    frames.push_back({{}, [&] {
                          EXPECT_EQ(resultText(*option), "请先开启作弊模式");
                          EXPECT_EQ(game().player()->Money, money);
                          EXPECT_FALSE(game().isCheatModeOn());
                      }});
    // This result means the panel was still running after the last frame, so none of the clicks
    // closed it.
    EXPECT_EQ(run(option, std::move(frames)), kFramesRanOut);
}

TEST_F(OptionCheatPanelTest, CheatModeUnlocksTheSwitchesAndTheMoney)
{
    startWorld();
    const auto option = std::make_shared<Option>(false);
    // Opened directly, before the loop starts, so the first frame's click already lands on the
    // page.
    option->openCheatPanel({}, {});
    ASSERT_TRUE(option->isCheatPanelOpen());
    // A copy of the look the button had before greying. Cheat mode must bring back exactly this
    // look, whatever the menu file gave the button.
    const FlatTextButtonStyle recorded = option->cheatButtonStyles.at("addMoneyButton");
    const std::int32_t money = game().player()->Money;

    std::vector<Frame> frames = clickOn(*option->cheatModeButton);
    frames.push_back({{}, [&] {
                          EXPECT_TRUE(game().isCheatModeOn());
                          EXPECT_EQ(resultText(*option), "作弊模式已开启");
                          EXPECT_EQ(captionOf(option->cheatModeButton), "作弊模式：开");
                          EXPECT_EQ(option->addMoneyButton->style().normalBackground.red, recorded.normalBackground.red);
                          EXPECT_EQ(option->addMoneyButton->style().normalText, recorded.normalText);
                      }});
    // Two clicks run back to back with a single check after them, so turning on the second switch
    // must leave the first one on.
    append(frames, clickOn(*option->invincibilityButton));
    append(frames, clickOn(*option->runWithoutThewCostButton));
    frames.push_back({{}, [&] {
                          EXPECT_TRUE(game().cheatInvincibleSwitch());
                          EXPECT_TRUE(game().isCheatRunWithoutStamina());
                          EXPECT_EQ(captionOf(option->invincibilityButton), "无敌模式：开");
                          EXPECT_EQ(captionOf(option->runWithoutThewCostButton), "跑步不消耗体力：开");
                      }});
    append(frames, clickOn(*option->addMoneyButton));
    frames.push_back({{}, [&] {
                          EXPECT_EQ(game().player()->Money, money + 100000);
                          EXPECT_EQ(resultText(*option),
                                    "已增加100000两银子，当前银两：" + std::to_string(money + 100000));
                          // Set after this frame's checks and before the next click, so that click
                          // finds the money already at its ceiling. Adding 100000 there would
                          // overflow the 32-bit amount; the cheat has to report the limit instead.
                          game().player()->setMoney(std::numeric_limits<std::int32_t>::max());
                      }});
    append(frames, clickOn(*option->addMoneyButton));
    frames.push_back({{}, [&] { EXPECT_EQ(resultText(*option), "银两已达到上限"); }});
    // Switching the mode off must also clear the switches under it, not just grey their buttons.
    append(frames, clickOn(*option->cheatModeButton));
    frames.push_back({{}, [&] {
                          EXPECT_FALSE(game().isCheatModeOn());
                          EXPECT_FALSE(game().cheatInvincibleSwitch());
                          EXPECT_EQ(resultText(*option), "作弊模式已关闭");
                          EXPECT_EQ(captionOf(option->cheatModeButton), "作弊模式：关");
                          EXPECT_EQ(captionOf(option->invincibilityButton), "无敌模式：关");
                          EXPECT_EQ(captionOf(option->runWithoutThewCostButton), "跑步不消耗体力：关");
                          EXPECT_EQ(option->addMoneyButton->style().normalBackground.red, 35);
                      }});
    EXPECT_EQ(run(option, std::move(frames)), kFramesRanOut);

    // The notices outlive the run and carry a prefix the result label lacks. Only their presence
    // is checked, not their order or number.
    const std::vector<std::string> notices = noticesShown();
    for (const std::string message : {"作弊模式已开启", "银两已达到上限", "作弊模式已关闭"})
        EXPECT_NE(std::find(notices.begin(), notices.end(), "系统：" + message), notices.end()) << message;
    // Each test has its own user-data root, so a settings file here could only come from this run.
    EXPECT_FALSE(hasSettingsFile()) << "the switches are never written to the settings";
}

TEST_F(OptionCheatPanelTest, OpeningAndClosingRestoresTheVisibleChildrenAndCancelClosesOnlyThePage)
{
    // A plain button under a cheat button's name is the menu's own child.
    startWorld({}, {{SampleGen::kSampleOptionMenu,
                     sampleMenuWith(addedComponent(1) + "\r\ntype=Button\r\nname=cheatModeButton\r\n"
                                    "file=ini\\ui\\option\\return.ini\r\n")}});
    const auto option = std::make_shared<Option>(false);
    // Looked up by name among the menu's components, while the cheatModeButton member holds the
    // flat button the panel works with. Both exist at once under the same name.
    const std::shared_ptr<Element> plain = option->getComponent("cheatModeButton");
    ASSERT_TRUE(plain);
    ASSERT_TRUE(option->cheatModeButton);
    EXPECT_NE(plain, std::static_pointer_cast<Element>(option->cheatModeButton)) << "the panel made its own";
    // Hidden beforehand so that closing has to restore the saved visibility. Simply showing every
    // child again would fail the comparison below.
    option->music->visible = 0;
    // Holds the children themselves rather than their names, since two of them may share one.
    std::vector<std::pair<std::shared_ptr<Element>, std::uint8_t>> before;
    for (const auto& child : option->children)
        before.emplace_back(child, child->visible);

    // With no earlier focus to return to, closing falls back to the button that opens the page, as
    // checked after the first Escape.
    option->focusScope.clear();  // nothing focused
    option->openCheatPanel({}, {});
    for (const auto& child : option->children) {
        if (!option->isCheatPanelComponent(child)) {
            EXPECT_FALSE(child->visible) << child->name;
        }
    }
    // Sharing a cheat button's name does not make the menu's own button part of the page, so it is
    // hidden like the rest.
    EXPECT_FALSE(plain->visible);
    EXPECT_TRUE(option->cheatModeButton->visible);
    // Registration order, from the mode switch down to the back button.
    EXPECT_EQ(entryNames(*option),
              (std::vector<std::string>{"cheat-mode", "invincibility", "run-without-thew-cost", "restore-resources",
                                        "increase-magic-level", "increase-player-level", "add-money",
                                        "cheat-back"}));

    // The first Escape closes the page and the second the whole panel. The result is then kClosed;
    // had the second one done nothing, run would have ended with kFramesRanOut.
    const std::uint32_t result =
        run(option, {key(SDL_SCANCODE_ESCAPE, [&] {
                         EXPECT_FALSE(option->isCheatPanelOpen());
                         EXPECT_TRUE(option->running) << "Cancel closed only the page";
                         EXPECT_EQ(option->focusScope.focusedName(), "cheat-settings");
                         for (const auto& [child, visible] : before)
                             EXPECT_EQ(child->visible, visible) << child->name;
                         EXPECT_FALSE(option->cheatModeButton->visible);
                     }),
                     key(SDL_SCANCODE_ESCAPE)});
    EXPECT_EQ(result, Option::kClosed);
}

TEST_F(OptionCheatPanelTest, ARebuildWhileOpenComesBackOpenWithTheSameFocus)
{
    startWorld();
    const auto option = std::make_shared<Option>(false);
    // Focus is put on a main-page control before the page opens, so there is something to return
    // to after the rebuild.
    run(option, {{{}, [&] { ASSERT_TRUE(option->focusScope.focusByName("experience-multiplier")); }},
                 {{}, [&] { option->openCheatPanel({}, {}); }},
                 {{}, [&] {
                      ASSERT_TRUE(option->focusScope.focusByName("add-money"));
                      // Resized after this frame is drawn. The empty frame that follows gives the
                      // panel time to rebuild before anything is checked.
                      resizeScreen(800, 600);
                  }},
                 {{}, {}},
                 {{}, [&] {
                      EXPECT_TRUE(option->isCheatPanelOpen());
                      EXPECT_EQ(option->focusScope.focusedName(), "add-money");
                      // Read from the option again rather than kept from before, because a rebuild
                      // may replace the buttons.
                      EXPECT_TRUE(option->addMoneyButton && option->addMoneyButton->visible);
                  }},
                 key(SDL_SCANCODE_ESCAPE, [&] {
                     EXPECT_FALSE(option->isCheatPanelOpen());
                     // The focus remembered when the page opened has to survive the rebuild as
                     // well as the page's own focus.
                     EXPECT_EQ(option->focusScope.focusedName(), "experience-multiplier");
                 })});
}

TEST_F(OptionCheatPanelTest, TheBackdropIsADrawnFrameOrTheMenusPicture)
{
    startWorld();
    const auto option = std::make_shared<Option>(false);
    option->openCheatPanel({}, {});
    const Rect area = option->cheatPanelArea();
    // Halfway along each side, the probes stay clear of the corners, where two edge colours meet.
    const int midX = area.x + area.w / 2;
    const int midY = area.y + area.h / 2;
    run(option, {{{}, [&] {
                      using TestSupport::readScreenPixel;
                      EXPECT_EQ(readScreenPixel(midX, area.y), rgb(196, 154, 83)) << "top";
                      // The area's far edges are exclusive, so its last row is y + h - 1 and its
                      // last column x + w - 1.
                      EXPECT_EQ(readScreenPixel(midX, area.y + area.h - 1), rgb(88, 58, 34)) << "bottom";
                      EXPECT_EQ(readScreenPixel(area.x + 1, midY), rgb(158, 116, 66)) << "left";
                      EXPECT_EQ(readScreenPixel(area.x + area.w - 1, midY), rgb(88, 58, 34)) << "right";
                      // The fill at 238 over the window's own fill.
                      EXPECT_TRUE(near(readScreenPixel(area.x + 5, midY),
                                       blend(rgb(18, 15, 13), 238, SampleGen::kSampleOptionFill), 2));
                  }}});
}

TEST_F(OptionCheatPanelTest, TheMenusBackgroundPictureIsTheBackdrop)
{
    // A background picture of the menu's: the window picture stretched over the area.
    startWorld({}, {{SampleGen::kSampleOptionMenu,
                     sampleMenuWith(addedComponent(1) + "\r\ntype=ImageContainer\r\nname=cheatPanelBackground\r\n"
                                    "file=ini\\ui\\option\\cheatbg.ini\r\n")},
                    {"ini/ui/option/cheatbg.ini", "[Init]\r\nLeft=0\r\nTop=0\r\nWidth=40\r\nHeight=40\r\n"
                                                  "Stretch=1\r\nImage=asf\\ui\\option\\window.asf\r\n"}});
    const auto pictured = std::make_shared<Option>(false);
    // The menu's component is picked up by its name; without it the panel draws the frame and dark
    // fill itself.
    ASSERT_TRUE(pictured->cheatPanelBackground);
    pictured->openCheatPanel({}, {});
    EXPECT_FALSE(pictured->cheatPanelBackground->visible) << "drawn only as the backdrop";
    const Rect pictureArea = pictured->cheatPanelArea();
    run(pictured, {{{}, [&] {
                        // The same spot the drawn backdrop is probed at, 5 in from the left at
                        // half height. Here it must show the picture's colour, not the dark fill
                        // blended over it.
                        EXPECT_TRUE(near(TestSupport::readScreenPixel(pictureArea.x + 5, pictureArea.y + pictureArea.h / 2),
                                         SampleGen::kSampleOptionFill, 2));
                    }}});
}

TEST_F(OptionCheatPanelTest, WithoutAGameWorldOrRoomNoCheatPartIsMade)
{
    startBare();
    const auto bare = std::make_shared<Option>(false);
    EXPECT_FALSE(bare->cheatModeButton);
    EXPECT_FALSE(bare->cheatPanelTitle);
    // Opening must do nothing when the page has no parts, rather than hide the other children and
    // leave an empty panel.
    bare->openCheatPanel({}, {});
    EXPECT_FALSE(bare->isCheatPanelOpen());
    // Called directly, past the missing buttons: it must return without a game to act on.
    bare->runCheatAction(5);
    // One drawn frame shows that the panel still runs and that drawing it does not create the
    // parts late.
    EXPECT_EQ(run(bare, {{{}, [&] { EXPECT_FALSE(bare->cheatModeButton); }}}), kFramesRanOut);
}

TEST_F(OptionCheatPanelTest, APanelSixteenPixelsWideMakesNoCheatPart)
{
    // A game world is running here, so the narrow window alone is what keeps the page from being
    // made.
    startWorld({}, {{"ini/ui/option/window.ini", "[Init]\r\nLeft=0\r\nTop=0\r\nWidth=16\r\nHeight=300\r\n"}});
    const auto narrow = std::make_shared<Option>(false);
    EXPECT_FALSE(narrow->cheatModeButton);
    narrow->openCheatPanel({}, {});
    EXPECT_FALSE(narrow->isCheatPanelOpen());
}

TEST_F(OptionCheatPanelTest, TheHintBarNamesTheCheatPageActions)
{
    startWorld();
    // Needs the world first, since the pad is then plugged in through it.
    connectPad();
    const auto option = std::make_shared<Option>(false);
    // The page opens in a check, so the press comes one frame later and moves the focus a single
    // step, from the mode switch to the entry below it.
    run(option, {{{}, [&] { option->openCheatPanel({}, {}); }},
                 {press(SDL_GAMEPAD_BUTTON_DPAD_DOWN), {}},
                 {release(SDL_GAMEPAD_BUTTON_DPAD_DOWN), {}},
                 {{}, [&] {
                      EXPECT_EQ(option->focusScope.focusedName(), "invincibility");
                      // An ASSERT, because the lines below index the hints and must not run on a
                      // shorter list.
                      ASSERT_EQ(option->hintCache.size(), 3u);
                      // Matched as a part of the text, so anything else in the hint does not
                      // matter.
                      EXPECT_NE(option->hintCache[0].text.find("选择"), std::string::npos);
                      EXPECT_NE(option->hintCache[1].text.find("执行/切换"), std::string::npos);
                      EXPECT_NE(option->hintCache[2].text.find("返回选项"), std::string::npos);
                      // The panel's bar must sit at the same height as the shared controller hint
                      // bar; only y is compared.
                      EXPECT_EQ(option->hintBarLayout().y, controllerHintBarLayout(&engine).y);
                  }}});
}

}  // namespace
}  // namespace OptionCheatPanelTests
