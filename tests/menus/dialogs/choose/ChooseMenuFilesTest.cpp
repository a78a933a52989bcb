// The choice menu built from its menu file: the sample pack's, and packs
// whose files lack parts of it.
#include "ChooseMenuWorld.h"
#include "MenuLoopFixture.h"
#include "MenuPackFixture.h"

#include "platform/files/reading/WholeFileRead.h"
#include "ui/components/labels/Label.h"

#include <gtest/gtest.h>

namespace ChooseMenuFilesTest {

using MenuTest::IniKeys;
using MenuTest::MenuPack;
using MenuTest::menuComponent;

constexpr const char* kMenuFile = "ini\\ui\\choose\\choose.menu.ini";

// Compares position as well as size, so a rectangle that was only moved counts as different.
bool sameRect(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(ChooseMenuFiles, TheSamplePackMenuHasEveryPart)
{
    ChooseMenuTest::ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    EXPECT_TRUE(menu.messageLabel);
    // These two stop the test on failure, because selectA is dereferenced further down.
    ASSERT_TRUE(menu.selectA);
    ASSERT_TRUE(menu.selectB);
    EXPECT_TRUE(menu.hasButtonStyle());
    EXPECT_NE(menu.image, nullptr) << "the window picture";
    EXPECT_TRUE(menu.stretch);
    // The menu keeps its colours with alpha in the top byte. The sample's text colour is given
    // full alpha here so that the two can be compared.
    EXPECT_EQ(menu.selectA->hoverColor, 0xFF000000u | SampleGen::kSampleChooseHoverText);
    EXPECT_GE(menu.referenceButtonGap(), 0);
    EXPECT_FALSE(menu.visible);
    EXPECT_EQ(menu.priority, 0);
    // The speaker's parts are the menu's own.
    ASSERT_TRUE(menu.speakerLabel && menu.portraitImage);
    EXPECT_EQ(menu.speakerLabel->name, "choosePlusSpeaker");
    EXPECT_EQ(menu.portraitImage->name, "choosePlusPortrait");
    EXPECT_FALSE(menu.speakerLabel->hitTestable);
    // The question's texts are laid out on the window picture.
    ChooseMenuRequest request;
    request.message = "Which way?";
    request.options = {"North", "South", "East"};
    ASSERT_TRUE(menu.open(request));
    EXPECT_TRUE(menu.messageLabel->visible);
    EXPECT_EQ(menu.messageLabel->text, "Which way?");
    EXPECT_TRUE(menu.messageLabel->autoNextLine);
    // Guards the index below. The first two places belong to selectA and selectB, so index 2 is
    // the first button that the menu makes itself.
    ASSERT_EQ(menu.optionButtons.size(), 3u);
    EXPECT_EQ(menu.optionButtons[2]->hoverColor, menu.selectA->hoverColor) << "made from the style file";
}

// Writes a small menu pack with chosen parts left out, then builds a menu on it. The files have to
// be written before the menu is constructed, because its parts and its button style are already
// there, or missing, straight after construction.
class ChooseMenuPackTest : public MenuTest::MenuLoopTest {
protected:
    // The parts a test leaves out are not written.
    void writeMenu(bool withMessage, bool withSelectA, bool withSelectB)
    {
        pack.writeBounds("ini\\ui\\choose\\window.ini", 100, 300, 440, 120);
        std::vector<MenuTest::IniSection> sections{{"menu", {{"name", "ChooseMenu"},
                                                             {"window", "ini\\ui\\choose\\window.ini"}}}};
        // Raised only for parts that are written, so the component numbers run from 1 without a
        // gap. With the message left out, selectA is 1 and selectB is 2.
        int number = 0;
        if (withMessage) {
            pack.writeBounds("ini\\ui\\choose\\message.ini", 30, 8, 380, 30, {{"Font", "14"}});
            sections.push_back(menuComponent(++number, "Label", "messageLabel", "ini\\ui\\choose\\message.ini"));
        }
        if (withSelectA) {
            pack.writeBounds("ini\\ui\\choose\\a.ini", 30, 50, 380, 22, {{"HoverColor", "10,200,30"}});
            sections.push_back(menuComponent(++number, "ChooseTextButton", "selectA", "ini\\ui\\choose\\a.ini"));
        }
        if (withSelectB) {
            // selectA ends at 50 + 22 = 72 and this one starts at 80. The space of 8 between them
            // is the button gap that a test below expects, so these numbers have to change
            // together.
            pack.writeBounds("ini\\ui\\choose\\b.ini", 30, 80, 380, 22);
            sections.push_back(menuComponent(++number, "ChooseTextButton", "selectB", "ini\\ui\\choose\\b.ini"));
        }
        pack.writeIni(kMenuFile, sections);
    }

    // Runs the open question with the key pressed before its first frame;
    // false when the key did not end it within a few frames.
    static bool answerWithKey(ChooseMenu& menu, SDL_Scancode key)
    {
        int frames = 0;
        bool ended = true;
        Element::setAfterDrawHook([&](Engine*) {
            // A question that the key did not end would keep run() going for ever. From the fifth
            // drawn frame on the hook stops it and notes the failure; a question that has already
            // ended by then is left alone.
            if (++frames >= 5 && menu.running) {
                ended = false;
                menu.running = 0;
            }
        });
        MenuTest::pushKey(key, true);
        menu.run();
        // The hook holds references to this function's locals, so it must be gone before they are.
        Element::setAfterDrawHook({});
        return ended;
    }

    // All four options have a text and no flags, so any tag missing from the buttons points to a
    // place without a button and not to a hidden option.
    static ChooseMenuRequest fourOptions()
    {
        ChooseMenuRequest request;
        request.message = "Which one?";
        request.options = {"a", "b", "c", "d"};
        return request;
    }

    MenuPack pack;
};

TEST_F(ChooseMenuPackTest, WithoutSelectBTheSecondPlaceOfAPageHasNoButton)
{
    writeMenu(true, true, false);
    const auto menu = std::make_shared<ChooseMenu>();
    EXPECT_FALSE(menu->selectB);
    // The gap is measured between selectA and selectB. With one of them missing there is nothing
    // to measure and the default is used.
    EXPECT_EQ(menu->referenceButtonGap(), ChooseMenuDefaults::kButtonGap);
    ASSERT_TRUE(menu->open(fourOptions()));
    std::vector<std::int32_t> tags;
    for (const auto& button : menu->optionButtons)
        tags.push_back(button->tag);
    // Option 1 falls to the place that has no button and is passed over. It does not move to the
    // next place, so options 2 and 3 keep theirs.
    EXPECT_EQ(tags, (std::vector<std::int32_t>{0, 2, 3}));

    // The others still answer: the second button is option 2's.
    EXPECT_TRUE(answerWithKey(*menu, SDL_SCANCODE_2));
    EXPECT_EQ(menu->selectedIndex(), 2);
    EXPECT_FALSE(menu->visible);
}

TEST_F(ChooseMenuPackTest, WithoutMessageLabelTheDefaultRectanglesStay)
{
    writeMenu(false, true, true);
    const auto menu = std::make_shared<ChooseMenu>();
    EXPECT_FALSE(menu->messageLabel);
    EXPECT_TRUE(sameRect(menu->referenceMessageRect(), ChooseMenuDefaults::kMessageRect));
    EXPECT_TRUE(sameRect(menu->referenceButtonRect(), Rect{30, 50, 380, 22}));
    // Measured from the two buttons: 80 - (50 + 22) = 8.
    EXPECT_EQ(menu->referenceButtonGap(), 8);
    EXPECT_TRUE(sameRect(menu->referencePanelRect(), Rect{100, 300, 440, 120}));
    ASSERT_TRUE(menu->open(fourOptions()));
    EXPECT_EQ(menu->optionButtons.size(), 4u);
    // Without the message part there is no message.ini with its font size of 14, and the speaker's
    // label has the default size.
    EXPECT_EQ(menu->speakerLabel->fontSize, Label::kDefaultFontSize);
}

TEST_F(ChooseMenuPackTest, AStyleFileThatCannotBeReadLeavesTheDefaultLooks)
{
    // The menu names no file for selectA: the style is "ini\ui\choose\btnA.ini".
    const std::string styleFile = "ini\\ui\\choose\\btnA.ini";
    const IniKeys style{{"HoverColor", "10,200,30"}};
    struct Case {
        const char* what;
        std::function<void()> write;
        bool styled;
    };
    const Case cases[] = {
        {"missing", [] {}, false},
        {"oversized",
         [&] {
             // Padded with comment lines past the cap.
             std::string text = "[Init]\nHoverColor=10,200,30\n";
             // The text starts with a valid colour, so only its length can keep the style from
             // being used. Whole lines are added until the size is at least one byte over the
             // limit.
             while (text.size() <= static_cast<std::size_t>(ChooseMenu::kStyleFileLimit))
                 text += "; padding padding padding padding padding padding padding padding\n";
             pack.folder.writeFile("pack/ini/ui/choose/btnA.ini", text);
         },
         false},
        {"readable", [&] { pack.writeInit(styleFile, style); }, true},
    };
    for (const Case& c : cases) {
        // Clears away what an earlier case wrote, so that each case starts without the file;
        // removing a file that does not exist is no error. The path is the one in styleFile, as it
        // lies on disk inside the pack.
        std::filesystem::remove(pack.folder / "pack/ini/ui/choose/btnA.ini");
        writeMenu(true, false, true);
        c.write();
        const auto menu = std::make_shared<ChooseMenu>();
        // Checked before any question is opened: the style is read when the menu is built.
        EXPECT_EQ(menu->hasButtonStyle(), c.styled) << c.what;
        ASSERT_TRUE(menu->open(fourOptions())) << c.what;
        // No selectA: slot 0 has no button; slot 1 is selectB, the rest are made.
        ASSERT_EQ(menu->optionButtons.size(), 3u) << c.what;
        // Option 0 has no button, so position 0 is option 1 on selectB, and position 1 is option
        // 2, the first button made from the style.
        EXPECT_EQ(menu->optionButtons[1]->tag, 2) << c.what;
        // The colour 10,200,30 is 0A, C8, 1E in hexadecimal, with full alpha FF in front.
        const std::uint32_t expected = c.styled ? 0xFF0AC81Eu : ChooseTextButton::kDefaultHoverColor;
        EXPECT_EQ(menu->optionButtons[1]->hoverColor, expected) << c.what;
        EXPECT_EQ(menu->optionButtons[2]->hoverColor, expected) << c.what;
    }
}

TEST_F(ChooseMenuPackTest, WithoutAMenuFileTheMenuStillAsks)
{
    const auto menu = std::make_shared<ChooseMenu>();
    EXPECT_FALSE(menu->selectA);
    EXPECT_TRUE(sameRect(menu->referencePanelRect(), ChooseMenuDefaults::kPanelRect));
    ASSERT_TRUE(menu->open(fourOptions()));
    // Every option gets a button but the two places that have none.
    EXPECT_EQ(menu->optionButtons.size(), 2u);
    EXPECT_TRUE(answerWithKey(*menu, SDL_SCANCODE_1));
    // Options 0 and 1 fall to the places of selectA and selectB, which do not exist here. The
    // first button on screen is therefore option 2, and digit 1 picks it.
    EXPECT_EQ(menu->selectedIndex(), 2);
}

}  // namespace ChooseMenuFilesTest
