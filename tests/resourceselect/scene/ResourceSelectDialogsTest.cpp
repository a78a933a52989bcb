// The selection scene's modal dialogs: the dialog buttons by state, their
// geometry, the state graph of the primary, secondary and back actions,
// paging, opening save management, and hiding the main controls.
#include "SceneFixture.h"

#include "platform/routing/UserDataRoot.h"
#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "resourceselect/scene/DialogGeometry.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace SceneTest {
namespace {

using Mode = Access::Mode;
using Operation = Access::Operation;

// Stray: interactive while invisible, which no rule asks for.
enum class Shown { Hidden, Disabled, Usable, Stray };

// Folds the two flags of a control into one value, so each table below can name a state in one
// word. Visibility is tested first: a hidden control that still takes input becomes Stray, and
// since no expectation in this file asks for Stray, such a control fails its check by that name.
Shown shownOf(const Element& control)
{
    if (!control.visible)
        return control.inputEnabled ? Shown::Stray : Shown::Hidden;
    return control.inputEnabled ? Shown::Usable : Shown::Disabled;
}

// Turns the state into text so that a failed check prints "usable" against "disabled" instead of
// bare numbers.
const char* nameOf(Shown shown)
{
    // Indexed by the enumerator's value, so the order must match Shown; a new enumerator needs a
    // string at the same place. The local array holds pointers to literals, which stay valid after
    // the return.
    const char* names[] = {"hidden", "disabled", "usable", "stray"};
    return names[static_cast<int>(shown)];
}

// The three items of a confirmation, the first replacing an installed pack.
std::vector<ResourceSelectScene::InstallConfirmationItem> threeItems(const char* firstVersion = "1.0.0")
{
    return {{"A", firstVersion, "", "a", true, 0}, {"B", "2.0.0", "", "b", false, 0}, {"C", "", "", "c", false, 1}};
}

// Three games for paging and export. firstSlots is the last field of the first game: with 0 the
// export button is expected disabled on that game, while the last game, with 1, has it usable.
std::vector<SaveFolderInfo> threeGames(std::int32_t firstSlots = 0)
{
    return {{"alpha", "Alpha", 100, firstSlots}, {"beta", "", -1, 2}, {"gamma", "Gamma", 4096, 1}};
}

// Builds an opened package holding the given slot numbers. Their count matters as much as their
// values: one slot lets the dialog page through targets, two slots do not.
std::shared_ptr<SavePackage::Package> packageOfSlots(std::vector<std::int32_t> slots)
{
    auto package = std::make_shared<SavePackage::Package>();
    for (const std::int32_t slot : slots)
        package->slots.push_back(SavePackage::SlotInfo{slot, "1.0.0", "1.0.0", "1.0.0"});
    return package;
}

// Gives each test a clean user data root and a scene held in selectScene. Most tests call
// startScene, write the dialog's fields through Access, call updateDialogButtons or an action, and
// read the buttons or the mode back.
class ResourceSelectDialogs : public SceneLoopTest {
protected:
    void SetUp() override
    {
        SceneLoopTest::SetUp();
        forgetUserDataRootForTesting();
    }
    void TearDown() override
    {
        // The fixture's own reference to the scene is dropped first, while what the base fixture
        // set up still exists; the base is torn down last.
        selectScene.reset();
        forgetUserDataRootForTesting();
        SceneLoopTest::TearDown();
    }
    // A started scene over two packs, the second saving under "Second-Saves".
    void startScene()
    {
        // The packs are written before the manager starts, and the scene is made after that, so
        // its rows come from these two. The function returns void because the ASSERT macros need
        // that.
        pack("a", manifest("first"));
        pack("b", manifest("second", "[Save]\nNamespace=Second-Saves\n"));
        ASSERT_TRUE(startManager());
        selectScene = makeScene();
        ASSERT_TRUE(selectScene->start());
        // The size of the offscreen screen, which the tests read back.
        selectScene->w = 640;
        selectScene->h = 480;
    }
    // Index 0 is the primary button, 1 the secondary, 2 the back button, 3 previous and 4 next.
    // The pointer is dereferenced unchecked, so the slot must be filled.
    FlatTextButton& button(int index) { return *Access::dialogButtons(*selectScene)[static_cast<std::size_t>(index)]; }
    // Writes the two fields directly and bypasses the scene's own transitions, so a test can begin
    // in a state without walking to it. The buttons do not follow until updateDialogButtons or an
    // action of the scene runs.
    void setMode(Mode mode, Operation operation = Operation::ResourceDownload)
    {
        Access::dialogMode(*selectScene) = mode;
        Access::dialogOperation(*selectScene) = operation;
    }
    // A task that runs until it sees the cancellation.
    void startWaitingTask(std::atomic<bool>& sawCancel)
    {
        // The task holds sawCancel by reference from another thread, so the flag must outlive the
        // runner. The tests ensure this by calling setInstallRunner(nullptr), which joins, before
        // the flag goes out of scope.
        selectScene->setInstallRunner(std::make_unique<GameLoading::ExclusiveLoadingRunner>(
            [&sawCancel](const GameLoading::LoadingCancellationToken& token) {
                // The loop has no other way out than a cancellation request, so the task is
                // certain to be still running when a test presses cancel or tries to close the
                // dialog.
                while (!token.isCancellationRequested())
                    std::this_thread::yield();
                sawCancel = true;
                return GameLoading::LoadingTaskResult::cancelled("");
            }));
    }

    std::shared_ptr<ResourceSelectScene> selectScene;
};

// Runs one table of dialog states through updateDialogButtons and compares all seven dialog
// controls each time. The rows share one scene, so the loop puts the fields back to neutral values
// before it applies a row.
TEST_F(ResourceSelectDialogs, ButtonsFollowTheModeTheOperationAndTheFlags)
{
    startScene();
    using S = ResourceSelectScene;
    // What one captioned button should look like after the update.
    struct Expected {
        const char* caption;  // nullptr: not checked
        Shown shown;
    };
    // One row: setup brings the scene into the state, the rest is what the update must make of it.
    // The back button and the two save transfer buttons carry a state only, as their captions are
    // not compared.
    struct Case {
        const char* name;
        std::function<void(S&)> setup;
        Expected primary;
        Expected secondary;
        Shown back;
        Expected previous;
        Expected next;
        Shown saveExport;
        Shown saveImport;
    };
    // Builds a row's setup: the mode and operation first, then the row's extra fields, if it has
    // some. An empty std::function throws when called, hence the test before the call.
    const auto state = [this](Mode mode, Operation operation, std::function<void(S&)> more = {}) {
        return [this, mode, operation, more](S& s) {
            setMode(mode, operation);
            if (more)
                more(s);
        };
    };
    // For a button that must not be seen. The null caption skips the text check, so an old caption
    // may remain on a hidden button.
    const Expected hidden{nullptr, Shown::Hidden};
    // Neighbouring rows often differ in one input, which shows what a caption depends on. The two
    // program update rows differ in the item's version: "1.2.8" offers an update, "1.2.7" a
    // reinstall. For the deletion of games, choice 0 leaves the primary disabled, while 1 and 2
    // enable it and move the filled circle.
    const Case cases[] = {
        {"none", state(Mode::None, Operation::ResourceDownload), hidden, hidden, Shown::Hidden, hidden, hidden,
         Shown::Hidden, Shown::Hidden},
        {"delete games, no choice", state(Mode::Confirm, Operation::DeleteGames), {"确认删除", Shown::Disabled},
         {"取消", Shown::Usable}, Shown::Hidden, {"○ 删除存档", Shown::Usable}, {"○ 保留存档", Shown::Usable},
         Shown::Hidden, Shown::Hidden},
        {"delete games, delete the saves",
         state(Mode::Confirm, Operation::DeleteGames, [](S& s) { Access::deleteSavesChoice(s) = 2; }),
         {"确认删除", Shown::Usable}, {"取消", Shown::Usable}, Shown::Hidden, {"● 删除存档", Shown::Usable},
         {"○ 保留存档", Shown::Usable}, Shown::Hidden, Shown::Hidden},
        {"delete games, keep the saves",
         state(Mode::Confirm, Operation::DeleteGames, [](S& s) { Access::deleteSavesChoice(s) = 1; }),
         {"确认删除", Shown::Usable}, {"取消", Shown::Usable}, Shown::Hidden, {"○ 删除存档", Shown::Usable},
         {"● 保留存档", Shown::Usable}, Shown::Hidden, Shown::Hidden},
        {"download of one item",
         state(Mode::Confirm, Operation::ResourceDownload,
               [](S& s) { Access::installRequest(s).confirmationItems = {{"A", "1", "", "a", false, 0}}; }),
         {"开始下载", Shown::Usable}, {"取消", Shown::Usable}, Shown::Hidden, hidden, hidden, Shown::Hidden,
         Shown::Hidden},
        {"update offer, first of three pages",
         state(Mode::Confirm, Operation::ResourceDownload,
               [](S& s) {
                   // The offer changes the secondary button from cancelling to entering the pack
                   // anyway, and it brings in the back button as the way to leave without either.
                   Access::updateOffer(s) = true;
                   // Three items make three pages, so the page buttons appear. The page is still
                   // 0, which is why previous is shown but disabled.
                   Access::installRequest(s).confirmationItems = threeItems();
               }),
         {"更新此游戏", Shown::Usable}, {"仍然进入", Shown::Usable}, Shown::Usable, {"上一页", Shown::Disabled},
         {"下一页", Shown::Usable}, Shown::Hidden, Shown::Hidden},
        {"update offer, second confirmation on the last page",
         state(Mode::Confirm, Operation::ResourceDownload,
               [](S& s) {
                   // The offer stays set here, yet the second confirmation takes precedence: the
                   // secondary button now means back, and the separate back button is hidden.
                   Access::updateOffer(s) = true;
                   Access::mobileDataWarning(s) = true;
                   Access::mobileDataAcknowledged(s) = true;
                   Access::installRequest(s).confirmationItems = threeItems();
                   // Pages count from 0, so 2 is the last of three and next is disabled. The
                   // buttons at the ends are disabled rather than hidden, so the pair does not
                   // jump while paging.
                   Access::confirmationPage(s) = 2;
               }),
         {"继续下载", Shown::Usable}, {"返回", Shown::Usable}, Shown::Hidden, {"上一页", Shown::Usable},
         {"下一页", Shown::Disabled}, Shown::Hidden, Shown::Hidden},
        {"mobile data not yet acknowledged",
         state(Mode::Confirm, Operation::ResourceDownload, [](S& s) { Access::mobileDataWarning(s) = true; }),
         {"开始下载", Shown::Usable}, {"取消", Shown::Usable}, Shown::Hidden, hidden, hidden, Shown::Hidden,
         Shown::Hidden},
        {"program update with a newer release",
         state(Mode::Confirm, Operation::ProgramUpdate,
               [](S& s) { Access::installRequest(s).confirmationItems = {{"P", "1.2.8", "", "", false, 0}}; }),
         {"下载并更新", Shown::Usable}, {"取消", Shown::Usable}, Shown::Hidden, hidden, hidden, Shown::Hidden,
         Shown::Hidden},
        {"program reinstall",
         state(Mode::Confirm, Operation::ProgramUpdate,
               [](S& s) { Access::installRequest(s).confirmationItems = {{"P", "1.2.7", "", "", false, 0}}; }),
         {"确认重装", Shown::Usable}, {"取消", Shown::Usable}, Shown::Hidden, hidden, hidden, Shown::Hidden,
         Shown::Hidden},
        {"import replacing a pack",
         state(Mode::Confirm, Operation::ResourceImport,
               [](S& s) { Access::installRequest(s).confirmationItems = {{"A", "1", "", "a", true, 0}}; }),
         {"确认替换", Shown::Usable}, {"取消", Shown::Usable}, Shown::Hidden, hidden, hidden, Shown::Hidden,
         Shown::Hidden},
        {"import of a new pack", state(Mode::Confirm, Operation::ResourceImport), {"确认导入", Shown::Usable},
         {"取消", Shown::Usable}, Shown::Hidden, hidden, hidden, Shown::Hidden, Shown::Hidden},
        {"save management without games", state(Mode::SaveManagement, Operation::SaveManagement),
         {"删除全部存档", Shown::Disabled}, {"关闭", Shown::Usable}, Shown::Hidden, hidden, hidden, Shown::Disabled,
         Shown::Usable},
        {"save management, first of three games without slots",
         state(Mode::SaveManagement, Operation::SaveManagement, [](S& s) { Access::saveGames(s) = threeGames(0); }),
         {"删除全部存档", Shown::Usable}, {"关闭", Shown::Usable}, Shown::Hidden, {"上一游戏", Shown::Disabled},
         {"下一游戏", Shown::Usable}, Shown::Disabled, Shown::Usable},
        {"save management, last of three games",
         state(Mode::SaveManagement, Operation::SaveManagement,
               [](S& s) {
                   Access::saveGames(s) = threeGames(0);
                   // Index 2 is the last of the three games, so next is disabled. That game has
                   // one slot, so export is usable here, unlike in the row before.
                   Access::saveGameIndex(s) = 2;
               }),
         {"删除全部存档", Shown::Usable}, {"关闭", Shown::Usable}, Shown::Hidden, {"上一游戏", Shown::Usable},
         {"下一游戏", Shown::Disabled}, Shown::Usable, Shown::Usable},
        {"save management with one game",
         state(Mode::SaveManagement, Operation::SaveManagement,
               [](S& s) { Access::saveGames(s) = {{"alpha", "Alpha", 1, 3}}; }),
         {"删除全部存档", Shown::Usable}, {"关闭", Shown::Usable}, Shown::Hidden, hidden, hidden, Shown::Usable,
         Shown::Usable},
        {"delete saves", state(Mode::ConfirmDeleteSaves, Operation::SaveManagement), {"确认删除", Shown::Usable},
         {"返回", Shown::Usable}, Shown::Hidden, hidden, hidden, Shown::Hidden, Shown::Hidden},
        {"export without slots", state(Mode::ExportSaves, Operation::SaveTransfer), {"导出存档", Shown::Disabled},
         {"返回", Shown::Usable}, Shown::Hidden, hidden, hidden, Shown::Hidden, Shown::Hidden},
        {"export of two choices",
         state(Mode::ExportSaves, Operation::SaveTransfer, [](S& s) { Access::exportSlots(s) = {0, 3}; }),
         {"导出存档", Shown::Usable}, {"返回", Shown::Usable}, Shown::Hidden, {"上一档位", Shown::Usable},
         {"下一档位", Shown::Usable}, Shown::Hidden, Shown::Hidden},
        {"import of one slot over saves",
         state(Mode::ImportSaves, Operation::SaveTransfer,
               [](S& s) {
                   // With a single slot the user picks the target, so the page buttons are shown
                   // and both usable. The row with slots 1 and 10 has no target to pick and hides
                   // them.
                   Access::openedSavePackage(s) = packageOfSlots({4});
                   // Occupied means the import would overwrite saves; it changes the primary
                   // caption to one that says so, but does not disable the button.
                   Access::importTargetOccupied(s) = true;
               }),
         {"确认覆盖并导入", Shown::Usable}, {"返回", Shown::Usable}, Shown::Hidden, {"上一档位", Shown::Usable},
         {"下一档位", Shown::Usable}, Shown::Hidden, Shown::Hidden},
        {"import of two slots",
         state(Mode::ImportSaves, Operation::SaveTransfer,
               [](S& s) { Access::openedSavePackage(s) = packageOfSlots({1, 10}); }),
         {"确认导入", Shown::Usable}, {"返回", Shown::Usable}, Shown::Hidden, hidden, hidden, Shown::Hidden,
         Shown::Hidden},
        {"awaiting a file", state(Mode::AwaitingFileChoice, Operation::SaveTransfer), hidden, hidden, Shown::Hidden,
         hidden, hidden, Shown::Hidden, Shown::Hidden},
        {"transfer running", state(Mode::SaveTransferRunning, Operation::SaveTransfer), hidden, hidden,
         Shown::Hidden, hidden, hidden, Shown::Hidden, Shown::Hidden},
        {"import working", state(Mode::Working, Operation::ResourceImport), hidden, {"取消导入", Shown::Usable},
         Shown::Hidden, hidden, hidden, Shown::Hidden, Shown::Hidden},
        {"download working", state(Mode::Working, Operation::ResourceDownload), hidden, {"取消下载", Shown::Usable},
         Shown::Hidden, hidden, hidden, Shown::Hidden, Shown::Hidden},
        {"cancelling", state(Mode::Cancelling, Operation::ProgramUpdate), hidden, {"正在取消…", Shown::Disabled},
         Shown::Hidden, hidden, hidden, Shown::Hidden, Shown::Hidden},
        {"ready to apply", state(Mode::ReadyToApply, Operation::ProgramUpdate), {"安装并退出", Shown::Usable},
         {"继续游戏", Shown::Usable}, Shown::Hidden, hidden, hidden, Shown::Hidden, Shown::Hidden},
        {"save transfer done", state(Mode::Succeeded, Operation::SaveTransfer), {"返回存档管理", Shown::Usable},
         hidden, Shown::Hidden, hidden, hidden, Shown::Hidden, Shown::Hidden},
        {"download failed", state(Mode::Failed, Operation::ResourceDownload), {"关闭", Shown::Usable}, hidden,
         Shown::Hidden, hidden, hidden, Shown::Hidden, Shown::Hidden},
    };
    // Compares one button with its expectation. The trace adds the button's role to the row's
    // name, so a failure tells both which state and which button went wrong.
    const auto check = [](FlatTextButton& control, const Expected& expected, const char* role) {
        SCOPED_TRACE(role);
        EXPECT_STREQ(nameOf(shownOf(control)), nameOf(expected.shown));
        if (expected.caption)
            EXPECT_EQ(control.caption.text, expected.caption);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state each time: every update sets every flag it owns.
        Access::installRequest(*selectScene) = {};
        // These fields are reset one by one because setMode touches none of them; a value left
        // over from the row before, such as an acknowledged warning, would change captions in the
        // next.
        Access::updateOffer(*selectScene) = false;
        Access::mobileDataWarning(*selectScene) = false;
        Access::mobileDataAcknowledged(*selectScene) = false;
        Access::confirmationPage(*selectScene) = 0;
        Access::saveGames(*selectScene).clear();
        Access::saveGameIndex(*selectScene) = 0;
        Access::deleteSavesChoice(*selectScene) = 0;
        Access::exportSlots(*selectScene).clear();
        Access::openedSavePackage(*selectScene).reset();
        Access::importTargetOccupied(*selectScene) = false;
        // A wrong size is planted before each update so that the check at the end of the loop
        // proves the update sets 16 itself, also in rows where the button is hidden.
        button(3).setFontSize(30);
        // The setup must come after the resets, or they would wipe what it has just written.
        c.setup(*selectScene);
        selectScene->updateDialogButtons();
        check(button(0), c.primary, "primary");
        check(button(1), c.secondary, "secondary");
        EXPECT_STREQ(nameOf(shownOf(button(2))), nameOf(c.back)) << "back";
        check(button(3), c.previous, "previous");
        check(button(4), c.next, "next");
        EXPECT_STREQ(nameOf(shownOf(*Access::saveExportButton(*selectScene))), nameOf(c.saveExport)) << "export";
        EXPECT_STREQ(nameOf(shownOf(*Access::saveImportButton(*selectScene))), nameOf(c.saveImport)) << "import";
        EXPECT_EQ(button(3).fontSize(), 16);
    }
}

// The update needs its full set of buttons. With one missing it must leave the others untouched,
// and once the button is back the same state must work as usual.
TEST_F(ResourceSelectDialogs, AMissingDialogButtonLeavesTheButtonsAsTheyAre)
{
    startScene();
    setMode(Mode::ReadyToApply, Operation::ProgramUpdate);
    auto& buttons = Access::dialogButtons(*selectScene);
    // Keeps the button alive while its slot is empty, so that the same object can be put back.
    const auto next = buttons[4];
    buttons[4].reset();
    selectScene->updateDialogButtons();
    // In this mode the primary button would become visible with a caption, so a hidden button
    // without text shows that the update stopped before it changed the first one.
    EXPECT_EQ(buttons[0]->visible, 0) << "nothing was changed";
    EXPECT_EQ(buttons[1]->caption.text, "");
    buttons[4] = next;
    selectScene->updateDialogButtons();
    EXPECT_EQ(buttons[0]->caption.text, "安装并退出");
}

TEST(ResourceSelectDialogGeometry, PanelAndButtonRectangles)
{
    // The panel stays at most 660 x 440, centred in the area above the hint bar.
    EXPECT_EQ(dialogPanelRect(1280, 720), (Rect{310, 140, 660, 440}));
    // A small screen leaves a margin of 12 on each side: 640 - 24 = 616 and 300 - 24 = 276.
    EXPECT_EQ(dialogPanelRect(640, 300), (Rect{12, 12, 616, 276}));
    // When the margins eat up the whole screen the size stops at 1 instead of going negative, and
    // the panel is still centred: (10 - 1) / 2 = 4.
    EXPECT_EQ(dialogPanelRect(10, 10), (Rect{4, 4, 1, 1}));

    const Rect panel{310, 140, 660, 440};
    // Three buttons 12 apart with install-back, centred.
    const DialogGeometry three = dialogGeometry(panel, true, true);
    EXPECT_EQ(three.primary, (Rect{388, 524, 160, 42}));
    EXPECT_EQ(three.secondary, (Rect{560, 524, 160, 42}));
    EXPECT_EQ(three.back, (Rect{732, 524, 160, 42}));
    // Two without it.
    const DialogGeometry two = dialogGeometry(panel, false, true);
    EXPECT_EQ(two.primary, (Rect{474, 524, 160, 42}));
    EXPECT_EQ(two.secondary, (Rect{646, 524, 160, 42}));
    // The back rectangle is filled in without install-back too, one step of 172 after the
    // secondary. It ends at 978, past the panel's right edge at 970, so it is of use only when the
    // back button takes part in the row.
    EXPECT_EQ(two.back, (Rect{818, 524, 160, 42}));
    // The primary alone is centred.
    EXPECT_EQ(dialogGeometry(panel, false, false).primary.x, 310 + (660 - 160) / 2);
    // The page buttons 38 above the primary row; the save transfer buttons
    // 48 above them, as wide as the primary, either side of the centre.
    EXPECT_EQ(two.previous, (Rect{640 - 96 - 6, 524 - 38, 96, 30}));
    EXPECT_EQ(two.next, (Rect{646, 524 - 38, 96, 30}));
    EXPECT_EQ(two.saveExport, (Rect{640 - 6 - 160, 486 - 48, 160, 36}));
    EXPECT_EQ(two.saveImport, (Rect{646, 438, 160, 36}));

    // Widths at and just below the points where the buttons begin to shrink. The secondary values
    // follow (width - 60) / 2, kept within 1 and 160: 379 gives 319 / 2 = 159. The page values
    // follow (width - 48) / 2, kept within 1 and 96: 239 gives 191 / 2 = 95. At 51 both have
    // reached 1.
    const struct {
        int dialogWidth;
        int secondaryWidth;
        int pageWidth;
    } widths[] = {{380, 160, 96}, {379, 159, 96}, {240, 90, 96}, {239, 89, 95}, {64, 2, 8}, {63, 1, 7},
                  {52, 1, 2},     {51, 1, 1}};
    for (const auto& c : widths) {
        SCOPED_TRACE(c.dialogWidth);
        const DialogGeometry g = dialogGeometry(Rect{0, 0, c.dialogWidth, 200}, false, true);
        EXPECT_EQ(g.secondary.w, c.secondaryWidth);
        // Half of the gap of 12 lies on each side of the centre, so the secondary button starts at
        // the same distance from it however narrow the buttons get. For 379 that is 189 + 6 = 195.
        EXPECT_EQ(g.secondary.x, c.dialogWidth / 2 + 6);
        EXPECT_EQ(g.previous.w, c.pageWidth);
        EXPECT_GE(g.primary.w, 1);
    }
}

// Ties the two halves together: the geometry functions are checked on their own above, and here
// the update must apply their result to the real controls for the scene's current size.
TEST_F(ResourceSelectDialogs, TheUpdatePlacesTheButtonsOnTheScenesPanel)
{
    startScene();
    setMode(Mode::SaveManagement, Operation::SaveManagement);
    Access::saveGames(*selectScene) = threeGames(1);
    selectScene->updateDialogButtons();
    // The flags say no install-back but a secondary button, which is what save management shows.
    // The back button is hidden in this mode and is not compared.
    const DialogGeometry g = dialogGeometry(dialogPanelRect(selectScene->w, selectScene->h), false, true);
    const auto rectOf = [](const Element& e) { return Rect{e.x, e.y, e.w, e.h}; };
    EXPECT_EQ(rectOf(button(0)), g.primary);
    EXPECT_EQ(rectOf(button(1)), g.secondary);
    EXPECT_EQ(rectOf(button(3)), g.previous);
    EXPECT_EQ(rectOf(button(4)), g.next);
    EXPECT_EQ(rectOf(*Access::saveExportButton(*selectScene)), g.saveExport);
    EXPECT_EQ(rectOf(*Access::saveImportButton(*selectScene)), g.saveImport);
}

// Each row puts the scene in a state, performs a few actions and compares where it ends. Both the
// mode and the operation count, since leaving a transfer must also return the operation to save
// management, and closing must return it to the download.
TEST_F(ResourceSelectDialogs, StateGraphOfThePrimarySecondaryAndBackActions)
{
    startScene();
    // The first three go through the dialog's button handlers, while Close calls closeDialog
    // directly.
    enum class Action { Primary, Secondary, Back, Close };
    struct Case {
        const char* name;
        Mode from;
        Operation operation;
        std::function<void(ResourceSelectScene&)> setup;
        std::vector<Action> actions;
        Mode to;
        Operation toOperation;
    };
    const auto none = [](ResourceSelectScene&) {};
    // With the warning set, the first primary press must stay in the confirmation instead of
    // starting the download.
    const auto mobile = [](ResourceSelectScene& s) {
        Access::mobileDataWarning(s) = true;
        Access::installRequest(s).totalBytes = 10;
    };
    const auto games = [](ResourceSelectScene& s) { Access::saveGames(s) = threeGames(1); };
    // The same action can mean different things by state. Secondary closes a plain confirmation,
    // but after a primary press with mobile data it only steps back, so that row ends in Confirm.
    // Without games the primary of save management has nothing to delete and stays put, and in
    // Working without a task there is nothing to cancel, so the mode does not become Cancelling.
    const Case cases[] = {
        {"cancel a confirmation", Mode::Confirm, Operation::ResourceDownload, none, {Action::Secondary}, Mode::None,
         Operation::ResourceDownload},
        {"install-back closes", Mode::Confirm, Operation::ResourceDownload,
         [](ResourceSelectScene& s) { Access::updateOffer(s) = true; }, {Action::Close}, Mode::None,
         Operation::ResourceDownload},
        {"first primary with mobile data", Mode::Confirm, Operation::ResourceDownload, mobile, {Action::Primary},
         Mode::Confirm, Operation::ResourceDownload},
        {"back from the second confirmation", Mode::Confirm, Operation::ProgramUpdate, mobile,
         {Action::Primary, Action::Secondary}, Mode::Confirm, Operation::ProgramUpdate},
        {"save management to delete saves", Mode::SaveManagement, Operation::SaveManagement, games,
         {Action::Primary}, Mode::ConfirmDeleteSaves, Operation::SaveManagement},
        {"delete saves back", Mode::ConfirmDeleteSaves, Operation::SaveManagement, games, {Action::Secondary},
         Mode::SaveManagement, Operation::SaveManagement},
        {"save management without games", Mode::SaveManagement, Operation::SaveManagement, none, {Action::Primary},
         Mode::SaveManagement, Operation::SaveManagement},
        {"save management closes", Mode::SaveManagement, Operation::SaveManagement, games, {Action::Secondary},
         Mode::None, Operation::ResourceDownload},
        {"export back", Mode::ExportSaves, Operation::SaveTransfer, games, {Action::Secondary},
         Mode::SaveManagement, Operation::SaveManagement},
        {"import back", Mode::ImportSaves, Operation::SaveTransfer, games, {Action::Secondary}, Mode::SaveManagement,
         Operation::SaveManagement},
        {"file choice ignores back", Mode::AwaitingFileChoice, Operation::SaveTransfer, none,
         {Action::Secondary, Action::Primary}, Mode::AwaitingFileChoice, Operation::SaveTransfer},
        {"transfer ignores back", Mode::SaveTransferRunning, Operation::SaveTransfer, none, {Action::Secondary},
         Mode::SaveTransferRunning, Operation::SaveTransfer},
        {"working without a task", Mode::Working, Operation::ResourceDownload, none, {Action::Secondary},
         Mode::Working, Operation::ResourceDownload},
        {"cancelling ignores everything", Mode::Cancelling, Operation::ResourceDownload, none,
         {Action::Secondary, Action::Primary, Action::Back}, Mode::Cancelling, Operation::ResourceDownload},
        {"ready to apply declined", Mode::ReadyToApply, Operation::ProgramUpdate, none, {Action::Secondary},
         Mode::None, Operation::ResourceDownload},
        {"transfer result back to save management", Mode::Succeeded, Operation::SaveTransfer, games,
         {Action::Primary}, Mode::SaveManagement, Operation::SaveManagement},
        {"failure closes", Mode::Failed, Operation::ResourceDownload, none, {Action::Primary}, Mode::None,
         Operation::ResourceDownload},
        {"deletion result closes", Mode::Succeeded, Operation::SaveManagement, none, {Action::Secondary},
         Mode::None, Operation::ResourceDownload},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing also clears the offer, the warning and the acknowledgement of the row before.
        // The games are cleared separately, so rows with no setup really start without them.
        selectScene->closeDialog();
        Access::saveGames(*selectScene).clear();
        setMode(c.from, c.operation);
        c.setup(*selectScene);
        selectScene->updateDialogButtons();
        for (const Action action : c.actions) {
            if (action == Action::Primary)
                selectScene->dialogPrimary();
            else if (action == Action::Secondary)
                selectScene->dialogSecondary();
            else if (action == Action::Back)
                selectScene->dialogBack();
            else
                selectScene->closeDialog();
        }
        // The casts let a failed check print plain numbers for the enumerators.
        EXPECT_EQ(static_cast<int>(selectScene->dialogMode()), static_cast<int>(c.to));
        EXPECT_EQ(static_cast<int>(selectScene->dialogOperation()), static_cast<int>(c.toOperation));
    }
}

TEST_F(ResourceSelectDialogs, MobileDataAsksTwiceAndBackReturnsToTheFirstConfirmation)
{
    startScene();
    setMode(Mode::Confirm, Operation::ResourceDownload);
    Access::mobileDataWarning(*selectScene) = true;
    Access::installRequest(*selectScene).totalBytes = 1024;
    selectScene->updateDialogButtons();
    // The second round matters: had going back left the acknowledgement set, the caption at the
    // start of this round would still be the one for continuing.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(button(0).caption.text, "开始下载");
        // The handler refreshes the buttons itself, so the new captions are read without another
        // call to updateDialogButtons.
        selectScene->dialogPrimary();
        EXPECT_TRUE(Access::mobileDataAcknowledged(*selectScene)) << "the first press only asks again";
        EXPECT_EQ(button(0).caption.text, "继续下载");
        EXPECT_EQ(button(1).caption.text, "返回");
        // While acknowledged, the secondary button goes back rather than cancelling, so the dialog
        // stays open and its caption returns to cancel.
        selectScene->dialogSecondary();
        EXPECT_FALSE(Access::mobileDataAcknowledged(*selectScene));
        EXPECT_EQ(selectScene->dialogMode(), Mode::Confirm);
        EXPECT_EQ(button(1).caption.text, "取消");
    }
}

// Cancelling is a request, not an end: the dialog goes to Cancelling and stays there until the
// runner is gone. The three operations share this path and differ in the text, where a program
// update uses the wording of a download.
TEST_F(ResourceSelectDialogs, CancelWhileWorkingReachesTheTaskAndClosingWaitsForIt)
{
    startScene();
    const struct {
        Operation operation;
        const char* text;
    } cases[] = {{Operation::ResourceDownload, "正在取消下载…"}, {Operation::ResourceImport, "正在取消导入…"},
                 {Operation::ProgramUpdate, "正在取消下载…"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Declared inside the loop, so each round has a flag of its own, and the runner is removed
        // before the round ends and the flag with it.
        std::atomic<bool> sawCancel{false};
        setMode(Mode::Working, c.operation);
        startWaitingTask(sawCancel);
        selectScene->updateDialogButtons();
        // In Working the secondary button is the cancel button. It passes the request to the
        // running task, sets the text and disables itself, so the request cannot be pressed twice.
        selectScene->dialogSecondary();
        EXPECT_EQ(selectScene->dialogMode(), Mode::Cancelling);
        EXPECT_EQ(selectScene->dialogText(), c.text);
        EXPECT_EQ(button(1).caption.text, "正在取消…");
        EXPECT_EQ(shownOf(button(1)), Shown::Disabled);
        // Closing does nothing while the task exists.
        selectScene->closeDialog();
        EXPECT_EQ(selectScene->dialogMode(), Mode::Cancelling);
        selectScene->setInstallRunner(nullptr);  // joins: the task must have seen the request
        EXPECT_TRUE(sawCancel);
        Access::dialogOperation(*selectScene) = Operation::ResourceDownload;
        // With the runner gone the same call that was refused above now closes the dialog.
        selectScene->closeDialog();
        EXPECT_EQ(selectScene->dialogMode(), Mode::None);
    }
}

// Fills the dialog's fields with values that differ from the cleared state, closes once and checks
// that each is back. Other tests here rely on this when they call closeDialog between their rows.
TEST_F(ResourceSelectDialogs, ClosingResetsTheDialogStateAndShowsTheMainControls)
{
    startScene();
    setMode(Mode::Confirm, Operation::ResourceDownload);
    // Hidden beforehand, so that the usable pack list at the end must be the work of closeDialog.
    selectScene->setMainControlsShown(false);
    // A reference to the scene's own request, not a copy, so the checks after closing read what
    // the scene has left in it.
    auto& request = Access::installRequest(*selectScene);
    request.id = "riverside";
    request.totalBytes = 99;
    request.confirmationItems = threeItems();
    Access::updateOffer(*selectScene) = true;
    Access::mobileDataWarning(*selectScene) = true;
    Access::mobileDataAcknowledged(*selectScene) = true;
    Access::confirmationPage(*selectScene) = 2;
    Access::dialogText(*selectScene) = "text";
    Access::openedSavePackage(*selectScene) = packageOfSlots({1});
    Access::installResult(*selectScene) = std::make_shared<ResourceSelectScene::ResourceInstallWorkerResult>();
    selectScene->closeDialog();
    EXPECT_EQ(selectScene->dialogMode(), Mode::None);
    EXPECT_EQ(selectScene->dialogOperation(), Operation::ResourceDownload);
    EXPECT_TRUE(request.id.empty());
    EXPECT_EQ(request.totalBytes, 0u);
    EXPECT_TRUE(request.confirmationItems.empty());
    EXPECT_FALSE(Access::updateOffer(*selectScene));
    EXPECT_FALSE(Access::mobileDataWarning(*selectScene));
    EXPECT_FALSE(Access::mobileDataAcknowledged(*selectScene));
    EXPECT_EQ(Access::confirmationPage(*selectScene), 0);
    EXPECT_TRUE(selectScene->dialogText().empty());
    EXPECT_EQ(Access::openedSavePackage(*selectScene), nullptr);
    EXPECT_EQ(Access::installResult(*selectScene), nullptr);
    EXPECT_EQ(shownOf(*Access::packList(*selectScene)), Shown::Usable);
    EXPECT_EQ(shownOf(button(2)), Shown::Hidden);
}

// With an update on offer, the secondary button does not cancel but goes on with the pack already
// installed: the dialog closes, the scene stops running and the selected pack becomes the active
// one.
TEST_F(ResourceSelectDialogs, DecliningTheUpdateOfferEntersTheInstalledPack)
{
    startScene();
    Access::packList(*selectScene)->select(1);
    setMode(Mode::Confirm, Operation::ResourceDownload);
    Access::updateOffer(*selectScene) = true;
    selectScene->updateDialogButtons();
    // No loop runs in this test, so the flag is raised by hand; only then does the 0 below show
    // that the action ended the scene.
    selectScene->running = 1;
    // Holds back what is written to stderr while the pack is entered. GetCapturedStderr must
    // follow, as it also ends the capture; its text is dropped.
    testing::internal::CaptureStderr();
    selectScene->dialogSecondary();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(selectScene->dialogMode(), Mode::None);
    EXPECT_EQ(selectScene->running, 0) << "the scene ends with the pack entered";
    ASSERT_TRUE(ResourceManager::instance().hasActivePack());
    // Compared with the id in row 1, the selected row, so the test does not depend on which pack
    // is listed there.
    EXPECT_EQ(ResourceManager::instance().activeGameProfile().id, selectScene->rows()[1].id);
}

// One function pages five different things, and the mode and operation decide which. Export
// choices wrap around, import targets cycle, games and pages clamp at their ends, and the deletion
// choice is set by the direction.
TEST_F(ResourceSelectDialogs, PagingWrapsCyclesAndClamps)
{
    startScene();
    struct Case {
        const char* name;
        Mode mode;
        Operation operation;
        std::function<void(ResourceSelectScene&)> setup;
        std::int32_t start;
        std::int32_t step;
        std::int32_t expected;
        // Gives access to the field that this row pages. The loop writes start through it and
        // reads the result back from the same field.
        std::int32_t& (*value)(ResourceSelectScene&);
    };
    // The choice is an index into this list, not a slot number: from index 2, which holds slot 5,
    // one step on gives index 0.
    const auto slots = [](ResourceSelectScene& s) { Access::exportSlots(s) = {0, 1, 5}; };
    // Here the choice is a target number that cycles through 1 to 10, while 0 stands before a
    // target is picked. Zero steps as if it were 10: one forward gives 1, one back gives 9. From
    // 10 the next is 1, and from 1 the previous is 10.
    const auto oneSlot = [](ResourceSelectScene& s) { Access::openedSavePackage(s) = packageOfSlots({3}); };
    // With more than one slot the package keeps its own numbers, so paging must leave the choice
    // at 0.
    const auto twoSlots = [](ResourceSelectScene& s) { Access::openedSavePackage(s) = packageOfSlots({3, 4}); };
    const auto games = [](ResourceSelectScene& s) { Access::saveGames(s) = threeGames(1); };
    const auto items = [](ResourceSelectScene& s) { Access::installRequest(s).confirmationItems = threeItems(); };
    const auto nothing = [](ResourceSelectScene&) {};
    // For deleting games the step is a direction and not a distance: -1 always gives 2, +1 gives
    // 1, and 0 changes nothing. With no items the last page would work out as -1, so the row
    // without items makes sure the page stays at 0.
    const Case cases[] = {
        {"export wraps forward", Mode::ExportSaves, Operation::SaveTransfer, slots, 2, 1, 0, Access::saveSlotChoice},
        {"export wraps back", Mode::ExportSaves, Operation::SaveTransfer, slots, 0, -1, 2, Access::saveSlotChoice},
        {"import from 0 next", Mode::ImportSaves, Operation::SaveTransfer, oneSlot, 0, 1, 1, Access::saveSlotChoice},
        {"import from 0 previous", Mode::ImportSaves, Operation::SaveTransfer, oneSlot, 0, -1, 9,
         Access::saveSlotChoice},
        {"import from 10 next", Mode::ImportSaves, Operation::SaveTransfer, oneSlot, 10, 1, 1,
         Access::saveSlotChoice},
        {"import from 1 previous", Mode::ImportSaves, Operation::SaveTransfer, oneSlot, 1, -1, 10,
         Access::saveSlotChoice},
        {"import of two slots keeps its numbers", Mode::ImportSaves, Operation::SaveTransfer, twoSlots, 0, 1, 0,
         Access::saveSlotChoice},
        {"games clamp at the start", Mode::SaveManagement, Operation::SaveManagement, games, 0, -1, 0,
         Access::saveGameIndex},
        {"games clamp at the end", Mode::SaveManagement, Operation::SaveManagement, games, 2, 1, 2,
         Access::saveGameIndex},
        {"games step", Mode::SaveManagement, Operation::SaveManagement, games, 0, 1, 1, Access::saveGameIndex},
        {"previous chooses deleting", Mode::Confirm, Operation::DeleteGames, nothing, 0, -1, 2,
         Access::deleteSavesChoice},
        {"next chooses keeping", Mode::Confirm, Operation::DeleteGames, nothing, 2, 1, 1, Access::deleteSavesChoice},
        {"no step leaves the choice", Mode::Confirm, Operation::DeleteGames, nothing, 0, 0, 0,
         Access::deleteSavesChoice},
        {"pages clamp at the start", Mode::Confirm, Operation::ResourceDownload, items, 0, -1, 0,
         Access::confirmationPage},
        {"pages clamp at the end", Mode::Confirm, Operation::ResourceDownload, items, 2, 1, 2,
         Access::confirmationPage},
        {"no items stay on page 0", Mode::Confirm, Operation::ResourceDownload, nothing, 0, 1, 0,
         Access::confirmationPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selectScene->closeDialog();
        Access::exportSlots(*selectScene).clear();
        Access::saveGames(*selectScene).clear();
        setMode(c.mode, c.operation);
        c.setup(*selectScene);
        // Set after closeDialog and the setup, because closing puts fields such as the
        // confirmation page back to 0 and would undo the start value.
        c.value(*selectScene) = c.start;
        selectScene->pageDialog(c.step);
        EXPECT_EQ(c.value(*selectScene), c.expected);
    }
}

TEST_F(ResourceSelectDialogs, SaveManagementShowsTheSelectedPacksGameAndOpensOnlyWhenIdle)
{
    startScene();
    const std::filesystem::path saves = std::filesystem::path(File::getUserDataRoot()) / "save";
    // The pack names its folder "Second-Saves" but the disk holds it in capitals, so the lookup
    // has to ignore case. The two other folders make sure that a game is chosen by its name and
    // not because it is alone.
    for (const char* saveFolder : {"aaa", "SECOND-SAVES", "zzz"}) {
        std::filesystem::create_directories(saves / saveFolder / "rpg1");
        // The folders must exist first, as a stream does not create them. The temporary stream is
        // closed at the end of the statement, so the file is complete before the scene looks for
        // it.
        std::ofstream(saves / saveFolder / "rpg1" / "game.ini") << "[Save]\n";
    }
    const auto list = Access::packList(*selectScene);
    const auto& rows = selectScene->rows();
    // Finds the pack by id, so the test holds in whichever order the two rows are listed.
    list->select(rows[0].id == "second" ? 0 : 1);
    selectScene->openSaveManagement();
    ASSERT_EQ(selectScene->dialogMode(), Mode::SaveManagement);
    EXPECT_EQ(selectScene->dialogOperation(), Operation::SaveManagement);
    // ASSERT rather than EXPECT, because the next check indexes this list.
    ASSERT_EQ(Access::saveGames(*selectScene).size(), 3u);
    EXPECT_EQ(Access::saveGames(*selectScene)[static_cast<std::size_t>(Access::saveGameIndex(*selectScene))].folderName,
              "SECOND-SAVES");
    EXPECT_EQ(shownOf(*list), Shown::Hidden) << "the main controls are hidden";
    EXPECT_EQ(shownOf(*Access::saveImportButton(*selectScene)), Shown::Usable);

    // Not under another dialog, not while a task exists.
    selectScene->closeDialog();
    // The failed dialog is open, so the request must be ignored and leave its mode alone.
    setMode(Mode::Failed);
    selectScene->openSaveManagement();
    EXPECT_EQ(selectScene->dialogMode(), Mode::Failed);
    selectScene->closeDialog();
    std::atomic<bool> sawCancel{false};
    startWaitingTask(sawCancel);
    // No dialog is open now, so the mode alone would allow it; the running task is what must keep
    // save management shut.
    selectScene->openSaveManagement();
    EXPECT_EQ(selectScene->dialogMode(), Mode::None);
    // The test never asked for a cancellation, so removing the runner has to stop the task as well
    // as join it. It must happen before sawCancel goes out of scope.
    selectScene->setInstallRunner(nullptr);
}

// Drives the scene through real mouse events instead of calling its methods. startScene is not
// used, because runScript runs the scene itself.
TEST_F(ResourceSelectDialogs, ClicksOnTheButtonsOpenAndCloseSaveManagement)
{
    pack("a", manifest("first"));
    ASSERT_TRUE(startManager());
    selectScene = makeScene();
    // Queues a full click at the target's centre. The position is read at the moment of the call,
    // so the control must have been placed by then.
    const auto clickAt = [this](const Element& target) {
        const int x = target.x + target.w / 2;
        const int y = target.y + target.h / 2;
        engine.pushEvent(mouseMove(x, y));
        engine.pushEvent(mouseDown(x, y));
        engine.pushEvent(mouseUp(x, y));
    };
    // Both start with a value that the checks below reject, so a script that stops early cannot
    // pass.
    Mode opened = Mode::None;
    Mode closed = Mode::Confirm;
    // The callbacks only queue their clicks, so an empty frame follows each one to let the scene
    // handle them before the mode is read. The empty frame at the start gives the scene a turn
    // before the first button's position is taken.
    runScript(selectScene,
              {ScriptFrame{}, ScriptFrame{{}, 16, [&] { clickAt(*Access::saveManagementButton(*selectScene)); }},
               ScriptFrame{}, ScriptFrame{{}, 16, [&] {
                                  // The mode is read before the next click is queued. Button 1 is
                                  // the secondary button, which closes save management.
                                  opened = selectScene->dialogMode();
                                  clickAt(button(1));
                              }},
               ScriptFrame{}, ScriptFrame{{}, 16, [&] { closed = selectScene->dialogMode(); }}});
    EXPECT_EQ(opened, Mode::SaveManagement);
    EXPECT_EQ(closed, Mode::None);
}

TEST_F(ResourceSelectDialogs, HidingTheMainControlsDisarmsThemAndShowingRestoresEachByItsRule)
{
    startScene();
    // A hit area and a held pointer stand for a press on the description in progress. Hiding must
    // drop both, or a hidden area could go on reacting to the pointer.
    Access::descriptionHitRect(*selectScene) = Rect{10, 10, 100, 100};
    Access::descriptionPointer(*selectScene) = 7;
    selectScene->setMainControlsShown(false);
    EXPECT_EQ(Access::descriptionHitRect(*selectScene), Rect{});
    EXPECT_EQ(Access::descriptionPointer(*selectScene), ResourceSelectScene::kNoPointer);
    EXPECT_EQ(Access::descriptionArea(*selectScene)->visible, 0);
    // Holds the controls as their common base, so one loop can check them all while hidden and
    // again when shown.
    std::vector<std::pair<const char*, std::shared_ptr<Element>>> controls = {
        {"list", Access::packList(*selectScene)},
        {"exit", Access::exitButton(*selectScene)},
        {"cheat help", Access::cheatHelpButton(*selectScene)},
        {"check updates", Access::checkUpdatesButton(*selectScene)},
        {"display settings", Access::displaySettingsButton(*selectScene)},
        {"save management", Access::saveManagementButton(*selectScene)},
        {"program action", Access::programActionButton(*selectScene)},
        {"online action", Access::onlineActionButton(*selectScene)},
        {"remove", Access::removeButton(*selectScene)},
    };
    // The links are appended in a loop, so the test does not depend on how many there are.
    for (const auto& link : Access::externalLinks(*selectScene))
        controls.emplace_back("link", link);
    for (const auto& [name, control] : controls)
        EXPECT_EQ(shownOf(*control), Shown::Hidden) << name;

    // Showing is not the plain reverse of hiding: each control's own rule is applied again, so a
    // control with nothing to offer stays hidden.
    selectScene->setMainControlsShown(true);
    EXPECT_EQ(Access::descriptionArea(*selectScene)->visible, 1);
    for (const auto& [name, control] : controls) {
        // Made a std::string so that == compares the text; on two const char pointers it would
        // compare addresses.
        const std::string which = name;
        // Without a catalog the online and program actions stay hidden; the
        // shown pack lies in the writable collection, so it may be deleted.
        const bool ownRuleHides = which == "program action" || which == "online action";
        EXPECT_EQ(shownOf(*control), ownRuleHides ? Shown::Hidden : Shown::Usable) << name;
    }
}

}  // namespace
}  // namespace SceneTest
