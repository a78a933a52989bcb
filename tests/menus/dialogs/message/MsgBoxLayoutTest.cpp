// The message box's layout: the sample pack's box and its drawing, a label
// that always wraps and shrinks, packs without the label or the menu file,
// a logical-size change while a text shows, and clicks passing through.
#include "MessageBoxWorld.h"
#include "PointerRecorder.h"

#include "SdlInput.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace MsgBoxTest {
namespace {

// A long CJK text: many lines at the sample label's font, more than its height holds.
std::string longText()
{
    std::string text;
    // The copies are three-byte UTF-8 characters with no spaces between them, so the text can only
    // wrap between characters, not at words.
    for (int i = 0; i < 60; ++i)
        text += "\xE5\xAE\x9D";
    return text;
}

// Pixels of the label's rectangle that are not the picture's fill.
int pixelsUnlikeFill(const TestSupport::Picture& picture, const Label& label)
{
    int count = 0;
    for (int y = label.y; y < label.y + label.h; ++y)
        for (int x = label.x; x < label.x + label.w; ++x)
            count += picture.rgb(x, y) != SampleGen::kSampleMessageBoxFill ? 1 : 0;
    return count;
}

// One box goes through three pictures: with an empty text, with a text, and after its time. The
// empty one comes first as the baseline: zero foreign pixels there means that those counted later
// come from the text.
TEST_F(MessageBoxTest, TheSamplePackBoxDrawsItsPictureAndTheTextInsideTheLabel)
{
    MenuWorld world(realMessageBox());
    const std::shared_ptr<MsgBox> box = world.controller().messageBox;
    EXPECT_EQ(box->name, "msgbox") << "the layout's name";
    EXPECT_EQ(box->x, kSampleBoxX);
    EXPECT_EQ(box->y, kSampleBoxY);
    EXPECT_EQ(box->w, SampleGen::kSampleMessageBoxWidth);
    EXPECT_EQ(box->h, SampleGen::kSampleMessageBoxHeight);
    EXPECT_EQ(box->priority, 0) << "in front of the dialog and the other windows";
    ASSERT_TRUE(box->image) << "the window file's picture";
    ASSERT_TRUE(box->messageLabel);
    const Label& label = *box->messageLabel;
    EXPECT_EQ(label.x, kSampleBoxX + SampleGen::kSampleMessageBoxMargin);
    EXPECT_EQ(label.y, kSampleBoxY + SampleGen::kSampleMessageBoxMargin);

    box->setMessage("", 0);
    const TestSupport::Picture empty = drawAlone(world.engine, box);
    EXPECT_EQ(empty.rgb(box->x, box->y), SampleGen::kSampleMessageBoxRim);
    EXPECT_EQ(empty.rgb(box->x + 4, box->y + 4), SampleGen::kSampleMessageBoxFill);
    EXPECT_EQ(pixelsUnlikeFill(empty, label), 0);

    box->setMessage("你得到了宝剑", 0);
    const TestSupport::Picture shown = drawAlone(world.engine, box);
    EXPECT_GT(pixelsUnlikeFill(shown, label), 40) << "the text";
    EXPECT_EQ(shown.rgb(box->x - 1, box->y), 0u) << "nothing outside the box";

    // Six characters at 250 ms make 1500, raised to the minimum of 2000 ms. With 20 ms frames this
    // runs 102 frames, 2040 ms: the box still shows at exactly 2000, so the run must go past it.
    world.runFrames(std::vector<MenuWorld::Frame>(2000 / MenuWorld::kFrameMs + 2));
    const TestSupport::Picture gone = drawAlone(world.engine, box);
    EXPECT_EQ(gone.rgb(box->x + 4, box->y + 4), 0u) << "hidden after its time";
}

// The text of one of the sample box's files.
std::string sampleText(const std::string& path)
{
    for (const SampleGen::SampleFile& file : SampleGen::sampleMessageBoxFiles())
        if (file.path == path)
            return std::string(file.bytes.begin(), file.bytes.end());
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded and the caller goes on with an empty text.
    ADD_FAILURE() << "no sample file " << path;
    return {};
}

// The sample's files with the label's INI text replaced (nullopt: the file
// left out) and the menu file's text replaced when given.
std::unique_ptr<MenuTest::MenuPack> editedPack(std::optional<std::string> labelIni,
                                               std::optional<std::string> menu = std::nullopt, bool withMenu = true)
{
    auto pack = std::make_unique<MenuTest::MenuPack>();
    for (const SampleGen::SampleFile& file : SampleGen::sampleMessageBoxFiles()) {
        std::optional<std::string> text(std::string(file.bytes.begin(), file.bytes.end()));
        // The two nullopts differ: for the label it drops the file, for the menu it keeps the
        // sample's text, and only withMenu = false drops that. A caller who wants the sample label
        // must therefore pass its text.
        if (file.path == SampleGen::kSampleMessageBoxLabel)
            text = labelIni;
        if (file.path == SampleGen::kSampleMessageBoxMenu)
            text = withMenu ? (menu ? menu : text) : std::nullopt;
        if (text)
            pack->folder.writeFile("pack/" + file.path, *text);
    }
    return pack;
}

TEST_F(MessageBoxTest, TheLabelWrapsAndShrinksWhateverItsIniSays)
{
    const std::string labelRect = "[Init]\r\nLeft=8\r\nTop=8\r\nWidth=344\r\nHeight=48\r\nFont=18\r\n";
    const struct {
        const char* what;
        // Here nullopt means that no pack is written at all and the menus come from the sample
        // pack.
        std::optional<std::string> labelIni;
    } cases[] = {
        {"the sample label", std::nullopt},
        {"both switched off", labelRect + "AutoNextLine=0\r\nAutoShrink=0\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The world starts without menus, so that an edited pack can be in place before
        // recreateMenus() builds them.
        MenuWorld world(realMessageBox(false, false));
        std::unique_ptr<MenuTest::MenuPack> pack;
        if (c.labelIni)
            pack = editedPack(c.labelIni);
        world.recreateMenus();
        const std::shared_ptr<MsgBox> box = world.controller().messageBox;
        ASSERT_TRUE(box->messageLabel);
        Label& label = *box->messageLabel;
        EXPECT_TRUE(label.autoNextLine);
        EXPECT_TRUE(label.autoShrink);
        EXPECT_EQ(label.hitTestable, 0);

        // Taking a glyph as 18 pixels square, 60 of them run 1080 pixels, which is four lines of
        // 344 and 72 pixels high, more than the 48 there are. Wrapping alone therefore cannot make
        // the text fit.
        box->setMessage(longText(), 0);
        EXPECT_GE(label.lineTextures.size(), 2u) << "wrapped";
        EXPECT_LT(label.layoutFontSize, SampleGen::kSampleMessageBoxFont) << "shrunk";
        EXPECT_LE(label.textHeight(), label.h) << "fits";
        // The pack is declared after the world and so is destroyed first; the menus are freed here
        // while it still exists.
        world.controller().freeResource();
    }
}

TEST_F(MessageBoxTest, WithoutTheLabelOrTheMenuFileTheBoxStillShowsForTheTextsTime)
{
    const std::string menuWithoutLabel = "[menu]\r\nname=msgbox\r\nwindow=ini\\ui\\message\\window.ini\r\n";
    // The component has the expected name and the label's own file but the wrong type, so the box
    // must end up with no label rather than take a Button for one.
    const std::string menuWithAButton = menuWithoutLabel +
                                        "[component1]\r\ntype=Button\r\nname=label\r\n"
                                        "file=ini\\ui\\message\\label.ini\r\n";
    const struct {
        const char* what;
        bool withMenu;
        std::optional<std::string> menu;
    } cases[] = {
        {"no label in the menu", true, menuWithoutLabel},
        {"a label of another type", true, menuWithAButton},
        {"no menu file", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWorld world(realMessageBox(false, false));
        // The label's file stays in the pack in all three cases, so the menu file alone decides
        // whether the box gets a label.
        const std::unique_ptr<MenuTest::MenuPack> pack =
            editedPack(sampleText(SampleGen::kSampleMessageBoxLabel), c.menu, c.withMenu);
        testing::internal::CaptureStderr();
        world.recreateMenus();
        testing::internal::GetCapturedStderr();
        const std::shared_ptr<MsgBox> box = world.controller().messageBox;
        ASSERT_TRUE(box);
        EXPECT_FALSE(box->messageLabel);
        EXPECT_FALSE(box->visible);

        // Ten characters at 250 ms give 2500 ms. The time comes from the text itself, so it is the
        // same with no label to lay the text out.
        world.game().showMessage("abcdefghij");
        EXPECT_TRUE(box->visible);
        EXPECT_EQ(box->message, "abcdefghij");
        EXPECT_EQ(box->displayTime, 2500u);
        bool shownAtTheEnd = false;
        bool hiddenAfter = true;
        // With 20 ms frames these are 127 entries. Index 124 ends at exactly 2500 ms, when the box
        // still shows; the last one, index 126, ends at 2540.
        std::vector<MenuWorld::Frame> frames(2500 / MenuWorld::kFrameMs + 2);
        frames[2500 / MenuWorld::kFrameMs - 1].check = [&] { shownAtTheEnd = box->visible; };
        frames.back().check = [&] { hiddenAfter = !box->visible; };
        world.runFrames(std::move(frames));
        EXPECT_TRUE(shownAtTheEnd);
        EXPECT_TRUE(hiddenAfter);
        world.controller().freeResource();
    }
}

// A change of the window's layout as the platform reports it: the engine
// announces a logical-size change, which the loop relays to every window.
void layoutChange()
{
    // SDL_PushEvent copies the event into the queue, so a local one is enough.
    SDL_Event event = TestSupport::sdlEvent(SDL_EVENT_WINDOW_SAFE_AREA_CHANGED);
    SDL_PushEvent(&event);
}

TEST_F(MessageBoxTest, ALogicalSizeChangeKeepsTheTextAndTheRemainingTime)
{
    MenuWorld world(realMessageBox());
    const std::shared_ptr<MsgBox> box = world.controller().messageBox;
    box->setMessage("abcdefghij", 0);  // 2500 ms
    const std::uint64_t shownSince = box->shownSince;
    // Both label pointers are only compared, never followed, as the old label may be gone after
    // the rebuild.
    const Label* before = box->messageLabel.get();
    const Label* after = nullptr;
    std::string textAfter;
    bool labelShown = false;
    std::vector<bool> visible;
    std::vector<MenuWorld::Frame> frames(2500 / MenuWorld::kFrameMs + 3);
    for (MenuWorld::Frame& frame : frames)
        frame.check = [&] { visible.push_back(box->visible != 0); };
    frames[40].input = layoutChange;  // 800 ms in
    // This replaces the check set by the loop, so it has to record the visibility itself;
    // otherwise the list would be one short and the later indices would shift.
    frames[40].check = [&] {
        visible.push_back(box->visible != 0);
        after = box->messageLabel.get();
        textAfter = shownText(*box);
        labelShown = box->messageLabel && box->messageLabel->visible;
    };
    world.runFrames(std::move(frames));

    EXPECT_NE(after, nullptr);
    EXPECT_NE(after, before) << "built anew";
    EXPECT_EQ(textAfter, "abcdefghij");
    EXPECT_TRUE(labelShown);
    EXPECT_EQ(box->message, "abcdefghij");
    EXPECT_EQ(box->shownSince, shownSince);
    EXPECT_EQ(box->displayTime, 2500u);
    ASSERT_EQ(visible.size(), 2500 / MenuWorld::kFrameMs + 3);
    // Entries 0 to 124 cover 20 to 2500 ms and entry 125 is 2520, the same end as without the
    // change: the rebuild neither restarts nor shortens the time.
    for (std::size_t i = 0; i < 2500 / MenuWorld::kFrameMs; ++i)
        EXPECT_TRUE(visible[i]) << i;
    EXPECT_FALSE(visible[2500 / MenuWorld::kFrameMs]) << "the first frame after its time";
}

// The rebuild creates a fresh label, which must not come up visible in a box that has no text to
// show.
TEST_F(MessageBoxTest, ALogicalSizeChangeKeepsAHiddenBoxHidden)
{
    MenuWorld world(realMessageBox());
    const std::shared_ptr<MsgBox> box = world.controller().messageBox;
    // Both start as true, so a check that never ran would fail the test.
    bool shown = true;
    bool labelShown = true;
    world.runFrames({{layoutChange, [&] {
                          shown = box->visible;
                          labelShown = box->messageLabel && box->messageLabel->visible;
                      }}});
    EXPECT_FALSE(shown);
    EXPECT_FALSE(labelShown);
    EXPECT_FALSE(box->showing);
}

using TestSupport::PointerRecorder;

TEST_F(MessageBoxTest, AClickOnTheBoxLandsOnWhatLiesBelow)
{
    MenuWorld world(realMessageBox());
    const std::shared_ptr<MsgBox> box = world.controller().messageBox;
    box->setMessage("abcdefghijklmn", 0);
    auto below = std::make_shared<PointerRecorder>();
    below->x = box->x;
    below->y = box->y;
    below->w = box->w;
    below->h = box->h;
    world.controller().uiRoot->addChild(below);
    // The box has priority 0, in front; 255 puts the recorder behind it, so it gets the pointer
    // only if the box and its label let it through.
    below->setPriority(255);
    const int cx = box->messageLabel->x + box->messageLabel->w / 2;
    const int cy = box->messageLabel->y + box->messageLabel->h / 2;
    bool shownThroughout = true;
    const auto stillShown = [&] { shownThroughout = shownThroughout && box->visible; };
    // Press and release go in separate frames, 40 ms in all and far within the 3500 ms of a
    // 14-character text, so the box cannot have timed out under the click.
    world.runFrames({
        {[cx, cy] {
             TestSupport::restMouseAt(cx, cy);
             TestSupport::pushMouseButton(true, cx, cy);
         },
         stillShown},
        {[cx, cy] { TestSupport::pushMouseButton(false, cx, cy); }, stillShown},
    });
    EXPECT_TRUE(shownThroughout);
    EXPECT_EQ(below->downs, 1);
    EXPECT_EQ(below->ups, 1);
    EXPECT_EQ(below->clicks, 1);
}

}  // namespace
}  // namespace MsgBoxTest
