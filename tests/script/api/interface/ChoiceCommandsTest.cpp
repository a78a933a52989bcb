// The choice commands through Lua in the real choice menu of the real menu
// controller: which options a question offers (conditions in braces, empty
// and hidden options), what the answer stores, the speaker of ChoosePlus
// and the picks of ChooseMultiple. A per-frame action notes each question
// as the menu shows it and answers it with clicks on the option buttons or
// with the controller's Down and Confirm actions.
#include "InterfaceCommandFixture.h"

#include "SampleChooseMenu.h"
#include "SampleTalkDialog.h"
#include "SdlInput.h"
#include "script/api/choice/ChoiceOperations.h"

#include "engine/Engine.h"
#include "engine/input/AEvent.h"
#include "menus/dialogs/choose/ChooseMenu.h"
#include "menus/dialogs/talk/Dialog.h"
#include "player/core/Player.h"
#include "ui/components/buttons/ChooseTextButton.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/element/Element.h"
#include "ui/element/UIAction.h"
#include "world/state/TalkTextList.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace InterfaceCommandTest {
namespace {

constexpr const char* kChoicePortraitTable = "[PORTRAIT]\r\n0=zero.asf\r\n1=one.asf\r\n2=two.asf\r\n";

// How the player answers one question: the options to pick, in order (a
// single-answer question takes the first), by mouse or by controller.
struct Answer {
    std::vector<std::int32_t> picks;
    bool byPad = false;
};

// A question as the menu showed it.
struct Question {
    std::string message;
    std::vector<std::string> offered;  // "index:text" of each offered option
    bool twoChoice = false;
    bool multiSelect = false;
    bool speakerChoice = false;
    std::int32_t columns = 1;
    std::string speaker;
    std::string portrait;
    std::int32_t speakerDisplay = 2;
};

using Offered = std::vector<std::string>;

class ChoiceCommandsTest : public InterfaceCommandsTest {
protected:
    void SetUp() override
    {
        InterfaceCommandsTest::SetUp();
        // Pictures cached by an earlier test belong to an engine that is gone.
        BaseComponent::purgeImageCache();
        for (const SampleGen::SampleFile& file : SampleGen::sampleChooseMenuFiles())
            writePackFile(file.path, std::string(file.bytes.begin(), file.bytes.end()));
        for (const SampleGen::SampleFile& file : SampleGen::sampleTalkDialogFiles())
            writePackFile(file.path, std::string(file.bytes.begin(), file.bytes.end()));
        writePackFile(SampleGen::kSamplePortraitTable, kChoicePortraitTable);
        // The windows were built before the pack held their files.
        menu().init();
        menus().dialog->init();
        // Drawn, as in the game: only shown elements take focus and clicks.
        game().drawable = 1;
        world->everyFrame([this](int) { answerQuestion(); });
    }
    void TearDown() override
    {
        menus().freeResource();
        BaseComponent::purgeImageCache();
        InterfaceCommandsTest::TearDown();
    }

    ChooseMenu& menu() { return *menus().chooseMenu; }
    VariableList& variables() { return *game().variableList(); }
    std::int32_t variable(const std::string& name) { return variables().getInt(name); }
    bool hasVariable(const std::string& name) { return variables().has(name); }

    // Runs the chunk (which must succeed) answering its questions in turn.
    TestSupport::ScriptRun ask(const std::string& chunk, std::vector<Answer> answers)
    {
        answers_.assign(answers.begin(), answers.end());
        questions.clear();
        steps_.clear();
        answering_ = true;
        const TestSupport::ScriptRun outcome = world->run(chunk);
        answering_ = false;
        EXPECT_EQ(outcome.status, 0) << chunk << "\n" << outcome.log;
        EXPECT_TRUE(answers_.empty()) << chunk << ": not every answer was asked for";
        EXPECT_FALSE(menu().visible) << "hidden after the question";
        return outcome;
    }

    // The one question the chunk asked, answered with `pick` by mouse.
    Question askOne(const std::string& chunk, std::int32_t pick, bool byPad = false)
    {
        ask(chunk, {{{pick}, byPad}});
        EXPECT_EQ(questions.size(), 1u) << chunk;
        return questions.empty() ? Question{} : questions.front();
    }

    std::vector<Question> questions;

private:
    static void push(std::uint32_t type, std::uint64_t id, int x, int y)
    {
        AEvent event;
        event.type = type;
        event.id = id;
        event.x = x;
        event.y = y;
        event.repeat = 1;
        Engine::getInstance().pushEvent(event);
    }

    // The button of the option on the shown page.
    std::shared_ptr<ChooseTextButton> buttonOf(std::int32_t option)
    {
        for (const auto& button : menu().optionButtons)
            if (button && button->visible && button->tag == option)
                return button;
        return nullptr;
    }

    // A left click in the middle of the button: pressed in one frame and
    // released in the next.
    void queueClick(const std::function<std::shared_ptr<ChooseTextButton>()>& target)
    {
        const auto at = std::make_shared<std::pair<int, int>>();
        steps_.push_back([target, at] {
            const std::shared_ptr<ChooseTextButton> button = target();
            ASSERT_NE(button, nullptr) << "no such button on the page";
            *at = {button->x + button->w / 2, button->y + button->h / 2};
            // The mouse rests there too: every poll ends with a pointer
            // record at the platform's mouse position.
            TestSupport::restMouseAt(at->first, at->second);
            push(AEventType::MouseMotion, kMousePointerId, at->first, at->second);
            push(AEventType::MouseButtonDown, 1, at->first, at->second);
        });
        steps_.push_back([at] { push(AEventType::MouseButtonUp, 1, at->first, at->second); });
    }

    // The option's place among the offered options of the page.
    int placeOf(std::int32_t option)
    {
        int place = 0;
        for (const auto& button : menu().optionButtons) {
            if (!button || !button->visible)
                continue;
            if (button->tag == option)
                return place;
            ++place;
        }
        ADD_FAILURE() << "option " << option << " is not offered";
        return 0;
    }

    void note()
    {
        ChooseMenu& shown = menu();
        Question question;
        question.message = shown.message();
        for (std::size_t i = 0; i < shown.options().size(); ++i)
            if (shown.isOptionVisible(static_cast<std::int32_t>(i)))
                question.offered.push_back(std::to_string(i) + ":" + shown.options()[i]);
        question.twoChoice = shown.isTwoChoice();
        question.multiSelect = shown.isMultiSelect();
        question.speakerChoice = shown.isSpeakerChoice();
        question.columns = shown.columns();
        question.speaker = shown.speakerName();
        question.portrait = shown.portraitFile();
        question.speakerDisplay = shown.speakerDisplay();
        questions.push_back(question);
    }

    // Notes a newly shown question and plans its answer, then runs one
    // step of the plan per frame.
    void answerQuestion()
    {
        ChooseMenu& shown = menu();
        if (!answering_ || !shown.running || !shown.isOpen())
            return;
        if (steps_.empty()) {
            note();
            if (answers_.empty()) {
                ADD_FAILURE() << "a question nobody answers: " << shown.message();
                Element::requestQuit();
                return;
            }
            const Answer answer = answers_.front();
            answers_.pop_front();
            for (const std::int32_t pick : answer.picks) {
                if (answer.byPad) {
                    steps_.push_back([this, pick] {
                        // From the first option, where the focus starts, down
                        // to the pick, then Confirm.
                        for (int step = placeOf(pick); step > 0; --step)
                            Element::dispatchUIAction(UIAction::Down);
                        EXPECT_EQ(menu().focusScope.focusedName(), "choice-" + std::to_string(pick));
                        Element::dispatchUIAction(UIAction::Confirm);
                    });
                } else {
                    queueClick([this, pick] { return buttonOf(pick); });
                }
            }
            if (shown.isMultiSelect())
                queueClick([this] { return menu().confirmButton; });
        }
        const std::function<void()> step = std::move(steps_.front());
        steps_.pop_front();
        step();
    }

    bool answering_ = false;
    std::deque<Answer> answers_;
    std::deque<std::function<void()>> steps_;
};

TEST_F(ChoiceCommandsTest, ConditionsDecideWhichOptionsAreOffered)
{
    struct Case {
        const char* option;
        std::vector<std::pair<const char*, std::int32_t>> set;
        const char* shown;
        bool enabled;
    };
    const Case cases[] = {
        {"Pay{$gold >= 100}", {{"gold", 100}}, "Pay", true},
        {"Pay{$gold >= 100}", {{"gold", 99}}, "Pay", false},
        {"Go{ count }", {{"count", 0}}, "Go", false},
        {"Go{ count }", {{"count", 2}}, "Go", true},
        {"Go{ $count }", {{"count", 2}}, "Go", true},
        {"a{}b", {}, "ab", true},
        {"a{  }b", {}, "ab", true},
        // "<>" is found before "<" and ">".
        {"X{a<>b}", {{"a", 1}, {"b", 2}}, "X", true},
        {"X{a<>b}", {{"a", 1}, {"b", 1}}, "X", false},
        // "=>" is no operator: split at ">", the variable "a=" on the left.
        {"X{a=>b}", {{"a=", 5}, {"b", 3}}, "X", true},
        {"X{a=>b}", {{"a", 5}, {"b", 3}}, "X", false},
        {"X{x==3}", {{"x", 3}}, "X", true},
        {"X{x==3}", {{"x", 4}}, "X", false},
        {"X{x!=3}", {{"x", 4}}, "X", true},
        {"X{x!=3}", {{"x", 3}}, "X", false},
        {"X{x>>3}", {{"x", 4}}, "X", true},
        {"X{x>>3}", {{"x", 3}}, "X", false},
        {"X{x<<3}", {{"x", 2}}, "X", true},
        {"X{x<<3}", {{"x", 3}}, "X", false},
        {"X{x<=3}", {{"x", 3}}, "X", true},
        {"X{x<=3}", {{"x", 4}}, "X", false},
        {"X{x>3}", {{"x", 4}}, "X", true},
        {"X{x<3}", {{"x", 3}}, "X", false},
        // Numbers: a sign, and blanks around them.
        {"X{x==-5}", {{"x", -5}}, "X", true},
        {"X{x==+5}", {{"x", 5}}, "X", true},
        {"X{x== 7 }", {{"x", 7}}, "X", true},
        {"X{-2147483648<x}", {{"x", 0}}, "X", true},
        // Not whole decimal 32-bit numbers: variable names, 0 when absent.
        {"X{5x==0}", {}, "X", true},
        {"X{5x==0}", {{"5x", 1}}, "X", false},
        {"X{0x10==16}", {}, "X", false},
        {"X{0x10==7}", {{"0x10", 7}}, "X", true},
        {"X{99999999999==0}", {}, "X", true},
        {"X{$$v==1}", {{"$v", 1}}, "X", true},
        // Every block must hold.
        {"X{a==1}{b==1}", {{"a", 1}, {"b", 1}}, "X", true},
        {"X{a==1}{b==1}", {{"a", 1}, {"b", 0}}, "X", false},
        {"X{a==1}{b==1}", {{"a", 0}, {"b", 1}}, "X", false},
        // Blocks are cut wherever they stand; a "{" without "}" stays.
        {"a{c}b", {{"c", 1}}, "ab", true},
        {"a{b", {}, "a{b", true},
        {"a}{b", {}, "a}{b", true},
        {"{x{y}z", {{"x{y", 1}}, "z", true},
        {"Hi #name{c}", {{"c", 1}}, "Hi Lin", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        variables().dropStore();
        variables().ensureStore();
        for (const auto& [name, value] : c.set)
            variables().setInt(name, value);
        const ChoiceOperations::ChoiceOptions parsed = ChoiceOperations::parseChoiceOptions(game(), {c.option});
        ASSERT_EQ(parsed.texts.size(), 1u);
        ASSERT_EQ(parsed.enabled.size(), 1u);
        EXPECT_EQ(parsed.texts[0], c.shown);
        EXPECT_EQ(parsed.enabled[0], c.enabled);

        // The same through ChooseEx, answered with the plain option.
        const Question asked = askOne("chooseex('Q', '" + std::string(c.option) + "', 'Other', 'v')", 1);
        const Offered offered =
            c.enabled ? Offered{std::string("0:") + c.shown, "1:Other"} : Offered{"1:Other"};
        EXPECT_EQ(asked.offered, offered);
        EXPECT_EQ(variable("v"), 1);
    }
}

TEST_F(ChoiceCommandsTest, AnOptionOfOnlyABlockIsNeverOffered)
{
    for (const std::int32_t c : {0, 1}) {
        SCOPED_TRACE(c);
        variables().setInt("c", c);
        const ChoiceOperations::ChoiceOptions parsed = ChoiceOperations::parseChoiceOptions(game(), {"{c}", "{}", "B"});
        EXPECT_EQ(parsed.texts, (std::vector<std::string>{"", "", "B"}));
        EXPECT_EQ(parsed.enabled, (std::vector<bool>{c != 0, true, true}));
        EXPECT_EQ(askOne("chooseex('Q', '{c}', '{}', 'B', 'v')", 2).offered, Offered{"2:B"});
        EXPECT_EQ(variable("v"), 2);
    }
}

TEST_F(ChoiceCommandsTest, ChooseStoresTheChosenOfTwoOptions)
{
    struct Case {
        std::int32_t pick;
        bool byPad;
    };
    for (const Case c : {Case{1, false}, Case{0, false}, Case{1, true}, Case{0, true}}) {
        SCOPED_TRACE(testing::Message() << c.pick << (c.byPad ? " by pad" : " by mouse"));
        variables().setInt("answer", 9);
        const Question asked = askOne("choose('Stay, #name?', 'Yes, #name', 'No', 'answer')", c.pick, c.byPad);
        EXPECT_EQ(asked.message, "Stay, Lin?");
        EXPECT_EQ(asked.offered, (Offered{"0:Yes, Lin", "1:No"}));
        EXPECT_TRUE(asked.twoChoice);
        EXPECT_FALSE(asked.multiSelect);
        EXPECT_FALSE(asked.speakerChoice);
        EXPECT_EQ(variable("answer"), c.pick);
    }
    // Choose offers its texts as they are: braces hold no condition there.
    EXPECT_EQ(askOne("choose('Q', 'a{off}', '{b}', 'answer')", 1).offered, (Offered{"0:a{off}", "1:{b}"}));
    EXPECT_EQ(variable("answer"), 1);
    // Further arguments are ignored; the name is taken as it stands.
    askOne("choose('Q', 'a', 'b', ' Answer ', 'more')", 1);
    EXPECT_EQ(variable(" Answer "), 1);
    EXPECT_EQ(world->run("x = getvar(' Answer ')").status, 0);
    EXPECT_EQ(world->globalInteger("x"), 1);
}

TEST_F(ChoiceCommandsTest, SelectAsksWithTheTextsOfTheTalkTextTable)
{
    game().talkTextList()->loadFromBytes("[1,0]Which, #name?\n[2,0]Left\n[5,0]Right\n[3,0]Late\n");
    const Question asked = askOne("select(1, 2, 5, 'v')", 1);
    EXPECT_EQ(asked.message, "Which, Lin?");
    EXPECT_EQ(asked.offered, (Offered{"0:Left", "1:Right"}));
    EXPECT_TRUE(asked.twoChoice);
    EXPECT_EQ(variable("v"), 1);

    // Id 3 stands behind 5: not found, an empty option that is not offered.
    EXPECT_EQ(askOne("select(1, 3, 2, 'v')", 1).offered, Offered{"1:Left"});
    EXPECT_EQ(variable("v"), 1);

    // Nothing to offer: no question, -1 at once.
    const TestSupport::ScriptRun outcome = ask("select(1, 3, 4, 'v') after = 1", {});
    EXPECT_EQ(outcome.frames, 0);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(variable("v"), -1);
    EXPECT_EQ(world->globalInteger("after"), 1);
}

TEST_F(ChoiceCommandsTest, ChooseExCountsHiddenOptionsAndStoresMinusOneWhenNothingIsOffered)
{
    variables().setInt("fails", 0);
    const Question asked = askOne("chooseex('Which, #name?', 'A', 'B{fails}', 'C #name', 'v')", 2, true);
    EXPECT_EQ(asked.message, "Which, Lin?");
    EXPECT_EQ(asked.offered, (Offered{"0:A", "2:C Lin"}));
    EXPECT_FALSE(asked.twoChoice);
    EXPECT_FALSE(asked.speakerChoice);
    EXPECT_EQ(variable("v"), 2);

    // One option: message and variable around it.
    EXPECT_EQ(askOne("chooseex('Q', 'only', 'w')", 0).offered, Offered{"0:only"});
    EXPECT_EQ(variable("w"), 0);

    for (const char* chunk : {"chooseex('Q', 'A{fails}', 'B{fails}', 'v') after = 1",
                              "chooseex('Q', '', '{x}', 'v') after = 1"}) {
        SCOPED_TRACE(chunk);
        variables().setInt("v", 5);
        world->run("after = nil");
        const TestSupport::ScriptRun outcome = ask(chunk, {});
        EXPECT_EQ(outcome.frames, 0) << "the script goes on without a frame";
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(variable("v"), -1);
        EXPECT_EQ(world->globalInteger("after"), 1);
    }
}

TEST_F(ChoiceCommandsTest, ChooseMultipleStoresEachPickUnderThePrefix)
{
    variables().setInt("$pick2", 7);
    const char* chunk = "choosemultiple(2, 2, ' pick ', 'Pick two, #name', 'o0', 'o1', 'o2 #name', 'o3')";
    ask(chunk, {{{3, 0}}});
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].message, "Pick two, Lin");
    EXPECT_EQ(questions[0].offered, (Offered{"0:o0", "1:o1", "2:o2 Lin", "3:o3"}));
    EXPECT_TRUE(questions[0].multiSelect);
    EXPECT_EQ(questions[0].columns, 2);
    EXPECT_EQ(variable("$pick0"), 3);
    EXPECT_EQ(variable("$pick1"), 0);
    EXPECT_EQ(variable("$pick2"), 7) << "an older pick stays";
    EXPECT_FALSE(hasVariable("pick0"));

    // GetVar reads the stored name; a condition drops its "$" and reads "pick0".
    EXPECT_EQ(world->run("x = getvar('$pick0')").status, 0);
    EXPECT_EQ(world->globalInteger("x"), 3);
    EXPECT_FALSE(ChoiceOperations::parseChoiceOptions(game(), {"X{$pick0==3}"}).enabled[0]);
    variables().setInt("pick0", 3);
    EXPECT_TRUE(ChoiceOperations::parseChoiceOptions(game(), {"X{$pick0==3}"}).enabled[0]);

    // Conditions hide options here too; hidden options keep their index.
    variables().setInt("off", 0);
    ask("choosemultiple(1, 1, 'p', 'Q', 'a{off}', 'b')", {{{1}}});
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].offered, Offered{"1:b"});
    EXPECT_EQ(variable("$p0"), 1);

    // Nothing opens and nothing is written: no pick asked for, or more
    // picks asked for than options offered.
    for (const char* none : {"choosemultiple(1, 0, 'q', 'Q', 'a', 'b') after = 1",
                             "choosemultiple(1, -1, 'q', 'Q', 'a', 'b') after = 1",
                             "choosemultiple(1, 3, 'q', 'Q', 'a', 'b', 'c{off}') after = 1"}) {
        SCOPED_TRACE(none);
        world->run("after = nil");
        const auto before = variables().snapshot();
        const TestSupport::ScriptRun outcome = ask(none, {});
        EXPECT_EQ(outcome.frames, 0);
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(variables().snapshot(), before);
        EXPECT_EQ(world->globalInteger("after"), 1);
    }
}

TEST_F(ChoiceCommandsTest, ChoosePlusShowsTheSpeakerAndStoresInTheLastArgument)
{
    struct Case {
        const char* chunk;
        const char* speaker;
        const char* portrait;
        std::int32_t display;
        Offered offered;
    };
    const Case cases[] = {
        {"chooseplus('#name', 2, 1, 'Q #name', 'A', 'B #name', 'v')", "Lin", "two.asf", 1, {"0:A", "1:B Lin"}},
        {"chooseplus(' #name ', -1, 0, 'Q #name', 'A', 'B', 'v')", "Lin", "", 0, {"0:A", "1:B"}},
        {"chooseplus('Ann', 0, 2, 'Q #name', 'A{no}', 'B', 'v')", "Ann", "zero.asf", 2, {"1:B"}},
        {"chooseplus('Ann', 9, 5, 'Q #name', 'A', 'v')", "Ann", "", 5, {"0:A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        const std::int32_t pick = std::stoi(c.offered.back());
        const Question asked = askOne(c.chunk, pick);
        EXPECT_TRUE(asked.speakerChoice);
        EXPECT_FALSE(asked.twoChoice);
        EXPECT_EQ(asked.message, "Q Lin");
        EXPECT_EQ(asked.speaker, c.speaker);
        EXPECT_EQ(asked.portrait, c.portrait);
        EXPECT_EQ(asked.speakerDisplay, c.display);
        EXPECT_EQ(asked.offered, c.offered);
        EXPECT_EQ(variable("v"), pick);
    }
    // Without a name in the world state, the player character's.
    global().playerName.clear();
    game().player()->Name = "Ren";
    EXPECT_EQ(askOne("chooseplus('#name', -1, 0, 'Q', 'A', 'v')", 0).speaker, "Ren");
}

TEST_F(ChoiceCommandsTest, TooFewArgumentsDoNothing)
{
    game().talkTextList()->loadFromBytes("[1,0]Q\n[2,0]A\n[3,0]B\n");
    for (const char* chunk : {"choose('Q', 'A', 'B')", "select(1, 2, 3)", "chooseex('Q', 'v')", "chooseex()",
                              "choosemultiple(1, 1, 'p', 'Q')", "chooseplus('Ann', 0, 0, 'Q', 'v')"}) {
        SCOPED_TRACE(chunk);
        const auto before = variables().snapshot();
        const TestSupport::ScriptRun outcome = ask(chunk + std::string(" after = 1"), {});
        EXPECT_EQ(outcome.frames, 0);
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(variables().snapshot(), before);
        EXPECT_EQ(world->globalInteger("after"), 1);
        world->run("after = nil");
    }
}

TEST_F(ChoiceCommandsTest, AQuitDuringAQuestionStoresNoAnswer)
{
    struct Case {
        const char* chunk;
        std::optional<std::int32_t> stored;  // v afterwards; none: not written
    };
    const Case cases[] = {
        {"choose('Q', 'A', 'B', 'v') after = 1", -1},
        {"choosemultiple(1, 1, 'v', 'Q', 'A', 'B') after = 1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        variables().dropStore();
        variables().ensureStore();
        // A pick that the multi-select question never sees confirmed.
        world->at(1, [this] {
            if (menu().isMultiSelect())
                menu().selectOption(0);
        });
        world->quitAt(2);
        const TestSupport::ScriptRun outcome = world->run(c.chunk);
        EXPECT_TRUE(outcome.aborted);
        EXPECT_FALSE(menu().visible);
        EXPECT_EQ(world->globalType("after"), "nil");
        TestSupport::ScriptWorld::clearQuit();
        if (c.stored)
            EXPECT_EQ(variable("v"), *c.stored);
        else
            EXPECT_TRUE(variables().snapshot().empty()) << "a pick never confirmed is no answer";
    }
}

}  // namespace
}  // namespace InterfaceCommandTest
