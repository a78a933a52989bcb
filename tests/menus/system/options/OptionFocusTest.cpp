// The settings panel's controller focus, closing, rebuild and hint bar, and
// the choice between the main page and the more-settings pages.
#include "OptionFixture.h"

#include "game/GameController.h"
#include "menus/control/hints/ControllerHintBarLayout.h"
#include "menus/control/hints/ControllerHintRows.h"
#include "ui/components/buttons/Button.h"
#include "world/global/Global.h"

namespace OptionFocusTests {
namespace {

using namespace OptionTest;

// Whether the pack holds this file decides if the panel can show the more-settings pages.
// moreSettingsFiles() puts it there, and the last test leaves it out to get the fallback.
constexpr const char* kMoreSettingsMenu = "ini/ui/moresettings/moresettings.menu.ini";

// The helpers come in two kinds. The static file helpers return lists of path and text for
// startWorld() or usePack(), and focusOn() and expectFocus() build the frames and checks that
// run() plays in order.
class OptionFocusTest : public OptionFixture {
protected:
    // The more-settings menu: its window and a return button.
    static FileEdits moreSettingsFiles()
    {
        // The window and the return button point at the option menu's own ini files, so this one
        // file is all that has to be added to the pack.
        return {{kMoreSettingsMenu, "[menu]\r\nname=MoreSettings\r\nwindow=ini\\ui\\option\\window.ini\r\n"
                                    "[component1]\r\ntype=TextButton\r\nname=rtnBtn\r\n"
                                    "file=ini\\ui\\option\\return.ini\r\n"}};
    }
    // The sample menu with a more-settings button.
    static FileEdits withMoreSettingsButton(FileEdits edits)
    {
        // The type has to be FlatTextButton, because the last test looks the component up with
        // findFlatTextButton(). The list is taken by value, so the caller's own list stays as it
        // was.
        edits.push_back({SampleGen::kSampleOptionMenu,
                         sampleMenuWith(addedComponent(1) + "\r\ntype=FlatTextButton\r\nname=moreSettingsButton\r\n"
                                        "file=ini\\ui\\option\\more.ini\r\n")});
        edits.push_back({"ini/ui/option/more.ini",
                         "[Init]\r\nLeft=20\r\nTop=220\r\nWidth=120\r\nHeight=30\r\nText=更多设置\r\n"});
        return edits;
    }
    // A new logical screen size; the loop hears of it in its next frame.
    void resizeScreen(int width, int height)
    {
        TestSupport::resizeLogicalScreen(engine, width, height);
    }
    // A frame after which the named entry has the focus.
    static Frame focusOn(const std::shared_ptr<Option>& option, std::string name)
    {
        // Focusing happens in the frame's check, so it comes after the run's start has focused the
        // preferred entry and is not undone by it. A failed ASSERT_TRUE leaves only this lambda;
        // the frames after it still run.
        return {{}, [option, name] { ASSERT_TRUE(option->focusScope.focusByName(name)); }};
    }
    // Makes the check that key() runs after its key press. Both arguments are captured by value,
    // since the check is called later, from inside run().
    std::function<void()> expectFocus(const std::shared_ptr<Option>& option, std::string name)
    {
        return [option, name] { EXPECT_EQ(option->focusScope.focusedName(), name); };
    }
};

// Touch-controls, cheat-settings and experience-multiplier form a ring: Left from the first goes
// to the last and Right from the last goes to the first. Up and Down walk the single list instead,
// so Up from touch-controls reaches dynamic-loading.
TEST_F(OptionFocusTest, TheRowsAreOneListAndTheButtonRowWrapsWithLeftAndRight)
{
    startWorld([](Global& global) { global.automaticSave = true; });
    const auto option = std::make_shared<Option>(false);
    // Comparing whole vectors checks the order and the count as well, so a new entry has to be
    // added here in its right place.
    EXPECT_EQ(entryNames(*option),
              (std::vector<std::string>{"music", "sound", "speed", "player-alpha", "dynamic-loading", "touch-controls",
                                        "cheat-settings", "experience-multiplier", "automatic-save"}));
    // This is read before any run, so building the panel is enough to settle the focus.
    EXPECT_EQ(option->focusScope.focusedName(), "music") << "the first entry is preferred";
    for (const UIFocusEntry& entry : option->focusScope.entries())
        EXPECT_EQ(entry.layout.group, "option-rows") << entry.name;
    // Changed after the panel was built, so the press of Return has to start from this value: 2
    // becomes 3, and the same 3 is read back from the settings file at the end.
    Config::settings().experienceMultiplier = 2;
    // The run's start focuses the preferred entry; the test moves on from there.
    run(option, {focusOn(option, "touch-controls"),
                 key(SDL_SCANCODE_LEFT, expectFocus(option, "experience-multiplier")),
                 key(SDL_SCANCODE_LEFT, expectFocus(option, "cheat-settings")),
                 key(SDL_SCANCODE_LEFT, expectFocus(option, "touch-controls")),
                 key(SDL_SCANCODE_RIGHT, expectFocus(option, "cheat-settings")),
                 key(SDL_SCANCODE_RIGHT, expectFocus(option, "experience-multiplier")),
                 key(SDL_SCANCODE_RETURN, [&] { EXPECT_EQ(Config::settings().experienceMultiplier, 3); }),
                 key(SDL_SCANCODE_RIGHT, expectFocus(option, "touch-controls")),
                 key(SDL_SCANCODE_UP, expectFocus(option, "dynamic-loading")),
                 key(SDL_SCANCODE_DOWN, expectFocus(option, "touch-controls"))});
    EXPECT_EQ(savedInteger("experiencemultiplier"), 3);
}

TEST_F(OptionFocusTest, WithoutATouchButtonTheHooksPairCheatSettingsAndMultiplier)
{
    startWorld();
    // Must come before the panel is made: the next lines expect a panel that was built without the
    // touch button. The empty optional stands for no touch setting to offer.
    Option::setTouchControlsSourceForTesting([] { return std::nullopt; });
    const auto option = std::make_shared<Option>(false);
    ASSERT_FALSE(option->touchControlsButton);
    // With two entries left in the ring, Left and Right both lead to the other one. The four keys
    // cover both directions from both entries.
    run(option, {focusOn(option, "cheat-settings"),
                 key(SDL_SCANCODE_LEFT, expectFocus(option, "experience-multiplier")),
                 key(SDL_SCANCODE_RIGHT, expectFocus(option, "cheat-settings")),
                 key(SDL_SCANCODE_RIGHT, expectFocus(option, "experience-multiplier")),
                 key(SDL_SCANCODE_LEFT, expectFocus(option, "cheat-settings"))});
}

// Each way out gets its own new panel, because a run that ends with kClosed has finished with the
// panel it ran.
TEST_F(OptionFocusTest, CancelTheReturnButtonAndTheReturnEntryEndTheRunWithOne)
{
    startWorld();
    connectPad();
    EXPECT_EQ(run(std::make_shared<Option>(false), {key(SDL_SCANCODE_ESCAPE)}), Option::kClosed);
    // Press and release go into separate frames, and an idle frame follows, which leaves the panel
    // a frame to react after the release.
    EXPECT_EQ(run(std::make_shared<Option>(false),
                  {{press(SDL_GAMEPAD_BUTTON_EAST), {}}, {release(SDL_GAMEPAD_BUTTON_EAST), {}}, {}}),
              Option::kClosed);
    // The panel is made before the run because clickOn() needs the finished return button to aim
    // at.
    const auto clicked = std::make_shared<Option>(false);
    EXPECT_EQ(run(clicked, clickOn(*clicked->rtnBtn)), Option::kClosed);

    // A plain Button keeps its clicked bit for the per-frame poll.
    usePack({{"ini/ui/option/option.menu.ini",
              [] {
                  std::string menu = sampleMenuWith("");
                  const std::string textButton = "type=TextButton\r\nname=rtnBtn";
                  // If the sample menu no longer held this text, find() would give npos and
                  // replace() would throw std::out_of_range, so the test cannot go on with an
                  // unchanged menu.
                  menu.replace(menu.find(textButton), textButton.size(), "type=Button\r\nname=rtnBtn");
                  return menu;
              }()}});
    const auto plain = std::make_shared<Option>(false);
    ASSERT_TRUE(plain->rtnBtn);
    // Guards the point of this part: were the button still a TextButton, the run below would only
    // repeat the click tested above.
    EXPECT_FALSE(std::dynamic_pointer_cast<TextButton>(plain->rtnBtn));
    EXPECT_EQ(run(plain, clickOn(*plain->rtnBtn)), Option::kClosed);

    // The "return" entry exists with a more-settings button.
    usePack(withMoreSettingsButton(moreSettingsFiles()));
    // The pages' menu exists in this pack, but neither the argument nor the theme asks for it, so
    // the main page is shown.
    const auto paged = std::make_shared<Option>(false);
    EXPECT_FALSE(paged->isMoreSettingsMode());
    ASSERT_TRUE(paged->moreSettingsButton);
    const std::vector<std::string> names = entryNames(*paged);
    EXPECT_NE(std::find(names.begin(), names.end(), "more-settings"), names.end());
    EXPECT_EQ(run(paged, {focusOn(paged, "return"), key(SDL_SCANCODE_RETURN)}), Option::kClosed);
    EXPECT_FALSE(paged->cheatSettingsButton) << "a menu with a more-settings button gets no option block";
}

TEST_F(OptionFocusTest, ALogicalSizeChangeRebuildsThePanelAndKeepsTheFocusedEntry)
{
    startWorld();
    const auto option = std::make_shared<Option>(false);
    // Kept from before the resize, so that the later comparison can tell a newly built control
    // from the old one.
    const auto before = option->music;
    run(option, {focusOn(option, "cheat-settings"),
                 {[&] { resizeScreen(800, 600); }, {}},
                 {{}, [&] {
                      EXPECT_NE(option->music, before) << "rebuilt";
                      EXPECT_EQ(rectOf(*option).x, 160);
                      EXPECT_EQ(option->focusScope.focusedName(), "cheat-settings");
                      ASSERT_TRUE(option->touchControlsButton);
                      // The button lies 16 to the right of the panel's left edge, 160 + 16 = 176,
                      // so the children were placed anew together with the panel.
                      EXPECT_EQ(rectOf(*option->touchControlsButton).x, 176);
                  }}});
}

TEST_F(OptionFocusTest, TheHintBarMovesAboveThePanelWhenItWouldCoverAButton)
{
    // The return button low down, under the hint band of the 640 x 480 screen.
    startWorld({}, {{"ini/ui/option/return.ini",
                     "[Init]\r\nLeft=380\r\nTop=345\r\nWidth=80\r\nHeight=30\r\nText=返回\r\n"}});
    const auto option = std::make_shared<Option>(false);
    const ControllerHintBarLayout standard = controllerHintBarLayout(&engine);
    const ControllerHintBarLayout placed = option->hintBarLayout();
    EXPECT_LT(placed.height, standard.height);
    // The panel's top is at 80. The bar's lower edge ends 8 above it, at 72, so its own top is 72
    // minus its height.
    EXPECT_EQ(placed.y, 80 - placed.height - 8);
    EXPECT_EQ(placed.x, standard.x);
    // Never above y = 8.
    option->y = placed.height + 15;
    // Here the place would be height + 15 - height - 8 = 7, so the limit of 8 takes over. With 17
    // in place of 15 it comes to 9, and the limit has no effect.
    EXPECT_EQ(option->hintBarLayout().y, 8);
    option->y = placed.height + 17;
    EXPECT_EQ(option->hintBarLayout().y, 9);
    // A hidden button does not count.
    option->rtnBtn->visible = 0;
    // The layout is worked out from the current state at each call. With the return button hidden
    // the bar takes its standard place again, although the panel's y is still the one set above.
    EXPECT_EQ(option->hintBarLayout().y, standard.y);

    // The sample layout leaves the band free.
    usePack({});
    const auto sample = std::make_shared<Option>(false);
    EXPECT_EQ(sample->hintBarLayout().y, standard.y);
    EXPECT_EQ(sample->hintBarLayout().height, standard.height);
}

// A connected pad is not enough to show the bar: the first frame finds the hint cache empty. The
// first D-pad press switches to gamepad navigation, moves the focus from music to sound and brings
// up the highlight and the hints.
TEST_F(OptionFocusTest, TheHintBarShowsOnlyInGamepadNavigation)
{
    startWorld();
    connectPad();
    const auto option = std::make_shared<Option>(false);
    run(option, {{{}, [&] { EXPECT_TRUE(option->hintCache.empty()); }},
                 {press(SDL_GAMEPAD_BUTTON_DPAD_DOWN), {}},
                 {release(SDL_GAMEPAD_BUTTON_DPAD_DOWN), {}},
                 {{}, [&] {
                      EXPECT_EQ(option->focusScope.focusedName(), "sound");
                      EXPECT_TRUE(option->focusScope.isHighlightVisible());
                      EXPECT_EQ(option->hintCache.size(), 3u) << "the bar drew its three items";
                  }}});
}

TEST_F(OptionFocusTest, TheThemeOpensTheMoreSettingsPagesWhenTheirMenuExists)
{
    // The expected mode is (requested or themeActive) and menuPresent. A missing menu wins over
    // both wishes, and a present menu alone opens nothing.
    struct {
        const char* name;
        bool requested;
        bool themeActive;
        bool menuPresent;
        bool expected;
    } const cases[] = {{"theme on, menu present", false, true, true, true},
                       {"theme on, menu missing", false, true, false, false},
                       {"asked for, menu present", true, false, true, true},
                       {"asked for, menu missing", true, false, false, false},
                       {"neither", false, false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The more-settings button is in the option menu in all cases; only the menu it leads to
        // is left out when menuPresent is false.
        startWorld([&](Global& global) { global.varneoThemeActive = c.themeActive; },
                   withMoreSettingsButton(c.menuPresent ? moreSettingsFiles() : FileEdits{}));
        const auto option = std::make_shared<Option>(c.requested);
        // The panel remembers what was asked for apart from what it shows: with the menu missing,
        // moreSettingsRequested() can be true while isMoreSettingsMode() is false.
        EXPECT_EQ(option->moreSettingsRequested(), c.requested);
        EXPECT_EQ(option->isMoreSettingsMode(), c.expected);
        if (!c.menuPresent) {
            // The component is still built from the menu and can be found by name, but the panel
            // does not keep it as its moreSettingsButton. It is hidden and takes no input, because
            // it would lead to a menu that does not exist.
            EXPECT_FALSE(option->moreSettingsButton);
            const auto hidden = option->findFlatTextButton("moreSettingsButton");
            ASSERT_TRUE(hidden);
            EXPECT_FALSE(hidden->visible);
            EXPECT_FALSE(hidden->inputEnabled);
            EXPECT_TRUE(option->cheatSettingsButton) << "the classic page with its option block";
        }
        // Cancel closes either page.
        EXPECT_EQ(run(option, {key(SDL_SCANCODE_ESCAPE)}), Option::kClosed);
        // Ends this case's world, so the next round's startWorld() begins without one and sets its
        // own theme flag.
        world.reset();
    }
}

}  // namespace
}  // namespace OptionFocusTests
