// Asking and answering: which options show, the answer by mouse and keys,
// what cannot end a question, and multi-select questions.
#include "ChooseMenuWorld.h"

#include <gtest/gtest.h>

namespace ChooseMenuAnswerTest {

using ChooseMenuTest::AskOutcome;
using ChooseMenuTest::ChooseWorld;
using ChooseMenuTest::Frame;
using Picks = std::vector<std::int32_t>;

// Reads the tags in button order, so one list shows both which options have a button and where
// each stands. Place and tag part ways as soon as an option is hidden: for "a", "", "c" the result
// is {0, 2}.
std::vector<std::int32_t> buttonTags(const ChooseMenu& menu)
{
    std::vector<std::int32_t> tags;
    for (const auto& button : menu.optionButtons)
        tags.push_back(button->tag);
    return tags;
}

// Appends the parts in the order given, so a test can put its own frames before and after the
// frames of a click without knowing how many a click takes. A part written as {{}} is one frame
// with no input and no check.
std::vector<Frame> joined(std::vector<std::vector<Frame>> parts)
{
    std::vector<Frame> frames;
    for (auto& part : parts)
        frames.insert(frames.end(), part.begin(), part.end());
    return frames;
}

TEST(ChooseMenuAnswers, EmptyOptionsAreNotShownAndTheAnswerIsTheOptionIndex)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    // This check runs while the question is open, which is the only time the buttons of its
    // options can be looked at. Two buttons stand for three options, so position 1 holds option 2
    // and its caption "c".
    std::vector<Frame> frames{{.check = [&] {
        EXPECT_TRUE(menu.visible);
        EXPECT_TRUE(chooser.world.controller().isAnyMenuOpen());
        EXPECT_EQ(buttonTags(menu), (std::vector<std::int32_t>{0, 2}));
        EXPECT_EQ(menu.optionButtons[1]->caption.text, "c");
    }}};
    // The button is looked up when it is needed and not here, because the question has not been
    // asked yet and its buttons do not exist. With at(1), a missing button throws instead of
    // reading past the end.
    const auto second = [&menu]() -> const Element* { return menu.optionButtons.at(1).get(); };
    const AskOutcome outcome = chooser.ask(
        [](ChooseMenu& asked) { asked.runChoiceList("Which one?", {"a", "", "c"}, {true, true, true}); },
        joined({frames, ChooseWorld::clickFrames(second), {{}}}));

    EXPECT_FALSE(outcome.endedOpen);
    // The click went to the button at position 1, but the answer is its option index, 2.
    EXPECT_EQ(menu.selectedIndex(), 2);
    EXPECT_FALSE(menu.visible);
    EXPECT_FALSE(menu.isOpen());
    EXPECT_FALSE(chooser.world.controller().isAnyMenuOpen());
}

TEST(ChooseMenuAnswers, WhichOptionsAreVisible)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    ChooseMenuRequest request;
    request.message = "Which one?";
    request.options = {"a", "b", "", "d"};
    request.optionVisible = {true, false};  // the flags end before the options do
    ASSERT_TRUE(menu.open(request));
    // Option 1 is off by its flag and option 2 by its empty text. Option 3 has no flag at all and
    // is still shown: a missing flag counts as visible, so an empty flag list shows every option
    // that has a text.
    EXPECT_EQ(buttonTags(menu), (std::vector<std::int32_t>{0, 3}));
    EXPECT_EQ(menu.visibleOptionCount(), 2);
    // The indices 1 and 2 are hidden options, while -1, 4 and 99 lie outside the four options and
    // must simply give false.
    for (const std::int32_t index : {-1, 1, 2, 4, 99})
        EXPECT_FALSE(menu.isOptionVisible(index)) << index;
    EXPECT_EQ(menu.firstOptionText(), "a");
    // The texts go by place in the request, not by what is shown: option 1 is hidden and its text
    // still comes back.
    EXPECT_EQ(menu.secondOptionText(), "b");
}

TEST(ChooseMenuAnswers, AQuestionWithNothingToShowReturnsAtOnce)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    bool shownInAFrame = false;
    const AskOutcome outcome = chooser.ask(
        [](ChooseMenu& asked) { asked.runChoiceList("Which one?", {"a", "b"}, {false, false}); },
        {{.check = [&] { shownInAFrame = true; }}});
    // With both flags false there is no button that could end the question, so the call must
    // return before its first frame. The check in the script then never runs and the answer stays
    // at -1.
    EXPECT_EQ(outcome.framesRun, 0u);
    EXPECT_FALSE(shownInAFrame);
    EXPECT_EQ(menu.selectedIndex(), -1);
    EXPECT_FALSE(menu.visible);
    EXPECT_FALSE(menu.isOpen());
}

TEST(ChooseMenuAnswers, AQuitLeavesNoAnswerAndTheMenuHidden)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    chooser.ask([](ChooseMenu& asked) { asked.runTwoChoice("Stay?", "Yes", "No"); },
                {{.check = [] { Element::requestQuit(); }}, {}});
    // The quit came from inside the first frame, with no option chosen. It must end the question
    // like any other end, hidden and closed, but with -1 and not with the focused option.
    EXPECT_EQ(menu.selectedIndex(), -1);
    EXPECT_FALSE(menu.visible);
    EXPECT_FALSE(menu.isOpen());
}

TEST(ChooseMenuAnswers, EscapeAndCancelChangeNothing)
{
    ChooseWorld chooser;
    chooser.world.connectPad();
    ChooseMenu& menu = chooser.menu();
    // Filled by the first frame below, before any key or button is pressed. The lambda captures it
    // by reference and so compares with the recorded name, not with the empty string it has here.
    std::string focused;
    const auto unchanged = [&] {
        EXPECT_TRUE(menu.isOpen());
        EXPECT_TRUE(menu.visible);
        EXPECT_EQ(menu.selectedIndex(), -1);
        EXPECT_EQ(menu.focusScope.focusedName(), focused);
    };
    const AskOutcome outcome = chooser.ask(
        [](ChooseMenu& asked) { asked.runChoiceList("Which one?", {"a", "b", "c"}, {}); },
        {{.check = [&] { focused = menu.focusScope.focusedName(); }},
         {.input = [] { ChooseMenuTest::pushKey(SDL_SCANCODE_ESCAPE, true); }, .check = unchanged},
         {.input = [] { ChooseMenuTest::pushKey(SDL_SCANCODE_ESCAPE, false); }},
         {.input = [&] { chooser.world.pad->setButton(SDL_GAMEPAD_BUTTON_EAST, true); }, .check = unchanged},
         {.input = [&] { chooser.world.pad->setButton(SDL_GAMEPAD_BUTTON_EAST, false); }, .check = unchanged}});
    // Pins the recorded name. Without this, the comparisons above would also pass if both names
    // were empty.
    EXPECT_EQ(focused, "choice-0");
    // The question was still open when the script ran out of frames, so neither Escape nor the
    // pad's East button ended it.
    EXPECT_TRUE(outcome.endedOpen);
    EXPECT_EQ(menu.selectedIndex(), -1);
}

TEST(ChooseMenuAnswers, ADigitPicksThatButtonOfTheShownPage)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    std::int32_t third = -1;
    chooser.ask([](ChooseMenu& asked) { asked.runChoiceList("Which one?", ChooseWorld::numberedOptions(40), {}); },
                {{.input = [] { ChooseMenuTest::pushWheel(320, 240, -1.0f); },
                  .check =
                      [&] {
                          // Pages count from 0, so one wheel step has moved on to the second page.
                          // A failed ASSERT leaves only this lambda, not the test; the recorded
                          // tag then stays at -1 and the check after the question fails too.
                          ASSERT_EQ(menu.page(), 1);
                          ASSERT_GE(menu.optionButtons.size(), 3u);
                          third = menu.optionButtons[2]->tag;
                      }},
                 ChooseWorld::keyFrame(SDL_SCANCODE_3),
                 {}});
    // On the first page the third button is option 2. A larger tag proves that the digit was
    // matched to the buttons on the page now shown and not to the option list.
    EXPECT_GT(third, 2);
    EXPECT_EQ(menu.selectedIndex(), third);
}

TEST(ChooseMenuAnswers, DigitZeroIsTheTenthButton)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    std::int32_t tenth = -1;
    chooser.ask(
        [](ChooseMenu& asked) {
            // A multi-select question is used because a pick does not end it, so the check in the
            // same frame as the key can read the pick. The last argument is the limit, here one
            // pick.
            asked.runMultipleChoice("Pick one", ChooseWorld::numberedOptions(12), {}, 3, 1);
        },
        {{.check =
              [&] {
                  ASSERT_GE(menu.optionButtons.size(), 10u);
                  tenth = menu.optionButtons[9]->tag;
              }},
         {.input = [] { ChooseMenuTest::pushKey(SDL_SCANCODE_0, true); },
          .check = [&] { EXPECT_EQ(menu.selectedIndices(), (Picks{tenth})); }}});
    // Digits 1 to 9 stand for positions 0 to 8, and 0 follows them as position 9. No option is
    // hidden here, so position and option index are the same.
    EXPECT_EQ(tenth, 9);
}

TEST(ChooseMenuAnswers, ADigitHeldDownAnswersOnlyTheFirstQuestion)
{
    ChooseWorld chooser;
    std::int32_t firstAnswer = -1;
    std::int32_t secondAnswer = -1;
    const AskOutcome outcome = chooser.ask(
        [&](ChooseMenu& asked) {
            asked.runChoiceList("First?", {"a", "b", "c"}, {});
            // Copied out before the next question is asked, because asking starts with no answer
            // again: the same call gives -1 after the second question.
            firstAnswer = asked.selectedIndex();
            chooser.pushPendingInput();
            asked.runChoiceList("Second?", {"x", "y", "z"}, {});
            secondAnswer = asked.selectedIndex();
        },
        {ChooseWorld::keyFrame(SDL_SCANCODE_2), ChooseWorld::keyFrame(SDL_SCANCODE_2, true),
         ChooseWorld::keyFrame(SDL_SCANCODE_2, true), {}});
    EXPECT_EQ(firstAnswer, 1);
    // The repeats of the held key reached the second question and did not answer it.
    EXPECT_EQ(outcome.framesRun, 4u);
    EXPECT_TRUE(outcome.endedOpen);
    // Had a repeat counted as a new press, it would have picked the second button here as well and
    // given 1.
    EXPECT_EQ(secondAnswer, -1);
}

// Key 3 gives {2} and key 2 gives {2, 1}. Key 1 is refused because the limit of 2 is reached. Key
// 2 again takes option 1 back, leaving {2}, and now key 1 fits: {2, 0}. The list keeps the order
// of picking and is not sorted.
TEST(ChooseMenuAnswers, MultiSelectPicksUpToTheLimitAndConfirmsInPickingOrder)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    const auto entries = [&chooser] { return chooser.entryNames(); };
    // Asks for the names anew on each call, because entries come and go with the picks. The local
    // copy makes begin and end belong to the same list.
    const auto hasEntry = [&entries](const std::string& name) {
        const std::vector<std::string> names = entries();
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    const auto confirm = [&menu]() -> const Element* { return menu.confirmButton.get(); };
    std::vector<Frame> picks{
        {.check =
             [&] {
                 ASSERT_TRUE(menu.clearButton && menu.confirmButton);
                 EXPECT_EQ(menu.clearButton->caption.text, "清空");
                 EXPECT_EQ(menu.confirmButton->caption.text, "确定");
                 // With no pick there is nothing to clear and the limit is not met. Both buttons
                 // exist but take no input, and the focus must not be able to reach them either.
                 EXPECT_FALSE(menu.clearButton->inputEnabled);
                 EXPECT_FALSE(menu.confirmButton->inputEnabled);
                 EXPECT_FALSE(hasEntry("clear"));
                 EXPECT_FALSE(hasEntry("confirm"));
             }},
        {.input = [] { ChooseMenuTest::pushKey(SDL_SCANCODE_3, true); },
         .check =
             [&] {
                 EXPECT_EQ(menu.selectedIndices(), (Picks{2}));
                 EXPECT_TRUE(menu.clearButton->inputEnabled);
                 EXPECT_TRUE(hasEntry("clear"));
                 // One pick of two is enough for clearing but not for confirming.
                 EXPECT_FALSE(hasEntry("confirm"));
                 EXPECT_TRUE(menu.optionButtons[2]->isSelected());
                 // A pick shows its caption in the selected look.
                 EXPECT_TRUE(ChooseWorld::showsColour(ChooseWorld::rectOf(*menu.optionButtons[2]),
                                                      SampleGen::kSampleChooseSelectedText));
                 // An option that is not picked, for contrast: the colour found above must come
                 // from the pick and not from a look that all buttons share.
                 EXPECT_FALSE(ChooseWorld::showsColour(ChooseWorld::rectOf(*menu.optionButtons[3]),
                                                       SampleGen::kSampleChooseSelectedText));
             }},
        {.input = [] { ChooseMenuTest::pushKey(SDL_SCANCODE_2, true); },
         .check =
             [&] {
                 EXPECT_EQ(menu.selectedIndices(), (Picks{2, 1}));
                 // The second pick meets the limit. Confirm now takes input, has the selected look
                 // and becomes a focus entry, all in the same frame.
                 EXPECT_TRUE(menu.confirmButton->inputEnabled);
                 EXPECT_TRUE(menu.confirmButton->isSelected());
                 EXPECT_TRUE(hasEntry("confirm"));
             }},
        {.input = [] { ChooseMenuTest::pushKey(SDL_SCANCODE_1, true); },
         .check = [&] { EXPECT_EQ(menu.selectedIndices(), (Picks{2, 1})) << "a third pick"; }},
        {.input = [] { ChooseMenuTest::pushKey(SDL_SCANCODE_2, true); },
         .check =
             [&] {
                 // Pressing the digit of a picked option takes the pick back. The count falls
                 // below the limit, so confirm is switched off and leaves the focus entries again.
                 EXPECT_EQ(menu.selectedIndices(), (Picks{2}));
                 EXPECT_FALSE(menu.confirmButton->inputEnabled);
                 EXPECT_FALSE(hasEntry("confirm"));
             }},
        ChooseWorld::keyFrame(SDL_SCANCODE_1),
    };
    const AskOutcome outcome =
        chooser.ask([](ChooseMenu& asked) { asked.runMultipleChoice("Pick two", {"a", "b", "c", "d"}, {}, 2, 2); },
                    joined({picks, ChooseWorld::clickFrames(confirm), {{}}}));
    EXPECT_FALSE(outcome.endedOpen);
    EXPECT_TRUE(menu.selection().isConfirmed());
    // The picks can still be read after the question has closed.
    EXPECT_EQ(menu.selectedIndices(), (Picks{2, 0}));
    EXPECT_FALSE(menu.visible);
}

TEST(ChooseMenuAnswers, ClearTakesEveryPick)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    const auto clear = [&menu]() -> const Element* { return menu.clearButton.get(); };
    const AskOutcome outcome = chooser.ask(
        [](ChooseMenu& asked) { asked.runMultipleChoice("Pick two", {"a", "b", "c"}, {}, 1, 2); },
        joined({{ChooseWorld::keyFrame(SDL_SCANCODE_1)},
                ChooseWorld::clickFrames(clear),
                {{.check = [&] {
                    EXPECT_TRUE(menu.selectedIndices().empty());
                    EXPECT_FALSE(menu.clearButton->inputEnabled);
                }}}}));
    // Clearing takes the picks away without ending the question.
    EXPECT_TRUE(outcome.endedOpen);
}

// A question may ask for as many picks as it shows (a hidden option aside):
// it opens, and picking every shown option lets it be confirmed.
TEST(ChooseMenuAnswers, ALimitOfEveryShownOptionOpensAndPickingThemAllAnswers)
{
    ChooseWorld chooser;
    ChooseMenu& menu = chooser.menu();
    const auto confirm = [&menu]() -> const Element* { return menu.confirmButton.get(); };
    bool complete = false;
    // Option 1 is empty and has no button, so digit 2 is option 2 and digit 1 is option 0. That
    // gives the picks {2, 0}.
    std::vector<Frame> picks{ChooseWorld::keyFrame(SDL_SCANCODE_2), ChooseWorld::keyFrame(SDL_SCANCODE_1)};
    // Belongs to the frame of the second pick. The state of confirm has to be recorded there,
    // before the click closes the question.
    picks.back().check = [&] { complete = menu.confirmButton->inputEnabled != 0; };
    const AskOutcome outcome =
        chooser.ask([](ChooseMenu& asked) { asked.runMultipleChoice("Pick two", {"a", "", "c"}, {}, 1, 2); },
                    joined({picks, ChooseWorld::clickFrames(confirm), {{}}}));
    EXPECT_TRUE(complete);
    EXPECT_FALSE(outcome.endedOpen);
    EXPECT_TRUE(menu.selection().isConfirmed());
    EXPECT_EQ(menu.selectedIndices(), (Picks{2, 0}));
}

TEST(ChooseMenuAnswers, AMultiSelectLimitThatCannotBeMetIsNotShown)
{
    ChooseWorld chooser;
    // A limit must be at least 1 and at most the number of shown options. Three options are given,
    // but the empty one does not count, so 3 is already too many.
    for (const std::int32_t limit : {0, -2, 3}) {
        const AskOutcome outcome = chooser.ask(
            [limit](ChooseMenu& asked) {
                asked.runMultipleChoice("Pick", {"a", "", "c"}, {}, 1, limit);  // two visible
            },
            {{}});
        const ChooseMenu& menu = chooser.menu();
        // One frame was offered and none ran: the question was refused before its loop began.
        EXPECT_EQ(outcome.framesRun, 0u) << limit;
        EXPECT_FALSE(menu.visible) << limit;
        EXPECT_TRUE(menu.selectedIndices().empty()) << limit;
    }
}

}  // namespace ChooseMenuAnswerTest
