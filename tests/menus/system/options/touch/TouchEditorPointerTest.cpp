// The touch layout editor under the pointer and on the screen: selecting a
// key by its disc, drags by mouse and finger scaled from the preview and
// stopped at the area's edge, what a cancelled pointer puts back, the
// buttons while a drag runs, conflicts, applying and cancelling against the
// settings file, and the discs, the fallback preview and a new screen size.
#include "TouchEditorWorld.h"

#include "platform/files/writing/AtomicReplace.h"

#include <gtest/gtest.h>

#include <cmath>

namespace TouchEditorTest {
namespace {

// The first control (from 13 down) the layout shows, other than `besides`.
std::int32_t shownControl(const TouchLayoutEditor& editor, std::int32_t besides = -1)
{
    for (std::int32_t control = touchControlCount - 1; control >= 0; --control)
        if (control != besides && editor.last.controlRects[static_cast<std::size_t>(control)].w > 0 &&
            control != TouchLayoutEditor::kInteractionGroup)
            return control;
    // No control qualified. Cast to size_t, -1 would be a huge index, so the drag and conflict
    // tests assert a result of at least 0 before they index with it.
    return -1;
}

TEST_F(TouchEditorTest, APressOnAKeysDiscSelectsItAndAPressElsewhereNothing)
{
    startEditor();
    // Counts the keys really pressed. Hidden ones are skipped, so without the lower bound after
    // the loop the test could pass with nothing tried.
    int tried = 0;
    for (std::int32_t control = touchControlCount - 1; control >= 0; --control) {
        const Rect shown = shownRect(control);
        if (shown.w <= 0 || shown.h <= 0)
            continue;
        SCOPED_TRACE(control);
        ++tried;
        editor->selected = -1;
        mouseDown(centreX(shown), centreY(shown));
        EXPECT_EQ(editor->selected, control);
        mouseUp(centreX(shown), centreY(shown));
    }
    EXPECT_GE(tried, 8);
    // Outside the preview, and inside it where no key stands (its top-left corner).
    editor->selected = -1;
    mouseDown(editor->preview.x - 5, editor->preview.y + 5);
    EXPECT_EQ(editor->selected, -1);
    mouseDown(editor->preview.x + 1, editor->preview.y + 1);
    EXPECT_EQ(editor->selected, -1);
    // A press that meets no key must not take the pointer either, or the next motion would count
    // as a drag.
    EXPECT_EQ(editor->activePointer, TouchLayoutEditor::kNoPointer);
}

TEST_F(TouchEditorTest, DragsMoveTheControlByThePreviewsScaleAndStopAtTheEdge)
{
    struct Case {
        const char* name;
        bool finger;
    };
    for (const Case& c : {Case{"mouse", false}, Case{"finger", true}}) {
        SCOPED_TRACE(c.name);
        startEditor();
        const std::int32_t control = shownControl(*editor);
        ASSERT_GE(control, 0);
        const Rect before = editor->last.controlRects[static_cast<std::size_t>(control)];
        const Rect shown = shownRect(control);
        const int fromX = centreX(shown);
        const int fromY = centreY(shown);
        // Area pixels per preview pixel. With an area 1200 wide shown in a preview 600 wide the
        // scale is 2, and a drag of -20 moves the control by -40.
        const double scale = static_cast<double>(editor->area.w) / editor->preview.w;
        // SDL gives finger positions as fractions of the window from 0 to 1, so pixel positions
        // are multiplied by one over the screen's size.
        const float fx = 1.0f / OptionFixture::kScreenWidth;
        const float fy = 1.0f / OptionFixture::kScreenHeight;
        const auto down = [&, c](int px, int py) {
            if (c.finger) {
                TestSupport::pushFinger(SDL_EVENT_FINGER_DOWN, 5, px * fx, py * fy);
            } else {
                TestSupport::restMouseAt(px, py);
                TestSupport::pushMouseButton(true, px, py);
            }
        };
        const auto move = [&, c](int px, int py) {
            if (c.finger)
                TestSupport::pushFinger(SDL_EVENT_FINGER_MOTION, 5, px * fx, py * fy);
            else
                TestSupport::restMouseAt(px, py);
        };
        const auto up = [&, c](int px, int py) {
            if (c.finger)
                TestSupport::pushFinger(SDL_EVENT_FINGER_UP, 5, px * fx, py * fy);
            else
                TestSupport::pushMouseButton(false, px, py);
        };
        Rect moved;
        // Starts as true, and `ended` as false, so a frame check that does not run fails the test
        // instead of passing it.
        bool applyDuringDrag = true;
        Rect atEdge;
        bool ended = false;
        // An entry's input runs before its frame is polled and its check after the frame is drawn.
        // The press, the short move, the move to the screen's corner and the release therefore
        // fall into separate frames, and `moved` is read before the second move.
        runEditor({
            {[&] { down(fromX, fromY); }, {}},
            {[&] { move(fromX - 20, fromY - 10); }, [&] { applyDuringDrag = enabled(TouchLayoutEditor::ApplyButton); }},
            {{}, [&] { moved = editor->last.controlRects[static_cast<std::size_t>(control)]; }},
            {[&] { move(0, 0); }, {}},
            {[&] { up(0, 0); }, [&] {
                 atEdge = editor->last.controlRects[static_cast<std::size_t>(control)];
                 ended = editor->activePointer == TouchLayoutEditor::kNoPointer;
             }},
            {},
        });
        EXPECT_FALSE(applyDuringDrag);
        // The scaled distance is rounded to the nearest pixel: at a scale of 1.28, -20 becomes
        // -25.6 and then -26. The vertical distance uses the ratio of the heights, which need not
        // equal that of the widths.
        EXPECT_EQ(moved.x, before.x + static_cast<int>(std::lround(-20 * scale)));
        EXPECT_EQ(moved.y, before.y + static_cast<int>(std::lround(-10 * static_cast<double>(editor->area.h) / editor->preview.h)));
        EXPECT_EQ(atEdge.x, editor->area.x);
        EXPECT_EQ(atEdge.y, editor->area.y);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(editor->working.controls[static_cast<std::size_t>(control)].has_value()) << "customised";
        world.reset();
        editor.reset();
    }
}

// A drag is broken off in two ways: by a cancel that names the mouse pointer and by a reset that
// names none. Either must let go of the pointer and restore the placement from before the press.
TEST_F(TouchEditorTest, EngineMotionIsIgnoredAndACancelledPointerPutsThePlacementBack)
{
    struct Case {
        const char* name;
        std::function<void(TouchLayoutEditor&)> cancel;
    };
    const Case cases[] = {
        {"pointer cancel", [](TouchLayoutEditor& e) { e.onPointerCancel(Element::kMousePointer); }},
        {"pointer reset", [](TouchLayoutEditor& e) { e.onPointersReset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startEditor();
        const std::int32_t control = shownControl(*editor);
        // An explicit placement, so that putting the earlier one back can be told from merely
        // dropping the control's entry.
        const TouchControlPlacement earlier{TouchControlPlacement::bottomRight, 900, 900, 1200};
        editor->working.controls[static_cast<std::size_t>(control)] = earlier;
        editor->refresh();
        const Rect shown = shownRect(control);
        const Rect before = editor->last.controlRects[static_cast<std::size_t>(control)];
        mouseDown(centreX(shown), centreY(shown));
        ASSERT_EQ(editor->activePointer, TouchLayoutEditor::kMouse);
        // This motion and the next differ just in the synthetic flag, so the flag alone must
        // decide that the first one moves nothing.
        pointer(AEventType::MouseMotion, kMousePointerId, centreX(shown) - 30, centreY(shown), true);
        EXPECT_EQ(editor->last.controlRects[static_cast<std::size_t>(control)], before) << "the engine's own record";
        pointer(AEventType::MouseMotion, kMousePointerId, centreX(shown) - 30, centreY(shown));
        EXPECT_NE(editor->last.controlRects[static_cast<std::size_t>(control)], before);
        // The buttons do nothing meanwhile.
        const std::int32_t skills = editor->working.skillCount;
        // click calls the editor's handler directly, whatever the button's enabled state, so this
        // proves that the handler itself turns the click down during a drag.
        click(TouchLayoutEditor::SkillCountButton);
        EXPECT_EQ(editor->working.skillCount, skills);
        c.cancel(*editor);
        EXPECT_EQ(editor->activePointer, TouchLayoutEditor::kNoPointer);
        EXPECT_EQ(editor->working.controls[static_cast<std::size_t>(control)], earlier);
        world.reset();
        editor.reset();
    }
}

TEST_F(TouchEditorTest, ControlsPushedOntoEachOtherConflictInRedAndCannotBeApplied)
{
    startEditor();
    const std::int32_t first = shownControl(*editor);
    const std::int32_t second = shownControl(*editor, first);
    ASSERT_GE(second, 0);
    const Rect target = editor->last.controlRects[static_cast<std::size_t>(second)];
    // The second control's rectangle, turned into a placement, puts the first control on top of
    // it. Both must be marked, since a conflict belongs to the pair, and one such pair makes the
    // whole layout invalid.
    editor->working.controls[static_cast<std::size_t>(first)] = normalizeTouchPlacement(target, editor->area);
    editor->refresh();
    EXPECT_TRUE(editor->last.conflict[static_cast<std::size_t>(first)]);
    EXPECT_TRUE(editor->last.conflict[static_cast<std::size_t>(second)]);
    EXPECT_FALSE(editor->last.valid);
    EXPECT_FALSE(enabled(TouchLayoutEditor::ApplyButton));
    // Drawn without the game's pictures: filled discs of the conflict colour.
    editor->snapshot = editor->keyDiscImage(0, false);  // no render target: the snapshot fails
    const TestSupport::Picture picture = TestSupport::renderAlone(engine, editor);
    EXPECT_FALSE(editor->snapshotValid);
    EXPECT_EQ(editor->hintCache.text, TouchLayoutEditor::kConflictHint);
    const Rect shown = shownRect(second);
    const std::uint32_t seen = picture.rgb(centreX(shown), centreY(shown) + shown.h / 4);
    // The fill of disc state 2 as the pixel test below lists it, without the alpha byte.
    EXPECT_TRUE(TestSupport::nearScreenColour(seen, 0x8B483Du, 12)) << std::hex << seen;
}

TEST_F(TouchEditorTest, WithoutASnapshotThePreviewShowsFilledDiscsAndObstacles)
{
    startEditor();
    ASSERT_FALSE(editor->input.obstacles.empty());
    editor->snapshot = editor->keyDiscImage(0, false);
    const TestSupport::Picture picture = TestSupport::renderAlone(engine, editor);
    EXPECT_FALSE(editor->snapshotValid);
    const std::int32_t control = shownControl(*editor);
    const Rect shown = shownRect(control);
    const std::uint32_t disc = picture.rgb(centreX(shown), centreY(shown) + shown.h / 4);
    EXPECT_TRUE(TestSupport::nearScreenColour(disc, 0x4B5E66u, 12)) << std::hex << disc;
    EXPECT_FALSE(editor->captionCaches[static_cast<std::size_t>(control)].text.empty()) << "its caption";
    const Rect obstacle = editor->previewRectOf(editor->input.obstacles.front());
    const std::uint32_t ground = picture.rgb(obstacle.x + obstacle.w / 2, obstacle.y + obstacle.h / 2);
    EXPECT_TRUE(TestSupport::nearScreenColour(ground, 0x565E60u, 10)) << std::hex << ground;
}

// Pixel (x, y) is at index y * 48 + x. The messages use doubled distances from the centre, u = 2x
// - 47 and v = 2y - 47, which stay whole although the centre lies between pixels 23 and 24; d is u
// * u + v * v. Row 24 gives v = 1 and column 0 gives u = -47, so d = 2209 + 1 = 2210.
TEST_F(TouchEditorTest, TheDiscsAre48PixelsWithTheirRingAndFillPerState)
{
    struct Case {
        std::int32_t state;
        std::uint32_t fill;
        std::uint32_t ring;
    };
    for (const Case& c : {Case{0, 0xFF4B5E66u, 0xFFB1C3C5u}, Case{1, 0xFF83692Eu, 0xFFFFD77Au},
                          Case{2, 0xFF8B483Du, 0xFFF7A99Fu}}) {
        for (const bool hollow : {false, true}) {
            SCOPED_TRACE(std::to_string(c.state) + (hollow ? " hollow" : " filled"));
            const std::vector<std::uint32_t> pixels = TouchLayoutEditor::keyDiscPixels(c.state, hollow);
            ASSERT_EQ(pixels.size(), 48u * 48u);
            EXPECT_EQ(pixels[0], 0u) << "(0, 0) transparent";
            EXPECT_EQ(pixels[24 * 48 + 24], hollow ? 0u : c.fill);
            EXPECT_EQ(pixels[24 * 48 + 0], c.ring) << "u -47, v 1: d 2210";
            EXPECT_EQ(pixels[24 * 48 + 1], c.ring) << "u -45, v 1: d 2026";
            // The ring is two pixels wide in this row: it still covers d 2026 but no longer 1850,
            // where the fill begins, or the empty middle of a hollow disc.
            EXPECT_EQ(pixels[24 * 48 + 2], hollow ? 0u : c.fill) << "u -43, v 1: d 1850";
        }
    }
}

// relayout only marks the layout as dirty and drops the snapshot; the rebuild waits for update(),
// so the flag is checked on both sides of that call.
TEST_F(TouchEditorTest, ANewScreenSizeRebuildsTheLayoutAtTheNextUpdate)
{
    startEditor();
    editor->relayout(800, 600);
    EXPECT_TRUE(editor->layoutDirty);
    EXPECT_FALSE(editor->snapshot);
    editor->update();
    EXPECT_FALSE(editor->layoutDirty);
    EXPECT_EQ(editor->w, 800);
}

// ---- Applying and cancelling ----

TEST_F(TouchEditorTest, ApplyWritesTheLayoutAndResetThenApplyStoresNoPlacement)
{
    // The first round expects a stored placement. The second enlarges as well, so that the reset
    // has something to remove, and expects none.
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset first" : "moved");
        startEditor();
        const std::int32_t control = shownControl(*editor);
        editor->selected = control;
        click(TouchLayoutEditor::EnlargeButton);
        if (reset)
            click(TouchLayoutEditor::ResetButton);
        // The apply button is disabled while the layout has a conflict, and enlarging a control
        // could cause one; the click in the run would then do nothing.
        ASSERT_TRUE(editor->last.valid);
        const Rect apply = {editor->buttons[TouchLayoutEditor::ApplyButton]->x, editor->buttons[TouchLayoutEditor::ApplyButton]->y,
                            editor->buttons[TouchLayoutEditor::ApplyButton]->w, editor->buttons[TouchLayoutEditor::ApplyButton]->h};
        // A frame first: the run settles on the screen's size before the click.
        std::vector<Frame> frames{{}};
        for (Frame& frame : OptionFixture::clickAt(centreX(apply), centreY(apply)))
            frames.push_back(std::move(frame));
        frames.push_back({});
        // 1 is the result of an applied layout. Had the click missed, the run would have ended
        // with kRanOut.
        EXPECT_EQ(runEditor(frames), 1u);
        const INIReader saved = settingsFile();
        // The general section is expected in both rounds; just the control's own subsection
        // depends on its having a placement.
        EXPECT_TRUE(saved.hasSection("TouchLayout"));
        const std::string section = "TouchLayout." + std::string(touchControlName(control));
        EXPECT_EQ(saved.hasSection(section), !reset) << section;
        EXPECT_EQ(Config::settings().touchLayout.controls[static_cast<std::size_t>(control)].has_value(), !reset);
        world.reset();
        editor.reset();
    }
}

TEST_F(TouchEditorTest, AFailedSaveKeepsTheSettingsAndTheEditorWithItsMessage)
{
    startEditor();
    const TouchLayoutSettings before = Config::settings().touchLayout;
    editor->selected = shownControl(*editor);
    click(TouchLayoutEditor::EnlargeButton);
    // Makes the replacement of the settings file report failure. The hook is global, so it is
    // removed right after the run, or saves in later tests would fail too.
    setAtomicReplaceHookForTesting([] { return false; });
    std::vector<Frame> frames{{[] { TestSupport::pushKey(SDL_SCANCODE_RETURN, true); }, {}}};
    std::string shown;
    bool same = false;
    frames.push_back({[] { TestSupport::pushKey(SDL_SCANCODE_RETURN, false); }, [&] {
                          shown = editor->message;
                          same = Config::settings().touchLayout == before;
                      }});
    frames.push_back({});
    const std::uint32_t result = runEditor(frames);
    setAtomicReplaceHookForTesting({});
    EXPECT_EQ(result, kRanOut) << "still open";
    EXPECT_EQ(shown, TouchLayoutEditor::kSaveFailed);
    EXPECT_TRUE(same);
    EXPECT_EQ(editor->hintCache.text, TouchLayoutEditor::kSaveFailed);
    click(TouchLayoutEditor::ShrinkButton);
    EXPECT_EQ(editor->message, "") << "gone with the next button";
}

TEST_F(TouchEditorTest, CancelLeavesTheSettingsFileUntouched)
{
    struct Case {
        const char* name;
        bool button;
    };
    for (const Case& c : {Case{"取消", true}, Case{"the Cancel action", false}}) {
        SCOPED_TRACE(c.name);
        startEditor();
        // Saving first gives the test a file whose bytes it can compare. The enlarging that
        // follows is the change which cancelling must keep out of it.
        ASSERT_TRUE(Config::save());
        const std::string bytes = dir.readFile("user/save/config.ini");
        editor->selected = shownControl(*editor);
        click(TouchLayoutEditor::EnlargeButton);
        const auto& cancel = editor->buttons[TouchLayoutEditor::CancelButton];
        std::vector<Frame> frames{{}};
        for (Frame& frame : c.button ? OptionFixture::clickOn(*cancel)
                                     : std::vector<Frame>{OptionFixture::key(SDL_SCANCODE_ESCAPE)})
            frames.push_back(std::move(frame));
        frames.push_back({});
        // 2 is the cancel result for the button and the key alike, distinct from the 1 of an
        // applied layout.
        EXPECT_EQ(runEditor(frames), 2u);
        EXPECT_EQ(dir.readFile("user/save/config.ini"), bytes);
        world.reset();
        editor.reset();
    }
}

}  // namespace
}  // namespace TouchEditorTest
