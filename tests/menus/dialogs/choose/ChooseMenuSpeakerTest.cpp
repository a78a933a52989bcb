// Questions asked with a speaker's name and portrait, and questions that
// live through a change of the logical screen size.
#include "ChooseMenuWorld.h"

#include "ui/components/containers/ImageContainer.h"
#include "ui/components/labels/Label.h"

#include <gtest/gtest.h>

namespace ChooseMenuSpeakerTest {

using ChooseMenuTest::AskOutcome;
using ChooseMenuTest::ChooseWorld;
using ChooseMenuTest::Frame;
using Picks = std::vector<std::int32_t>;

// Builds the request for menu.open, so that the layout can be tested without a loop. display picks
// how the name is placed: the tests below expect 0 to line it up with the message, 1 to set it at
// the right edge, and the other values tried to hide it.
ChooseMenuRequest speakerQuestion(std::int32_t display)
{
    ChooseMenuRequest request;
    request.message = "Will you help me?";
    request.options = {"Yes", "No"};
    request.speakerChoice = true;
    request.speakerName = "Old Wen";
    request.portraitFile = SampleGen::kSampleChoosePortrait;
    request.speakerDisplay = display;
    return request;
}

// Widened to 64 bits before adding, so that x + w cannot overflow int.
std::int64_t rightEdge(const Element& element)
{
    return std::int64_t{element.x} + element.w;
}

TEST(ChooseMenuSpeaker, ThePortraitComesFromThePortraitFolder)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    // Asked through the loop and not with open, because showsColour reads pixels, which are there
    // once a frame is drawn.
    chooser.ask(
        [](ChooseMenu& asked) {
            asked.runSpeakerChoice("Old Wen", SampleGen::kSampleChoosePortrait, 0, "Will you help me?",
                                   {"Yes", "No"}, {});
        },
        {{.check = [&menu] {
            ASSERT_TRUE(menu.portraitImage);
            EXPECT_TRUE(menu.portraitImage->visible);
            EXPECT_NE(menu.portraitImage->image, nullptr);
            // One matching pixel is enough. The colour ties the loaded image to the sample
            // portrait, which the check for a non-null image alone would not do.
            EXPECT_TRUE(ChooseWorld::showsColour(ChooseWorld::rectOf(*menu.portraitImage),
                                                 SampleGen::kSampleChoosePortraitColour, 24));
            // The name and the message share the text area right of the portrait.
            ASSERT_TRUE(menu.speakerLabel && menu.messageLabel);
            EXPECT_TRUE(menu.speakerLabel->visible);
            EXPECT_EQ(menu.speakerLabel->text, "Old Wen");
            EXPECT_GT(menu.speakerLabel->x, rightEdge(*menu.portraitImage));
            EXPECT_EQ(menu.speakerLabel->x, menu.messageLabel->x);
            EXPECT_EQ(menu.speakerLabel->w, menu.messageLabel->w);
            EXPECT_LT(menu.speakerLabel->y, menu.messageLabel->y);
        }}});
    // Can be read after the loop has freed its windows, because ChooseWorld keeps its own shared
    // pointer to the menu.
    EXPECT_FALSE(menu.visible);
}

TEST(ChooseMenuSpeaker, DisplayOneRightAlignsTheNameInTheTextArea)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    ASSERT_TRUE(menu.open(speakerQuestion(1)));
    ASSERT_TRUE(menu.speakerLabel->visible);
    EXPECT_EQ(rightEdge(*menu.speakerLabel), rightEdge(*menu.messageLabel));
    // The name is right-aligned by narrowing the label to the text and moving it: both labels end
    // at the same edge, but the name starts further right.
    EXPECT_GT(menu.speakerLabel->x, menu.messageLabel->x);
    int nameWidth = 0;
    int nameHeight = 0;
    // Measured at the label's own font size, so the comparison holds whichever size the layout
    // chose.
    ASSERT_TRUE(chooser.world.engine.getTextSize("Old Wen", menu.speakerLabel->fontSize, nameWidth, nameHeight));
    EXPECT_EQ(menu.speakerLabel->w, nameWidth);
}

TEST(ChooseMenuSpeaker, OtherDisplayModesHideTheNameButKeepThePortrait)
{
    // Each value gets a world of its own, so nothing left from the previous question can affect
    // the result.
    for (const std::int32_t display : {2, -1, 7}) {
        ChooseWorld chooser;
        ChooseMenu& menu = chooser.menu();
        ASSERT_TRUE(menu.open(speakerQuestion(display)));
        EXPECT_FALSE(menu.speakerLabel->visible) << display;
        EXPECT_TRUE(menu.portraitImage->visible) << display;
        EXPECT_NE(menu.portraitImage->image, nullptr) << display;
    }
    // Without a portrait file only the name shows.
    ChooseWorld chooser;
    ChooseMenuRequest request = speakerQuestion(0);
    request.portraitFile.clear();
    ASSERT_TRUE(chooser.menu().open(request));
    EXPECT_TRUE(chooser.menu().speakerLabel->visible);
    EXPECT_FALSE(chooser.menu().portraitImage->visible);
}

// A logical-size change as the engine announces it.
void announceSizeChange(ChooseWorld& chooser)
{
    // The event carries the screen size the world already has: the menu is rebuilt, but its layout
    // has no reason to change. It is queued for after the poll, which would otherwise drop it.
    AEvent change;
    change.type = AEventType::LogicalSizeChanged;
    change.x = TestSupport::MenuWorld::kScreenWidth;
    change.y = TestSupport::MenuWorld::kScreenHeight;
    chooser.queueAfterPoll(change);
}

TEST(ChooseMenuSpeaker, ASizeChangeKeepsTheSpeakerQuestion)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    // Weak, so that it does not itself keep the old portrait alive. Its expiry proves the rebuild
    // took place; without that the checks after it could pass on an untouched menu.
    std::weak_ptr<Element> oldPortrait;
    const AskOutcome outcome = chooser.ask(
        [](ChooseMenu& asked) {
            asked.runSpeakerChoice("Old Wen", SampleGen::kSampleChoosePortrait, 1, "Will you help me?",
                                   {"Yes", "No"}, {});
        },
        {{.check = [&] { oldPortrait = menu.portraitImage; }},
         {.input = [&] { announceSizeChange(chooser); },
          .check =
              [&] {
                  EXPECT_TRUE(oldPortrait.expired()) << "the menu was not rebuilt";
                  EXPECT_TRUE(menu.isOpen());
                  EXPECT_TRUE(menu.visible);
                  EXPECT_TRUE(menu.running);
                  EXPECT_TRUE(menu.isSpeakerChoice());
                  EXPECT_EQ(menu.speakerName(), "Old Wen");
                  EXPECT_EQ(menu.speakerDisplay(), 1);
                  EXPECT_EQ(menu.message(), "Will you help me?");
                  EXPECT_TRUE(menu.speakerLabel->visible);
                  EXPECT_EQ(rightEdge(*menu.speakerLabel), rightEdge(*menu.messageLabel));
                  EXPECT_TRUE(menu.portraitImage->visible);
                  EXPECT_NE(menu.portraitImage->image, nullptr);
                  EXPECT_EQ(menu.messageLabel->text, "Will you help me?");
              }},
         ChooseWorld::keyFrame(SDL_SCANCODE_2),
         {}});
    // Key 2 answers the question, which ends the loop before the driver runs out of frames, and
    // picks index 1.
    EXPECT_FALSE(outcome.endedOpen);
    EXPECT_EQ(menu.selectedIndex(), 1);
}

TEST(ChooseMenuSpeaker, ASizeChangeKeepsAMultiSelectQuestionOnItsPage)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    Picks picks;
    std::string focused;
    // Looked up when the click runs, because the size change in between replaces the menu's
    // elements.
    const auto confirm = [&menu]() -> const Element* { return menu.confirmButton.get(); };
    // Turns to the second page, picks two options there, presses Right, notes picks and focus,
    // then changes the size and compares.
    std::vector<Frame> frames{
        {.input = [] { ChooseMenuTest::pushWheel(320, 240, -1.0f); },
         .check = [&] { ASSERT_EQ(menu.page(), 1); }},
        ChooseWorld::keyFrame(SDL_SCANCODE_2),
        ChooseWorld::keyFrame(SDL_SCANCODE_1),
        {.input = [] { ChooseMenuTest::pushKey(SDL_SCANCODE_RIGHT, true); },
         .check =
             [&] {
                 picks = menu.selectedIndices();
                 focused = menu.focusScope.focusedName();
                 ASSERT_EQ(picks.size(), 2u);
                 EXPECT_TRUE(menu.keyboardHighlight());
             }},
        {.input = [&] { announceSizeChange(chooser); },
         .check =
             [&] {
                 EXPECT_TRUE(menu.running);
                 EXPECT_TRUE(menu.isOpen());
                 EXPECT_TRUE(menu.isMultiSelect());
                 EXPECT_EQ(menu.columns(), 2);
                 EXPECT_EQ(menu.page(), 1);
                 EXPECT_EQ(menu.selectedIndices(), picks);
                 EXPECT_EQ(menu.selection().limit(), 2);
                 EXPECT_EQ(menu.focusScope.focusedName(), focused);
                 EXPECT_TRUE(menu.keyboardHighlight());
                 EXPECT_TRUE(menu.confirmButton->inputEnabled);
                 // The rebuilt buttons must show the picks again. The tag is the option's index in
                 // the whole question, so the lookup holds on the second page as well.
                 for (const auto& button : menu.optionButtons)
                     EXPECT_EQ(button->isSelected(), menu.isOptionSelected(button->tag)) << button->tag;
             }},
    };
    for (Frame& frame : ChooseWorld::clickFrames(confirm))
        frames.push_back(frame);
    frames.push_back({});
    const AskOutcome outcome = chooser.ask(
        [](ChooseMenu& asked) {
            asked.runMultipleChoice("Pick two", ChooseWorld::numberedOptions(60), {}, 2, 2);
        },
        frames);
    EXPECT_FALSE(outcome.endedOpen);
    EXPECT_TRUE(menu.selection().isConfirmed());
    EXPECT_EQ(menu.selectedIndices(), picks);
    // Indices 0 and 1 are what keys 1 and 2 would pick on the first page; a larger one shows that
    // the keys count from the start of the current page.
    EXPECT_GT(picks.front(), 1);  // options of the second page
}

}  // namespace ChooseMenuSpeakerTest
