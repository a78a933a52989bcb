// The system menu in a new game of the sample pack, opened by the menu key
// through the game's menu controller: saving through the save and load
// list (and a save that fails or is refused), choosing a slot to load,
// which the world then loads, the round trips through the list and the
// settings panel, and the ends that leave the game.
#include "SystemMenuWorld.h"

#include "menus/dialogs/message/MsgBox.h"
#include "menus/system/options/Option.h"
#include "player/core/Player.h"
#include "save/folders/SaveFiles.h"
#include "save/folders/SlotCopies.h"
#include "save/folders/SlotNames.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/lists/ListBox.h"
#include "ui/element/ElementFlags.h"
#include "world/global/Global.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace SystemMenuInWorldTest {
namespace {

// Adds step lists for the save and load list to the shared fixture. The steps are built before the
// game runs, so their lambdas look up the menu or the list when the step is carried out; a pointer
// taken while building would be too early.
class SystemMenuInWorld : public SystemMenuTest::SystemMenuFixture {
protected:
    // Steps from the world to the list: the menu key, then its save and load button.
    std::vector<Step> openList()
    {
        std::vector<Step> steps{openWithMenuKey()};
        append(steps, clickWhen(whenMenuOnTop(), [this] { return openMenu()->saveLoadButton.get(); }));
        return steps;
    }
    // Steps in the open list: the entry's row, then a button of the list.
    std::vector<Step> chooseInList(int entry, std::shared_ptr<Button> SaveLoad::*button)
    {
        // The entry counts from 0, so entry 3 is slot 4. The button is passed as a pointer to
        // member, which lets the same steps press save or load on a list that does not exist yet.
        std::vector<Step> steps;
        append(steps, clickWhen(whenListOnTop(), [this, entry] { return listOnTop()->listBox->items[entry].get(); }));
        // The list is looked up again for the second click, which waits until the list is on top
        // once more.
        append(steps, clickWhen(whenListOnTop(), [this, button] { return ((*listOnTop()).*button).get(); }));
        return steps;
    }
    // The message box's text while the list is open.
    std::string messageShown() const
    {
        // Without a box the text is a marker, so a failed comparison says what was missing.
        const auto& box = game->menuController()->messageBox;
        return box ? box->message : std::string("(no message box)");
    }
    static std::string readFile(const std::filesystem::path& path)
    {
        // A file that cannot be opened reads as an empty string. Binary mode keeps the bytes as
        // they are.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// The whole milliseconds that follow `prefix` in the log; -1 when the line is missing.
long long numberAfter(const std::string& log, const std::string& prefix)
{
    // Reads the digits right after the first occurrence of the prefix: with "ms=" in "ms=42 ok"
    // the end stops at the blank and the result is 42.
    const std::size_t at = log.find(prefix);
    if (at == std::string::npos)
        return -1;
    std::size_t end = at + prefix.size();
    // The cast is needed because isdigit is undefined for negative char values, and a log may hold
    // bytes above 127.
    while (end < log.size() && std::isdigit(static_cast<unsigned char>(log[end])))
        ++end;
    // A prefix with no digit behind it counts as missing too; stoll would throw on the empty
    // string.
    if (end == at + prefix.size())
        return -1;
    return std::stoll(log.substr(at + prefix.size(), end - at - prefix.size()));
}

TEST_F(SystemMenuInWorld, SlotFourSavesWithItsThumbnailNoticeAndTiming)
{
    std::vector<Step> steps = openList();
    append(steps, chooseInList(3, &SaveLoad::saveButton));
    // The capture covers just the play. It is ended before the checks, so that no ASSERT can leave
    // the test with stderr still redirected.
    testing::internal::CaptureStderr();
    const std::uint32_t result = play(steps);
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(ranOut);
    EXPECT_EQ(result, kDone) << "the game runs on";
    ASSERT_TRUE(seenMenu);
    EXPECT_EQ(seenMenu->flags, System::kSaved);
    // The menu reports the entry of the list, 3, while the folder and the picture carry the slot
    // number 4.
    EXPECT_EQ(seenMenu->resultValue, 3);
    EXPECT_TRUE(std::filesystem::is_regular_file(savedFile("save\\rpg4\\game.ini")));
    EXPECT_TRUE(std::filesystem::is_regular_file(savedFile("save/shot/rpg4.png")));
    EXPECT_EQ(messageAtEnd, "存档完成");
    // Any elapsed time will do, even 0; the helper returns -1 when the line was not logged.
    EXPECT_GE(numberAfter(log, "Save timing: slot=4 phase=complete elapsed_ms="), 0) << log;
    EXPECT_FALSE(game->isWorldPaused());
}

TEST_F(SystemMenuInWorld, AFailedSaveShowsItsNoticeAndReturnsToTheGame)
{
    // A plain file stands where slot 5's folder must go.
    const std::filesystem::path blocker = savedFile("save\\rpg5");
    // Creates the folder above and not the path itself, which must become a file.
    std::filesystem::create_directories(blocker.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game tries to save.
    std::ofstream(blocker, std::ios::binary) << "not a folder";

    std::vector<Step> steps = openList();
    append(steps, chooseInList(4, &SaveLoad::saveButton));
    const std::uint32_t result = play(steps);

    EXPECT_FALSE(ranOut);
    EXPECT_EQ(result, kDone) << "the game runs on";
    ASSERT_TRUE(seenMenu);
    // A failed save ends the menu like a plain return to the game, without kSaved.
    EXPECT_EQ(seenMenu->flags, System::kBackToGame);
    EXPECT_EQ(messageAtEnd, "存档失败");
    EXPECT_EQ(readFile(blocker), "not a folder") << "the file is untouched";
    EXPECT_FALSE(std::filesystem::exists(savedFile("save/shot/rpg5.png")));
    EXPECT_FALSE(game->isWorldPaused());
}

TEST_F(SystemMenuInWorld, ARefusedSaveKeepsTheListOpenAndNeverReachesTheMenu)
{
    // The starting values are ones the checks below reject, so a step that never ran cannot pass
    // for a good result.
    bool listStillOpen = false;
    std::uint32_t menuFlags = 0xFFFFFFFF;
    std::string notice;
    std::string focusAfterList;
    // Saving is switched off in a step of its own, once the world takes input and before the menu
    // key opens the menu.
    std::vector<Step> steps{{[this] { return worldHasInput(); }, [this] { game->global()->saveDisabled = true; }}};
    append(steps, openList());
    append(steps, chooseInList(2, &SaveLoad::saveButton));
    steps.push_back({{}, {}});  // one frame more for the list to answer
    steps.push_back({{},
                     [&] {
                         listStillOpen = listOnTop() != nullptr;
                         menuFlags = openMenu() ? openMenu()->flags : 0xFFFFFFFF;
                         notice = messageShown();
                     }});
    // Two Escapes are needed: this one closes the list and the later one the menu. Each waits for
    // its own window to be on top, so one key press cannot close both.
    steps.push_back(keyWhen(whenListOnTop(), SDL_SCANCODE_ESCAPE));
    steps.push_back({whenMenuOnTop(), [&] { focusAfterList = openMenu()->focusScope.focusedName(); }});
    steps.push_back(keyWhen(whenMenuOnTop(), SDL_SCANCODE_ESCAPE));
    const std::uint32_t result = play(steps);

    EXPECT_FALSE(ranOut);
    EXPECT_EQ(result, kDone);
    EXPECT_TRUE(listStillOpen);
    // No result flag was set on the menu while the list showed its refusal.
    EXPECT_EQ(menuFlags, 0u);
    EXPECT_EQ(notice, "此处无法存档");
    EXPECT_EQ(focusAfterList, "save-load");
    ASSERT_TRUE(seenMenu);
    EXPECT_EQ(seenMenu->flags, System::kBackToGame);
    // No entry was handed on, so the value is still the -1 a new menu starts with.
    EXPECT_EQ(seenMenu->resultValue, -1);
    EXPECT_FALSE(std::filesystem::exists(savedFile("save\\rpg3")));
}

TEST_F(SystemMenuInWorld, AChosenLoadEndsTheMenuAndTheWorldLoadsThatSlot)
{
    // The entry is the row in the list and the slot is the number of the save folder. They differ
    // by one for slot 2, and the automatic save has its own pair, so both are spelled out.
    const struct {
        const char* what;
        int entry;
        int slot;
    } cases[] = {{"slot 2", 1, 2}, {"the automatic save", SaveLoad::kAutoSaveEntry, SaveFileManager::kAutoSaveSlot}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The slot holds the state a new game starts from, with its money.
        ASSERT_TRUE(SaveFileManager::copySaveFolder(SaveFileManager::baseSaveFolder,
                                                    SaveFileManager::slotSaveFolder(c.slot)));
        std::int32_t moneyBefore = -1;
        // The slot was filled before the play with the starting state. Adding 777 makes the
        // running game differ from it, so finding the old amount at the end shows that the slot
        // was really loaded.
        std::vector<Step> steps{{[this] { return worldHasInput(); },
                                 [&] {
                                     moneyBefore = game->player()->Money;
                                     game->player()->setMoney(moneyBefore + 777);
                                 }}};
        append(steps, openList());
        append(steps, chooseInList(c.entry, &SaveLoad::loadButton));
        const std::uint32_t result = play(steps);

        EXPECT_FALSE(ranOut);
        EXPECT_EQ(result, kDone);
        ASSERT_TRUE(seenMenu);
        EXPECT_EQ(seenMenu->flags, System::kLoadChosen);
        // The menu passes on the list entry, not the slot number.
        EXPECT_EQ(seenMenu->resultValue, c.entry);
        ASSERT_TRUE(game->player());
        EXPECT_EQ(game->player()->Money, moneyBefore) << "the slot's state is back";
        EXPECT_EQ(game->lastLoadError(), "");
        // The menu and the scene of this case are let go and the element globals reset, so the
        // next case does not start with anything left over from this one.
        seenMenu.reset();
        scene.reset();
        Element::resetGlobals();
    }
}

TEST_F(SystemMenuInWorld, LeavingTheListOrTheSettingsPanelReturnsToTheMenuWithItsFocus)
{
    connectPad();
    std::vector<std::string> focus;
    bool optionsRan = false;
    // Looks up the menu on each call and is used once the menu is on top again, so it notes the
    // focus after the return and not while the list or panel is open.
    const auto noteFocus = [&] { focus.push_back(openMenu()->focusScope.focusedName()); };
    std::vector<Step> steps = openList();
    // The list is left twice, first by its exit button and then by Escape, because both ways must
    // bring the focus back to the same entry.
    append(steps, clickWhen(whenListOnTop(), [this] { return listOnTop()->exitButton.get(); }));
    steps.push_back({whenMenuOnTop(), noteFocus});
    append(steps, clickWhen(whenMenuOnTop(), [this] { return openMenu()->saveLoadButton.get(); }));
    steps.push_back(keyWhen(whenListOnTop(), SDL_SCANCODE_ESCAPE));
    steps.push_back({whenMenuOnTop(), noteFocus});
    append(steps, clickWhen(whenMenuOnTop(), [this] { return openMenu()->optionButton.get(); }));
    // The settings panel closes on the pad's cancel button.
    steps.push_back({[this] { return nestedWindow<Option>() != nullptr; },
                     [&] {
                         optionsRan = true;
                         pad->setButton(SDL_GAMEPAD_BUTTON_EAST, true);
                     }});
    // The release is a separate step, so the panel can see the button down before it goes up.
    steps.push_back({{}, [this] { pad->setButton(SDL_GAMEPAD_BUTTON_EAST, false); }});
    steps.push_back({whenMenuOnTop(), noteFocus});
    append(steps, clickWhen(whenMenuOnTop(), [this] { return openMenu()->returnButton.get(); }));
    const std::uint32_t result = play(steps);

    EXPECT_FALSE(ranOut);
    EXPECT_EQ(result, kDone);
    EXPECT_TRUE(optionsRan);
    // One name for each return: twice from the list and once from the settings panel.
    EXPECT_EQ(focus, (std::vector<std::string>{"save-load", "save-load", "options"}));
    ASSERT_TRUE(seenMenu);
    EXPECT_EQ(seenMenu->flags, System::kBackToGame);
    EXPECT_EQ(seenMenu->resultValue, -1);
    // Neither window may stay behind as a child of the menu after it has closed.
    for (const std::shared_ptr<Element>& child : seenMenu->children) {
        EXPECT_FALSE(std::dynamic_pointer_cast<SaveLoad>(child)) << "the list was removed";
        EXPECT_FALSE(std::dynamic_pointer_cast<Option>(child)) << "the settings panel was removed";
    }
}

TEST_F(SystemMenuInWorld, BackToTheTitleAndAQuitEndTheGame)
{
    {
        SCOPED_TRACE("the return-to-title button");
        std::vector<Step> steps{openWithMenuKey()};
        append(steps, clickWhen(whenMenuOnTop(), [this] { return openMenu()->quitButton.get(); }));
        const std::uint32_t result = play(steps);
        EXPECT_FALSE(ranOut);
        // The game's result uses ElementFlags, while the menu's own flags checked below use the
        // constants of System.
        EXPECT_EQ(result, ElementFlags::kBackToTitle);
        ASSERT_TRUE(seenMenu);
        EXPECT_EQ(seenMenu->flags, System::kBackToTitle);
        EXPECT_EQ(seenMenu->resultValue, -1);
        // The first menu is dropped so that the check for seenMenu in the second part cannot be
        // met by the old one.
        seenMenu.reset();
        scene.reset();
    }
    {
        SCOPED_TRACE("a quit");
        const std::uint32_t result =
            play({openWithMenuKey(), {whenMenuOnTop(), [] { Element::requestQuit(); }}});
        EXPECT_FALSE(ranOut);
        // Tested as a bit, so other flags in the result do not matter.
        EXPECT_NE(result & ElementFlags::kQuit, 0u);
        ASSERT_TRUE(seenMenu);
        EXPECT_EQ(seenMenu->flags, System::kQuit);
        // The quit was requested through a static call and not on one object, so it is reset here
        // to keep it out of the tests that follow.
        Element::resetGlobals();
    }
}

}  // namespace
}  // namespace SystemMenuInWorldTest
