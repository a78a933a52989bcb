// The sample garden's gambler and villager on the sample pack: the
// gambler's talk offers his three games in a choice and each one opens in
// the gamble menu; the villager's talk hands over a letter in the paper
// reader and goes on.
#include "Headless.h"
#include "SampleCollection.h"
#include "SampleScripts.h"
#include "SampleVillagers.h"
#include "SavedRouting.h"
#include "ScriptWorld.h"
#include "SdlInput.h"

#include "game/GameManager.h"
#include "menus/control/MenuController.h"
#include "menus/dialogs/choose/ChooseMenu.h"
#include "menus/dialogs/gamble/GambleMenu.h"
#include "menus/dialogs/paper/PaperMenu.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/RoutingState.h"
#include "player/core/Player.h"
#include "script/api/ScriptLookup.h"
#include "script/api/ScriptVariables.h"
#include "ui/components/core/BaseComponent.h"
#include "world/global/Global.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A per-frame callback plays the user here, because a talk script runs to its end inside talkTo
// and the test body gets no turn while a menu is open. SetUp points the routing at the sample
// pack, builds the menus and registers that callback; talkTo then starts a script, and the
// callback answers its choice and leaves its game by pushing key events. What it saw is left in
// asked and games, which the tests compare once talkTo has returned. A test sets answer before it
// calls talkTo.
class SampleVillagersTest : public TestSupport::ScriptWorldTest {
protected:
    void SetUp() override
    {
        TestSupport::ScriptWorldTest::SetUp();
        // Captured before the two roots below change, so that TearDown can put the earlier routing
        // back. The menus are built only after the roots are set, since they load from the pack.
        saved_ = SavedRouting();
        File::setCollectionRoot(TestSupport::sampleAssetsRoot().string() + "/");
        File::setActivePackRoot((TestSupport::sampleAssetsRoot() / SampleGen::kSamplePackFolder).string() + "/");
        BaseComponent::purgeImageCache();
        ASSERT_TRUE(world->game().initMenus());
        world->game().global()->mapName = SampleGen::kSampleMapScriptName;
        world->game().player()->setMoney(100);
        world->everyFrame([this](int) {
            answerChoice();
            leaveGame();
        });
    }
    void TearDown() override
    {
        // The menus and cached pictures are released while the world still exists; the base
        // TearDown comes last.
        world->game().menuController()->freeResource();
        BaseComponent::purgeImageCache();
        saved_.restore();
        TestSupport::ScriptWorldTest::TearDown();
    }

    // Runs the character's talk script, as its character file names it.
    void talkTo(const char* characterFile)
    {
        std::string path = characterFile;
        // Resource paths are written with backslashes here, so a/b.ini is looked up as a\b.ini.
        std::replace(path.begin(), path.end(), '/', '\\');
        const INIReader character = INIReader::fromResource(path);
        // A failed assertion leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_EQ(character.parseError(), 0);
        const std::string script = character.getString("Init", "ScriptFile", "");
        EXPECT_EQ(ScriptLookup::runScriptForCurrentMap(world->game(), script), 0);
    }

    int answer = 0;                  // the option the choice gets, from 0
    // Replaced by each new question and not cleared between talks.
    std::vector<std::string> asked;  // the questions' options
    std::vector<std::int32_t> games; // the mode of each game that opened

private:
    // Presses the answer's digit once per question.
    void answerChoice()
    {
        const std::shared_ptr<ChooseMenu> chooser = world->game().menuController()->chooseMenu;
        if (!chooser || !chooser->running || !chooser->isOpen()) {
            answering_ = false;
            return;
        }
        // The choice can stay open for further frames after the press. The latch holds until a
        // frame finds it closed, so a later question gets its own press.
        if (answering_)
            return;
        answering_ = true;
        asked = chooser->options();
        // The digit row's scancodes are consecutive from 1 to 9, so answer 0 presses 1 and answer
        // 3 presses 4.
        TestSupport::pushKey(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + answer), true);
        TestSupport::pushKey(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + answer), false);
    }
    // Notes the game and leaves it with Escape.
    void leaveGame()
    {
        const std::shared_ptr<GambleMenu> menu = world->game().menuController()->gambleMenu;
        if (!menu || !menu->running || !Element::isTopOfRunStack(menu.get())) {
            inGame_ = false;
            return;
        }
        // The mode is noted only on the first frame of a visit, while Escape is pushed on every
        // frame the menu is on top.
        if (!inGame_)
            games.push_back(menu->mode);
        inGame_ = true;
        TestSupport::pushKey(SDL_SCANCODE_ESCAPE, true);
        TestSupport::pushKey(SDL_SCANCODE_ESCAPE, false);
    }

    SavedRouting saved_;
    bool answering_ = false;
    bool inGame_ = false;
};

TEST_F(SampleVillagersTest, TheGamblerOffersEachOfHisThreeGames)
{
    // In the order of the options: option 1, for example, must open kDiceDuelMode.
    const std::int32_t modes[] = {GambleMenu::kBigSmallMode, GambleMenu::kDiceDuelMode, GambleMenu::kFishingMode};
    for (int option = 0; option < 3; ++option) {
        SCOPED_TRACE(option);
        answer = option;
        // Emptied each round, so the comparison below also proves that exactly one game opened.
        games.clear();
        talkTo(SampleGen::kSampleGamblerCharacter);
        EXPECT_EQ(asked, (std::vector<std::string>{SampleGen::kSampleBetOption, SampleGen::kSampleDiceOption,
                                                   SampleGen::kSampleFishOption, SampleGen::kSampleLeaveOption}));
        EXPECT_EQ(games, std::vector<std::int32_t>{modes[option]});
    }
    EXPECT_EQ(ScriptVariables::getVar(world->game(), SampleGen::kSampleBetWonVariable), 1) << "left even";
    // Three games entered and left without a bet keep the 100 from SetUp.
    EXPECT_EQ(world->game().player()->Money, 100);

    answer = 3;
    games.clear();
    talkTo(SampleGen::kSampleGamblerCharacter);
    EXPECT_TRUE(games.empty()) << "no game for \"not now\"";
}

TEST_F(SampleVillagersTest, TheVillagerHandsOverALetter)
{
    talkTo(SampleGen::kSampleVillagerCharacter);
    const std::shared_ptr<PaperMenu> paper = world->game().menuController()->paperMenu;
    ASSERT_NE(paper, nullptr);
    // The frame callback handles only the choice and the gamble menu, so nothing in the test
    // closes the paper.
    EXPECT_TRUE(paper->visible) << "the letter stays open after the talk";
    EXPECT_EQ(paper->sources, std::vector<std::string>{SampleGen::kSampleLetter});
}

}  // namespace
