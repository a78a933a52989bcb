// The save and load list on real files: the slot cap, the thumbnail
// preview, the results of its buttons and keys, and its controller focus.
#include "SaveLoadWorld.h"

#include "engine/Engine.h"
#include "platform/config/Config.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace SaveLoadTest {
namespace {

using Frame = SaveLoadWindowTest::Frame;

// The sample window's place: 480 x 320 in the middle of 640 x 480.
constexpr int kWindowLeft = (640 - SampleGen::kSampleSaveLoadWidth) / 2;
// Both margins come to 80: (640 - 480) / 2 and (480 - 320) / 2. A child at 16 in the window
// therefore lies at 96 on the screen.
constexpr int kWindowTop = (480 - SampleGen::kSampleSaveLoadHeight) / 2;

// `automaticSave` is a whole line with its line end, or empty. It goes in before [Items], so its
// key still belongs to [Init].
std::string listIni(int itemCount, const std::string& automaticSave)
{
    std::string text = "[Init]\r\nLeft=16\r\nTop=16\r\nWidth=200\r\nHeight=280\r\nItemHeight=28\r\nItemCount=" +
                       std::to_string(itemCount) + "\r\n" + automaticSave + "[Items]\r\n";
    for (int i = 1; i <= itemCount; ++i)
        text += std::to_string(i) + "=slot " + std::to_string(i) + "\r\n";
    return text;
}

// The list is cut to nine entries, or ten with the automatic save on. The switch adds no entry to
// a shorter list, so five stay five.
TEST_F(SaveLoadWindowTest, TheListHoldsNineSlotsOrTenWithTheAutomaticSave)
{
    const struct {
        const char* what;
        int configured;
        std::string automaticSave;
        std::size_t entries;
    } cases[] = {
        {"twelve without the automatic save", 12, "", 9},
        {"twelve with it switched off", 12, "AutomaticSave=0\r\n", 9},
        {"twelve with the automatic save", 12, "AutomaticSave=1\r\n", 10},
        {"five stay five", 5, "AutomaticSave=1\r\n", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeSampleFiles({{SampleGen::kSampleSaveLoadList, listIni(c.configured, c.automaticSave)}});
        const auto list = makeList();
        ASSERT_TRUE(list->listBox);
        EXPECT_EQ(list->listBox->items.size(), c.entries);
        // The last text proves that the surplus is dropped from the end: of twelve, slots 10 to 12
        // go, or 11 and 12 with the automatic save.
        EXPECT_EQ(list->listBox->texts.back(), "slot " + std::to_string(c.entries));
        // The rebuilt list still lies where the window put it.
        EXPECT_EQ(list->listBox->x, kWindowLeft + 16);
        EXPECT_EQ(list->listBox->items.front()->y, kWindowTop + 16);
    }
}

TEST_F(SaveLoadWindowTest, TheSamplePackListHasTenSlotsAndItsParts)
{
    const auto list = makeList();
    ASSERT_TRUE(list->listBox);
    ASSERT_EQ(list->listBox->texts.size(), 10u);
    EXPECT_EQ(list->listBox->texts.front(), "存档一");
    EXPECT_EQ(list->listBox->texts.back(), "自动存档");
    ASSERT_TRUE(list->snap);
    EXPECT_TRUE(list->snap->stretch);
    EXPECT_TRUE(list->snap->cropContent);
    ASSERT_TRUE(list->loadButton);
    ASSERT_TRUE(list->saveButton);
    ASSERT_TRUE(list->exitButton);
    EXPECT_EQ(list->selectedIndex, -1);
    EXPECT_EQ(list->name, "saveload") << "the layout's name";
}

// A raw save shot of the sides with `pixelBytes` bytes of pixels.
std::string rawShot(std::int32_t width, std::int32_t height, std::size_t pixelBytes)
{
    // `pixelBytes` is not tied to the sides, so a file can be made too short for what its own
    // header claims.
    std::string bytes = "SAVESHOT";
    for (const std::uint32_t word : {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 0u})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>(word >> shift));
    // Each fourth byte is 0xFF. Words are stored low byte first, so this is the alpha and the
    // pixels are opaque: the first one, 40 41 42 FF, reads as 0xFF424140.
    for (std::size_t i = 0; i < pixelBytes; ++i)
        bytes.push_back(static_cast<char>(i % 4 == 3 ? 0xFF : 0x40 + i));
    return bytes;
}

// Entry n belongs to slot n + 1, so entry 2 reads rpg3, while entry 9 reads rpg_auto. A PNG that
// cannot be read gives way to the BMP, and the file's extension does not settle its format: raw
// shots are found under both.
TEST_F(SaveLoadWindowTest, ThePreviewShowsTheSlotsThumbnailInItsFirstReadableForm)
{
    const PictureFixtures::Picture png = PictureFixtures::makeOpaqueGradient(12, 9);
    const PictureFixtures::Picture bmp = PictureFixtures::makeOpaqueGradient(5, 7);
    const PictureFixtures::Bytes pngBytes = PictureFixtures::encodePng(png);
    // The signature and the header chunk of a PNG take 33 bytes, so these 30 still begin like a
    // PNG but break off inside the header chunk.
    const std::string damagedPng(pngBytes.begin(), pngBytes.begin() + 30);
    writeSave("shot/rpg3.png", pngBytes);
    writeSave("shot/rpg4.png", damagedPng);
    writeSave("shot/rpg4.bmp", PictureFixtures::encodeBmp(bmp));
    writeSave("shot/rpg5.bmp", rawShot(2, 2, 16));
    writeSave("shot/rpg6.png", rawShot(2, 2, 15));
    writeSave("shot/rpg7.png", rawShot(0, 2, 16));
    writeSave("shot/rpg8.png", rawShot(-1, 2, 16));
    writeSave("shot/rpg9.png", rawShot(65536, 65536, 20));
    writeSave("shot/rpg_auto.png", rawShot(1, 1, 4));

    const auto list = makeList();
    const struct {
        const char* what;
        std::int32_t entry;
        std::pair<int, int> size;
    } cases[] = {
        {"the PNG of slot 3", 2, {12, 9}},
        {"a damaged PNG falls back to the BMP", 3, {5, 7}},
        {"a raw save shot of 2 x 2 in 36 bytes", 4, {2, 2}},
        {"one byte short: blank", 5, {0, 0}},
        {"width 0: blank", 6, {0, 0}},
        {"a negative width: blank", 7, {0, 0}},
        {"65536 x 65536 in 40 bytes: blank", 8, {0, 0}},
        {"the automatic save's own", 9, {1, 1}},
        {"an empty slot: blank", 0, {0, 0}},
    };
    // One list goes through all the rows, so a blank result must also clear the picture of the row
    // before; the empty slot comes right after the 1 x 1 shot for that reason.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(list->selectSlot(c.entry));
        EXPECT_EQ(list->selectedIndex, c.entry);
        EXPECT_EQ(previewSize(*list), c.size);
    }
    // 10 is one past the last entry. The call is refused and the selection stays on entry 0 from
    // the last row.
    EXPECT_FALSE(list->selectSlot(10)) << "no such entry";
    EXPECT_EQ(list->selectedIndex, 0);

    // Selecting the same entry again reads nothing.
    ASSERT_TRUE(list->selectSlot(2));
    // With the file gone a second read would leave the preview blank, so the 12 x 9 picture still
    // there shows that nothing was read.
    std::filesystem::remove(dir / "save/test/shot/rpg3.png");
    EXPECT_TRUE(list->selectSlot(2));
    EXPECT_EQ(previewSize(*list), (std::pair<int, int>{12, 9}));
}

TEST_F(SaveLoadWindowTest, ThePreviewShowsTheRawShotsColours)
{
    // Just the header; the loop appends the pixels low byte first, red and green for the upper
    // row, blue and yellow for the lower.
    std::string shot = rawShot(2, 2, 0);
    for (const std::uint32_t pixel : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u})
        for (int shift = 0; shift < 32; shift += 8)
            shot.push_back(static_cast<char>(pixel >> shift));
    writeSave("shot/rpg1.png", shot);
    const auto list = makeList();
    ASSERT_TRUE(list->selectSlot(0));
    ASSERT_EQ(previewSize(*list), (std::pair<int, int>{2, 2}));
    // Drawn stretched over the preview: each colour fills a quarter (read
    // near the corners, clear of the smoothing between them).
    const ImageContainer& snap = *list->snap;
    std::vector<std::uint32_t> seen;
    // The points lie at 1/8 and 7/8 of each side: in a preview 80 wide, at 10 and 70. Their order,
    // top left, top right, bottom left, bottom right, is that of the pixels in the file.
    runFrames(list, {{{}, [&] {
                          for (const auto& [fx, fy] : {std::pair{1, 1}, {7, 1}, {1, 7}, {7, 7}})
                              seen.push_back(pixelAt(snap.x + snap.w * fx / 8, snap.y + snap.h * fy / 8));
                      }}});
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFF00u}));
}

// Inputs that click at the element's centre: press, then release.
std::vector<std::function<void()>> clickOn(const Element& element)
{
    const int x = element.x + element.w / 2;
    const int y = element.y + element.h / 2;
    return {[x, y] {
                TestSupport::restMouseAt(x, y);
                MenuTest::pushMouseButton(true, x, y);
            },
            [x, y] { MenuTest::pushMouseButton(false, x, y); }};
}

TEST_F(SaveLoadWindowTest, SavingOnSlotThreeEndsWithTheSaveResult)
{
    const auto list = makeList();
    ASSERT_TRUE(list->selectSlot(2));
    EXPECT_EQ(runUntilClosed(list, clickOn(*list->saveButton)), SaveLoad::kSaveChosen);
    // The result says just that saving was chosen; the index, still readable after the window has
    // closed, tells which slot.
    EXPECT_EQ(list->selectedIndex, 2);
}

TEST_F(SaveLoadWindowTest, LoadingAnEmptySlotDoesNothingAndASavedOneEndsWithTheLoadResult)
{
    const auto list = makeList(false, true);
    ASSERT_TRUE(list->selectSlot(2));
    // The click must leave the window open, so the run is limited to five frames and ends with
    // kFramesRanOut instead of a result.
    EXPECT_EQ(runUntilClosed(list, clickOn(*list->loadButton), 5), kFramesRanOut) << "an empty slot";

    // The save appears between two runs of the same list, so the load button must look at the
    // files when it is clicked and not rely on an earlier answer.
    writeSave("rpg3/game.ini", "[State]\r\nMap=map_001.map\r\n");
    EXPECT_EQ(runUntilClosed(list, clickOn(*list->loadButton)), SaveLoad::kLoadChosen);
    EXPECT_EQ(list->selectedIndex, 2);
}

TEST_F(SaveLoadWindowTest, TheExitButtonItsEntryAndCancelCloseAndAQuitEndsIt)
{
    {
        const auto list = makeList();
        EXPECT_EQ(runUntilClosed(list, clickOn(*list->exitButton)), SaveLoad::kClosed);
    }
    {
        const auto list = makeList();
        EXPECT_EQ(runUntilClosed(list, {[] { MenuTest::pushKey(SDL_SCANCODE_ESCAPE, true); }}), SaveLoad::kClosed);
    }
    {
        // Confirm on the focused exit entry.
        const auto list = makeList();
        // The first input is empty so that the window is entered beforehand: entering puts the
        // focus on load and would undo an earlier move to exit.
        EXPECT_EQ(runUntilClosed(list, {{},
                                        [&list] { EXPECT_TRUE(list->focusScope.focusByName("exit")); },
                                        [] { MenuTest::pushKey(SDL_SCANCODE_RETURN, true); }}),
                  SaveLoad::kClosed);
    }
    {
        const auto list = makeList();
        const std::uint32_t result = runUntilClosed(list, {{}, [] { Element::requestQuit(); }});
        EXPECT_NE(result & 2u, 0u);
        // The quit request is global and would otherwise reach the tests that follow.
        Element::resetGlobals();
    }
}

TEST_F(SaveLoadWindowTest, AMenuWithoutTheListClosesAfterTheFirstFramesEvents)
{
    // The menu names a window and an exit button but no ListBox. The run must then end by itself
    // before its first frame is drawn.
    const std::string menu = "[menu]\r\nname=saveload\r\nwindow=ini\\ui\\saveload\\window.ini\r\n"
                             "[component1]\r\ntype=TextButton\r\nname=exitBtn\r\nfile=ini\\ui\\saveload\\exit.ini\r\n";
    writeSampleFiles({{SampleGen::kSampleSaveLoadMenu, menu}});
    const auto list = makeList();
    EXPECT_FALSE(list->listBox);
    EXPECT_EQ(runUntilClosed(list, {}), SaveLoad::kNoList);
    EXPECT_EQ(framesDrawn, 0);
}

TEST_F(SaveLoadWindowTest, EnteringSelectsTheFirstSlotAndFocusesLoad)
{
    writeSave("shot/rpg1.png", rawShot(1, 1, 4));
    const auto list = makeList();
    runFrames(list, {{}});
    EXPECT_EQ(list->selectedIndex, 0);
    EXPECT_EQ(list->listBox->selected, 0);
    EXPECT_EQ(previewSize(*list), (std::pair<int, int>{1, 1}));
    EXPECT_EQ(list->focusScope.focusedName(), "load");
}

TEST_F(SaveLoadWindowTest, TheAutomaticSaveHidesTheSaveButtonAndItsEntry)
{
    const auto list = makeList();
    ASSERT_TRUE(list->selectSlot(0));
    // The focus starts on the button about to be hidden, the case in which it has to move. Further
    // down it sits on exit and must stay there.
    ASSERT_TRUE(list->focusScope.focusByName("save"));
    ASSERT_TRUE(list->selectSlot(SaveLoad::kAutoSaveEntry));
    EXPECT_FALSE(list->saveButton->visible);
    EXPECT_EQ(list->focusScope.find("save"), -1);
    EXPECT_EQ(list->focusScope.focusedName(), "load") << "the focus moved off the hidden button";

    ASSERT_TRUE(list->focusScope.focusByName("exit"));
    ASSERT_TRUE(list->selectSlot(2));
    EXPECT_TRUE(list->saveButton->visible);
    EXPECT_GE(list->focusScope.find("save"), 0);
    EXPECT_EQ(list->focusScope.focusedName(), "exit") << "the focus stays where it is";
}

TEST_F(SaveLoadWindowTest, OpenedForLoadingOnlyThereIsNoSaveButtonOrEntry)
{
    const auto list = makeList(false, true);
    // Entry 2 is an ordinary slot, so here it is the way the window was opened that hides the
    // button, not the automatic save.
    ASSERT_TRUE(list->selectSlot(2));
    EXPECT_FALSE(list->saveButton->visible);
    EXPECT_EQ(list->focusScope.find("save"), -1);
    EXPECT_GE(list->focusScope.find("load"), 0);
    EXPECT_GE(list->focusScope.find("exit"), 0);
}

TEST_F(SaveLoadWindowTest, PadUpAndDownWrapTheSelectionWhileTheFocusStays)
{
    connectPad();
    const auto list = makeList();
    std::vector<std::int32_t> selected;
    std::vector<std::string> focused;
    std::vector<std::size_t> hints;
    const auto note = [&] {
        selected.push_back(list->selectedIndex);
        focused.push_back(list->focusScope.focusedName());
        hints.push_back(list->hintCache.size());
    };
    runFrames(list, {{{}, note},
                     {press(SDL_GAMEPAD_BUTTON_DPAD_UP), note},
                     {release(SDL_GAMEPAD_BUTTON_DPAD_UP), note},
                     {press(SDL_GAMEPAD_BUTTON_DPAD_DOWN), note},
                     {release(SDL_GAMEPAD_BUTTON_DPAD_DOWN), note}});
    // Up from entry 0 wraps to 9, and down from 9 goes back to 0. The frames with a release repeat
    // the value before them, so a step is taken on the press alone.
    EXPECT_EQ(selected, (std::vector<std::int32_t>{0, 9, 9, 0, 0}));
    EXPECT_EQ(focused, std::vector<std::string>(5, "load"));
    EXPECT_EQ(hints.front(), 0u) << "no hints before the pad is used";
    EXPECT_EQ(hints.back(), 3u) << "three hints in gamepad navigation";
}

TEST_F(SaveLoadWindowTest, ALogicalSizeChangeKeepsTheSelectionThePreviewAndTheFocus)
{
    writeSave("shot/rpg3.png", PictureFixtures::encodePng(PictureFixtures::makeOpaqueGradient(12, 9)));
    const auto list = makeList();
    ASSERT_TRUE(list->selectSlot(2));
    ASSERT_TRUE(list->focusScope.focusByName("exit"));
    // Holding the old list keeps its memory in use, so the new one cannot get the same address and
    // comparing the pointers means something.
    const std::shared_ptr<ListBox> before = list->listBox;
    list->relayout(640, 480);
    EXPECT_NE(list->listBox, before) << "built anew";
    EXPECT_EQ(list->selectedIndex, 2);
    EXPECT_EQ(list->listBox->selected, 2);
    EXPECT_EQ(previewSize(*list), (std::pair<int, int>{12, 9}));
    EXPECT_EQ(list->focusScope.focusedName(), "exit");
}

TEST_F(SaveLoadWindowTest, AThumbnailAboveTheReadLimitIsSkippedForTheNextForm)
{
    writeSave("shot/rpg2.png", "x");
    // resize_file needs an existing file, hence the single byte written first. One byte above the
    // limit is the smallest size that must be skipped.
    std::filesystem::resize_file(dir / "save/test/shot/rpg2.png",
                                 static_cast<std::uintmax_t>(SaveLoad::kThumbnailReadLimit) + 1);
    writeSave("shot/rpg2.bmp", PictureFixtures::encodeBmp(PictureFixtures::makeOpaqueGradient(3, 4)));
    const auto list = makeList();
    ASSERT_TRUE(list->selectSlot(1));
    EXPECT_EQ(previewSize(*list), (std::pair<int, int>{3, 4}));
}

TEST_F(SaveLoadWindowTest, ClickingAListRowSelectsItsSlotAndShowsItsThumbnail)
{
    writeSave("shot/rpg5.png", rawShot(3, 1, 12));
    const auto list = makeList();
    const Element& row = *list->listBox->items[4];
    // The first frame is left empty because entering selects entry 0; the click comes after that
    // and changes it to 4. Press and release go into separate frames, and the run ends at its
    // frame limit because a click on a row does not close the window.
    EXPECT_EQ(runUntilClosed(list, {{}, clickOn(row)[0], clickOn(row)[1], {}}, 5), kFramesRanOut);
    EXPECT_EQ(list->selectedIndex, 4);
    EXPECT_EQ(previewSize(*list), (std::pair<int, int>{3, 1}));
}

TEST_F(SaveLoadWindowTest, WithoutAWorldTheThemeSettingPicksTheThemedMenuWhenItExists)
{
    // The settings are shared with the other tests, so the old value is kept and put back at the
    // end.
    const bool savedTheme = Config::settings().varneoUi;
    const struct {
        const char* what;
        bool theme;
        bool themedFile;
        const char* path;
    } cases[] = {
        {"theme on, themed file", true, true, SaveLoad::kThemedMenuPath},
        {"theme on, no themed file", true, false, SaveLoad::kMenuPath},
        {"theme off, themed file", false, true, SaveLoad::kMenuPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Config::settings().varneoUi = c.theme;
        // Removes the themed file of the row before; otherwise the second row would still find the
        // one the first row wrote.
        std::filesystem::remove_all(dir / "assets/pack/ini/ui/varneo");
        if (c.themedFile)
            dir.writeFile("assets/pack/ini/ui/varneo/saveload/saveload.menu.ini",
                          "[menu]\r\nname=themed\r\nwindow=ini\\ui\\saveload\\window.ini\r\n"
                          "[component1]\r\ntype=ListBox\r\nname=listBox\r\nfile=ini\\ui\\saveload\\listbox.ini\r\n");
        const auto list = makeList();
        EXPECT_EQ(list->menuPath, c.path);
        // `path` is a C string, so one side is wrapped in std::string to compare the text and not
        // the addresses.
        EXPECT_EQ(list->name, c.path == std::string(SaveLoad::kThemedMenuPath) ? "themed" : "saveload");
    }
    Config::settings().varneoUi = savedTheme;
}

}  // namespace
}  // namespace SaveLoadTest
