// The system menu on its own, built from the sample pack's menu file (or a
// changed one): its results for clicks, keys, pad buttons and a quit, the
// column of focus entries, the menu file's neighbours, a menu without
// buttons, the rebuild after a logical-size change and the hint bar.
#include "SystemMenuWorld.h"

#include "ui/components/buttons/TextButton.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/element/ElementFlags.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SystemMenuAloneTest {
namespace {

using Inputs = std::vector<std::function<void()>>;

// A click (press and release) at the element's centre, all in one frame's events.
void clickOn(const Element& element)
{
    // The position is read when the click is made, so the element must already have been laid out.
    const int x = element.x + element.w / 2;
    const int y = element.y + element.h / 2;
    // The pointer is put in place first, so that its position and the one in the button events
    // agree.
    TestSupport::restMouseAt(x, y);
    MenuTest::pushMouseButton(true, x, y);
    MenuTest::pushMouseButton(false, x, y);
}

// Returns a function that pushes the key press later, when its turn comes. No release is sent.
std::function<void()> key(SDL_Scancode scancode)
{
    return [scancode] { MenuTest::pushKey(scancode, true); };
}

// A menu file with these component sections (type, name, file below
// "ini\ui\system\", extra keys) after the sample's window.
std::string menuFile(const std::vector<std::vector<std::string>>& components)
{
    // Sections are numbered from 1 in the order given, which lets a test list the buttons in any
    // order. Each component needs at least three strings; the fourth is optional and must end with
    // its own line break, because the next section header follows directly.
    std::string text = "[menu]\r\nname=System\r\nwindow=ini\\ui\\system\\window.ini\r\n";
    int number = 1;
    for (const auto& c : components)
        text += "[component" + std::to_string(number++) + "]\r\ntype=" + c[0] + "\r\nname=" + c[1] +
                "\r\nfile=ini\\ui\\system\\" + c[2] + "\r\n" + (c.size() > 3 ? c[3] : std::string());
    return text;
}

// A button file of the sample's size at this place inside the window.
std::string buttonFile(int left, int top, const std::string& caption)
{
    // The place decides the order of the focus entries, so the tests move buttons with it while
    // the size stays that of the sample.
    return "[Init]\r\nLeft=" + std::to_string(left) + "\r\nTop=" + std::to_string(top) +
           "\r\nWidth=" + std::to_string(SampleGen::kSampleSystemButtonWidth) +
           "\r\nHeight=" + std::to_string(SampleGen::kSampleSystemButtonHeight) +
           "\r\nImage=asf\\ui\\system\\button.asf\r\nUp=0\r\nDown=1\r\nFont=18\r\nText=" + caption + "\r\n";
}

// Keeps the order in which the focus scope holds its entries, so comparing the result checks the
// order as well as the names.
std::vector<std::string> entryNames(const System& menu)
{
    std::vector<std::string> names;
    for (const UIFocusEntry& entry : menu.focusScope.entries())
        names.push_back(entry.name);
    return names;
}

using SystemMenu = SystemMenuTest::SystemMenuFixture;

TEST_F(SystemMenu, TheSampleMenuHasItsTitleAndFourButtonsAndStartsOnReturn)
{
    // The argument chooses the entry that has the focus at the start: 0 is return, and 1, used at
    // the end of this test, is options.
    const auto menu = std::make_shared<System>(0);
    ASSERT_TRUE(menu->title);
    ASSERT_TRUE(menu->returnButton);
    ASSERT_TRUE(menu->saveLoadButton);
    ASSERT_TRUE(menu->optionButton);
    ASSERT_TRUE(menu->quitButton);
    EXPECT_TRUE(std::dynamic_pointer_cast<TextButton>(menu->returnButton)) << "the menu's own buttons";
    EXPECT_EQ(menu->name, "System");
    EXPECT_EQ(menu->priority, 0);
    // The value a menu has as long as no list entry was chosen.
    EXPECT_EQ(menu->resultValue, -1);
    EXPECT_EQ(menu->x, (kScreenWidth - SampleGen::kSampleSystemMenuWidth) / 2);
    // The quit button is the fourth in the column, so it stands three steps below the first.
    EXPECT_EQ(menu->quitButton->y,
              menu->y + SampleGen::kSampleSystemButtonTop + 3 * SampleGen::kSampleSystemButtonStep);
    EXPECT_EQ(entryNames(*menu), (std::vector<std::string>{"return", "save-load", "options", "return-to-title"}));
    EXPECT_EQ(menu->focusScope.focusedName(), "return");

    const auto optionsFirst = std::make_shared<System>(1);
    EXPECT_EQ(optionsFirst->focusScope.focusedName(), "options");
}

TEST_F(SystemMenu, ItEndsOnClicksKeysPadButtonsAndAQuit)
{
    connectPad();
    const struct {
        const char* what;
        // A function of the menu, because each case gets a new one and the clicks need that menu's
        // buttons. The inputs refer to the menu, so it has to live until the run is over.
        std::function<Inputs(System&)> inputs;
        std::uint32_t result;
    } cases[] = {
        {"a click on return", [](System& m) -> Inputs { return {{}, [&m] { clickOn(*m.returnButton); }}; },
         System::kBackToGame},
        {"a click on return to the title, without a question",
         [](System& m) -> Inputs { return {{}, [&m] { clickOn(*m.quitButton); }}; }, System::kBackToTitle},
        {"Escape", [](System&) -> Inputs { return {{}, key(SDL_SCANCODE_ESCAPE)}; }, System::kBackToGame},
        {"Return on the first focus", [](System&) -> Inputs { return {key(SDL_SCANCODE_RETURN)}; },
         System::kBackToGame},
        {"Return on the return-to-title entry",
         [](System& m) -> Inputs {
             // The focus is moved in one entry and the key pressed in the next, so Return finds
             // the new entry focused.
             return {{}, [&m] { m.focusScope.focusByName("return-to-title"); }, key(SDL_SCANCODE_RETURN)};
         },
         System::kBackToTitle},
        {"the pad's cancel button",
         [this](System&) -> Inputs { return {{}, press(SDL_GAMEPAD_BUTTON_EAST), release(SDL_GAMEPAD_BUTTON_EAST)}; },
         System::kBackToGame},
        {"three times down the column and the pad's confirm button",
         [this](System&) -> Inputs {
             // From return, three presses pass save-load and options and reach return-to-title.
             // Each press is followed by its release, so that the next one counts as a new press.
             return {{},
                     press(SDL_GAMEPAD_BUTTON_DPAD_DOWN), release(SDL_GAMEPAD_BUTTON_DPAD_DOWN),
                     press(SDL_GAMEPAD_BUTTON_DPAD_DOWN), release(SDL_GAMEPAD_BUTTON_DPAD_DOWN),
                     press(SDL_GAMEPAD_BUTTON_DPAD_DOWN), release(SDL_GAMEPAD_BUTTON_DPAD_DOWN),
                     press(SDL_GAMEPAD_BUTTON_SOUTH), release(SDL_GAMEPAD_BUTTON_SOUTH)};
         },
         System::kBackToTitle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto menu = std::make_shared<System>(0);
        EXPECT_EQ(runUntilClosed(menu, c.inputs(*menu), 12), c.result);
        EXPECT_EQ(menu->resultValue, -1);
        // Events that were not read before the menu closed, such as a button release, would
        // otherwise reach the menu of the next case.
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }
    {
        SCOPED_TRACE("a quit");
        const auto menu = std::make_shared<System>(0);
        // Here the result of the run is the general quit flag of ElementFlags, not one of the
        // menu's own results.
        const std::uint32_t result = runUntilClosed(menu, {{}, [] { Element::requestQuit(); }});
        EXPECT_EQ(result, ElementFlags::kQuit);
        EXPECT_EQ(menu->resultValue, -1);
        // Clears the quit request so that later menus do not end at once.
        Element::resetGlobals();
    }
}

TEST_F(SystemMenu, TheEntriesFormOneColumnByTheButtonsVerticalCentres)
{
    {
        SCOPED_TRACE("a menu file listing the buttons out of order");
        // The buttons keep the sample's button files and so their places; just the order of the
        // sections changes. The entries must still run from top to bottom.
        writeSystemMenu({{SampleGen::kSampleSystemMenu, menuFile({{"TextButton", "quitBtn", "quit.ini"},
                                                                  {"TextButton", "optionBtn", "option.ini"},
                                                                  {"TextButton", "returnBtn", "return.ini"},
                                                                  {"TextButton", "saveloadBtn", "saveload.ini"}})}});
        const auto menu = std::make_shared<System>(0);
        EXPECT_EQ(entryNames(*menu),
                  (std::vector<std::string>{"return", "save-load", "options", "return-to-title"}));
        EXPECT_EQ(menu->focusScope.focusedName(), "return");
        EXPECT_TRUE(menu->focusScope.handleUIAction(UIAction::Down));
        EXPECT_EQ(menu->focusScope.focusedName(), "save-load");
    }
    {
        // Return at the bottom; options and return to the title side by
        // side in one row, listed the other way round.
        SCOPED_TRACE("moved buttons and equal centres");
        const int left = SampleGen::kSampleSystemButtonLeft;
        const int top = SampleGen::kSampleSystemButtonTop;
        // Save-load is at the top, options and quit share the row 100 below, and return is 200
        // below. The quit button comes before options in the file, so the file's order cannot be
        // what settles the equal centres.
        writeSystemMenu({{SampleGen::kSampleSystemMenu, menuFile({{"TextButton", "returnBtn", "return.ini"},
                                                                  {"TextButton", "quitBtn", "quit.ini"},
                                                                  {"TextButton", "optionBtn", "option.ini"},
                                                                  {"TextButton", "saveloadBtn", "saveload.ini"}})},
                         {"ini/ui/system/return.ini", buttonFile(left, top + 200, "返回游戏")},
                         {"ini/ui/system/saveload.ini", buttonFile(left, top, "存档读档")},
                         {"ini/ui/system/option.ini", buttonFile(left - 30, top + 100, "游戏设置")},
                         {"ini/ui/system/quit.ini", buttonFile(left + 30, top + 100, "返回标题")}});
        const auto menu = std::make_shared<System>(0);
        EXPECT_EQ(entryNames(*menu),
                  (std::vector<std::string>{"save-load", "options", "return-to-title", "return"}));
        EXPECT_EQ(menu->focusScope.focusedName(), "return") << "the preferred entry wherever it stands";
        // Up moves to the entry before in the column. From return at the end it reaches
        // return-to-title and then options, so the two buttons of one row are visited one after
        // the other.
        EXPECT_TRUE(menu->focusScope.handleUIAction(UIAction::Up));
        EXPECT_EQ(menu->focusScope.focusedName(), "return-to-title");
        EXPECT_TRUE(menu->focusScope.handleUIAction(UIAction::Up));
        EXPECT_EQ(menu->focusScope.focusedName(), "options");
    }
}

TEST_F(SystemMenu, TheMenuFilesControllerNeighboursApply)
{
    // The neighbours are given by component name, such as quitBtn, while the focus entries have
    // names of their own. The two keys join the ends of the column: Up from return goes to the
    // bottom and Down from there comes back.
    writeSystemMenu(
        {{SampleGen::kSampleSystemMenu, menuFile({{"ImageContainer", "title", "title.ini"},
                                                  {"TextButton", "returnBtn", "return.ini", "controllerup=quitBtn\r\n"},
                                                  {"TextButton", "saveloadBtn", "saveload.ini"},
                                                  {"TextButton", "optionBtn", "option.ini"},
                                                  {"TextButton", "quitBtn", "quit.ini", "controllerdown=returnBtn\r\n"}})}});
    const auto menu = std::make_shared<System>(0);
    ASSERT_EQ(menu->focusScope.focusedName(), "return");
    EXPECT_TRUE(menu->focusScope.handleUIAction(UIAction::Up));
    EXPECT_EQ(menu->focusScope.focusedName(), "return-to-title");
    EXPECT_TRUE(menu->focusScope.handleUIAction(UIAction::Down));
    EXPECT_EQ(menu->focusScope.focusedName(), "return");
}

TEST_F(SystemMenu, MissingOrMistypedButtonsHaveNoEntryAndWithoutAnyOnlyCancelCloses)
{
    {
        SCOPED_TRACE("return as a picture, options left out");
        // The name returnBtn is there but belongs to a picture, so it is not taken as a button and
        // the member stays null, just as for the options button that is left out.
        writeSystemMenu({{SampleGen::kSampleSystemMenu, menuFile({{"ImageContainer", "returnBtn", "title.ini"},
                                                                  {"TextButton", "saveloadBtn", "saveload.ini"},
                                                                  {"TextButton", "quitBtn", "quit.ini"}})}});
        // Asks for options as the first focus, which this menu does not have, so the choice falls
        // back to the top of the column.
        const auto withOptions = std::make_shared<System>(1);
        EXPECT_FALSE(withOptions->returnButton);
        EXPECT_FALSE(withOptions->optionButton);
        EXPECT_EQ(entryNames(*withOptions), (std::vector<std::string>{"save-load", "return-to-title"}));
        EXPECT_EQ(withOptions->focusScope.focusedName(), "save-load") << "the first entry of the column";
    }
    {
        SCOPED_TRACE("the title alone");
        writeSystemMenu({{SampleGen::kSampleSystemMenu, menuFile({{"ImageContainer", "title", "title.ini"}})}});
        const auto menu = std::make_shared<System>(0);
        EXPECT_TRUE(menu->title);
        EXPECT_TRUE(menu->focusScope.entries().empty());
        // A point 10 pixels in from the corner where the sample's first button would start, so the
        // click lands where a button normally stands.
        const int x = menu->x + SampleGen::kSampleSystemButtonLeft + 10;
        const int y = menu->y + SampleGen::kSampleSystemButtonTop + 10;
        // Running out of frames is the expected result here: neither the click nor Return closed
        // the menu.
        EXPECT_EQ(runUntilClosed(menu, {{},
                                        [x, y] {
                                            TestSupport::restMouseAt(x, y);
                                            MenuTest::pushMouseButton(true, x, y);
                                            MenuTest::pushMouseButton(false, x, y);
                                        },
                                        key(SDL_SCANCODE_RETURN)}),
                  kFramesRanOut)
            << "nothing to click or confirm";
        // The same menu runs again and closes on Escape, so a menu without buttons can still be
        // left.
        EXPECT_EQ(runUntilClosed(menu, {{}, key(SDL_SCANCODE_ESCAPE)}), System::kBackToGame);
    }
}

TEST_F(SystemMenu, ALogicalSizeChangeRebuildsAndKeepsTheFocusedEntry)
{
    const auto menu = std::make_shared<System>(1);
    // The focus is moved away from options, the entry this menu starts on. Otherwise a rebuild
    // that merely started over would look the same as one that kept the focus.
    ASSERT_TRUE(menu->focusScope.focusByName("return-to-title"));
    // Holding the old button keeps it alive, so the new one cannot get the same address and the
    // comparison below is reliable.
    const std::shared_ptr<Button> before = menu->quitButton;
    // The size is the one the menu was already laid out for; the rebuild takes place all the same.
    menu->relayout(kScreenWidth, kScreenHeight);
    ASSERT_TRUE(menu->quitButton);
    EXPECT_NE(menu->quitButton, before) << "built anew";
    EXPECT_EQ(menu->focusScope.focusedName(), "return-to-title") << "not the options entry it started on";
    // Still four entries: the rebuild replaces the old ones and does not add to them.
    EXPECT_EQ(entryNames(*menu).size(), 4u);
}

TEST_F(SystemMenu, TheHintBarShowsOnlyInGamepadMode)
{
    connectPad();
    const auto menu = std::make_shared<System>(0);
    std::vector<std::size_t> hints;
    // Notes the number of hints once for each frame, so the list can be read side by side with the
    // inputs.
    const auto note = [&] { hints.push_back(menu->hintCache.size()); };
    runFrames(menu, {{{}, note},
                     {key(SDL_SCANCODE_DOWN), note},
                     {press(SDL_GAMEPAD_BUTTON_DPAD_DOWN), note},
                     {release(SDL_GAMEPAD_BUTTON_DPAD_DOWN), note},
                     {key(SDL_SCANCODE_UP), note}});
    // No hints without input or after a key, then three from the first pad press on. The count is
    // still 3 after the last key, so the change back to the keyboard is checked by the highlight
    // below.
    EXPECT_EQ(hints, (std::vector<std::size_t>{0, 0, 3, 3, 3}));
    // The focus goes from return to save-load by key, on to options by pad and back to save-load
    // by key, so both devices move the same focus.
    EXPECT_EQ(menu->focusScope.focusedName(), "save-load") << "down by key, down by pad, up by key";
    EXPECT_FALSE(menu->focusScope.isHighlightVisible()) << "the keyboard took the input again";
}

}  // namespace
}  // namespace SystemMenuAloneTest
