// The practice window under the pointer and the controller: real drags
// from the quick bar, the magic list, the slot itself and a goods cell;
// clicks with and without the theme, the long-press tooltip by finger, a
// right click, a drag ending a controller pick-up; the sections the slot
// takes the focus in, the pad's pick-up carried to the quick bar, Confirm
// with the theme and Tertiary's tooltip.
#include "MagicDetailWorld.h"
#include "PracticeWorld.h"

#include "menus/control/slots/ControllerSlotTransfer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

namespace PracticeMenuTest {
namespace {

constexpr const char* kHerb = "sample-herb.ini";

// Queues one press of a pad button as two frames, down in the first and up in the second, so the
// check sees the state after the release. The frames keep a reference to the world and reach its
// pad only when they run, so the world must outlive them and connectPad() must have been called by
// then.
void pressPad(std::vector<Frame>& frames, MenuWorld& world, SDL_GamepadButton button, std::function<void()> check = {})
{
    frames.push_back({[&world, button] { world.pad->setButton(button, true); }, {}});
    frames.push_back({[&world, button] { world.pad->setButton(button, false); }, std::move(check)});
}

int centreX(const Element& e) { return e.x + e.w / 2; }
int centreY(const Element& e) { return e.y + e.h / 2; }

// Each case puts the fire ball into a source slot and the meditation into the practice slot, then
// drags the first onto the second. The manager's slots must have traded files, and the source
// window must already paint the magic it got back.
TEST_F(PracticeWindowTest, AMagicDraggedOntoTheSlotSwapsAndItsWindowShowsTheOldOne)
{
    struct Case {
        const char* name;
        PracticeOptions options;
        // The cases differ in three lookups: the manager index that is filled, the window that is
        // painted, and the cell whose centre starts the drag. All three have to point at the same
        // slot, or the drag would carry something other than the fire ball.
        std::function<std::int32_t(MagicManager&)> index;  // of the dragged magic
        // The window the drag starts in and the cell it starts from.
        std::function<std::shared_ptr<Element>(MenuController&)> window;
        std::function<std::shared_ptr<Item>(MenuController&)> cell;
    };
    const Case cases[] = {
        {"the quick bar", {.realBottomBar = true},
         [](MagicManager& magics) { return magics.bottomSlotToIndex(0); },
         [](MenuController& menus) { return menus.bottomMenu; },
         [](MenuController& menus) { return menus.bottomMenu->magicItem(0); }},
        {"the magic list", {.realMagicWindow = true},
         [](MagicManager& magics) { return magics.storeIndexBegin(); },
         [](MenuController& menus) { return menus.magicMenu; },
         [](MenuController& menus) { return menus.magicMenu->cells.at(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PracticeWorld w(c.options);
        const std::int32_t source = c.index(w.magics());
        w.put(source, kFireball);
        w.putMeditation();
        MenuController& menus = w.world.controller();
        // The magic list has to be open before the drag, because the pointer must hit its first
        // cell. The quick bar case skips this step.
        if (menus.magicMenu && c.options.realMagicWindow)
            ASSERT_TRUE(menus.toggleMagicMenu());
        w.open();
        // The magics were put straight into the manager's slots, so the quick bar is refreshed
        // before its cell is used as the drag's start.
        menus.bottomMenu->refreshMagicSlots();
        const std::shared_ptr<Element> window = c.window(menus);
        const std::shared_ptr<Item> from = c.cell(menus);
        ASSERT_TRUE(from);
        std::uint32_t cellColour = 0;
        std::string practised;
        std::string sourceFile;
        // The check reads both slots and the colour after the drop. The source window is rendered
        // alone, so the practice window cannot lie over the sampled pixel.
        w.world.runFrames(mouseDrag(centreX(*from), centreY(*from), w.slotX(), w.slotY(), [&] {
            cellColour = TestSupport::renderAlone(w.world.engine, window).rgb(centreX(*from), centreY(*from));
            practised = w.fileAt(w.practiceIndex());
            sourceFile = w.fileAt(source);
        }));
        EXPECT_EQ(practised, kFireball);
        EXPECT_EQ(sourceFile, kMeditation);
        // The sampled pixel is the centre of the source cell. It must have the colour of the
        // meditation's icon, which proves that the cell was repainted and not just that the
        // manager's data moved.
        EXPECT_TRUE(TestSupport::nearScreenColour(cellColour, SampleGen::kSamplePracticeIconColour))
            << std::hex << cellColour;
    }
}

// Two drops that bring no other magic: the practised magic carried away and back, and a herb from
// the goods window. The magic and the two herbs must stay in both cases, while the tooltip is
// expected to go only for the goods cell.
TEST_F(PracticeWindowTest, DropsThatBringNoMagicChangeNothingButHideTheTooltip)
{
    struct Case {
        const char* name;
        bool goods;  // a goods cell; else the slot itself, carried away and back
        bool hidden;
    };
    for (const Case& c : {Case{"the slot on itself", false, false}, Case{"a goods cell", true, true}}) {
        SCOPED_TRACE(c.name);
        PracticeWorld w({.realGoodsWindow = true});
        w.putMeditation();
        const std::int32_t bag = w.world.game().goodsManager()->storeIndexBegin();
        w.putGoods(bag, kHerb, 2);
        w.open();
        std::shared_ptr<Item> from = w.practice().magicItem;
        // The drag starts at the slot itself unless the case asks for goods. The goods window is
        // opened before its first cell is taken, so the drag has a shown cell to start from.
        if (c.goods) {
            ASSERT_TRUE(w.world.controller().toggleGoodsMenu());
            from = w.world.controller().goodsMenu->items.at(0);
        }
        const std::shared_ptr<ToolTip> tip = w.world.controller().toolTip;
        // The tooltip is shown and pinned by hand, so that its state after the drop tells whether
        // the drop hid it.
        tip->visible = 1;
        w.world.toolTip()->pinned = true;
        std::vector<Frame> frames =
            c.goods ? mouseDrag(centreX(*from), centreY(*from), w.slotX(), w.slotY())
                    : mouseDrag(w.slotX(), w.slotY(), w.slotX() + 60, w.slotY() + 60);
        // The drag helper ends with a release frame followed by a last frame, so the release sits
        // at size - 2. The new frame goes in just before it and brings the pointer home.
        if (!c.goods) {
            // Back onto the slot before the release.
            frames.insert(frames.end() - 2, {[&w] { TestSupport::restMouseAt(w.slotX(), w.slotY()); }, {}});
            // After the insertion the release is still second from the end. Its input is replaced
            // because the original would let go 60 pixels right of and below the slot, and the
            // case needs the release on the slot.
            frames[frames.size() - 2].input = [&w] { TestSupport::pushMouseButton(false, w.slotX(), w.slotY()); };
        }
        std::string practised;
        std::int32_t herbs = 0;
        bool hidden = false;
        frames.back().check = [&] {
            practised = w.fileAt(w.practiceIndex());
            herbs = w.world.game().goodsManager()->slots()[static_cast<std::size_t>(bag)].count;
            hidden = tip->visible == 0;
        };
        w.world.runFrames(frames);
        EXPECT_EQ(practised, kMeditation);
        EXPECT_EQ(herbs, 2);
        EXPECT_EQ(hidden, c.hidden);
    }
}

// ---- The theme: the magic window's detail page ----

// The magic window in its detail layout, put into the theme folder, with
// the real practice window; the theme on or off.
struct ThemedWorld {
    // options() receives d before d is constructed. That works because it only binds the reference
    // into a lambda; nothing may read d until the configure hook runs, and d's pack must exist by
    // then.
    explicit ThemedWorld(bool theme)
        : d({}, options(theme, d))
    {
    }
    // Makes the two hooks for the world: adjust puts the real practice window in, and configure
    // sets the theme switch and prepares the theme's layout file.
    static MenuWorld::Options options(bool theme, MagicMenuTest::MagicDetailWorld& self)
    {
        MenuWorld::Options made;
        made.adjust = [](MenuController::WindowFactories& factories) {
            factories.practiceMenu = &PracticeMenu::createDefault;
        };
        // The pack's own magic menu is copied byte for byte to the theme's path, so the window
        // finds the same detail layout with the theme on as with it off. The switch is thus the
        // one difference between the two runs.
        made.configure = [theme, &self](Global& global) {
            global.varneoThemeActive = theme;
            // The detail layout read from the theme folder.
            std::ifstream in(self.pack.folder / "pack/ini/ui/magic/magic.menu.ini", std::ios::binary);
            std::ostringstream menu;
            menu << in.rdbuf();
            self.pack.write("ini/ui/varneo/magic/magic.menu.ini", menu.str());
        };
        return made;
    }
    PracticeMenu& practice() { return *d.w.world.controller().practiceMenu; }
    MagicMenu& magic() { return d.magic(); }
    MagicManager& magics() { return d.magics(); }
    std::int32_t practiceIndex() { return magics().xiuLianIndex(); }

    MagicMenuTest::MagicDetailWorld d;
};

// A left click on the practised magic must open the magic window at its detail page for the
// practice slot's index when the theme is on, and must open nothing when it is off. The tooltip
// stays hidden either way.
TEST_F(PracticeWindowTest, AClickOpensTheDetailPageOnlyWithTheTheme)
{
    for (const bool theme : {false, true}) {
        SCOPED_TRACE(theme ? "theme" : "plain");
        ThemedWorld t(theme);
        t.d.putMagic(t.practiceIndex(), kMeditation, 2);
        ASSERT_TRUE(t.d.w.world.controller().togglePracticeMenu());
        Item& slot = *t.practice().magicItem;
        // Starts at the opposite of the expected result, as tipShown does below, so the test fails
        // if the check does not run.
        bool open = !theme;
        std::int32_t index = -1;
        bool tipShown = true;
        t.d.w.world.runFrames(mouseClick(centreX(slot), centreY(slot), SDL_BUTTON_LEFT, [&] {
            // Both flags are needed: detailOpen alone would not tell whether the magic window is
            // on screen.
            open = t.magic().visible && t.magic().detailOpen;
            index = t.magic().detailIndex;
            tipShown = t.d.w.world.controller().toolTip->visible;
        }));
        EXPECT_EQ(open, theme);
        if (theme)
            EXPECT_EQ(index, t.practiceIndex());
        EXPECT_FALSE(tipShown);
    }
}

TEST_F(PracticeWindowTest, ConfirmWithTheThemeOpensTheDetailPage)
{
    ThemedWorld t(true);
    t.d.putMagic(t.practiceIndex(), kMeditation);
    t.d.w.world.connectPad();
    ASSERT_TRUE(t.d.w.world.controller().togglePracticeMenu());
    // The pad's press goes to the focused slot, so the focus is taken through section 0 before the
    // frames run.
    ASSERT_TRUE(t.practice().enterControllerFocus(0));
    bool open = false;
    std::vector<Frame> frames;
    pressPad(frames, t.d.w.world, SDL_GAMEPAD_BUTTON_SOUTH, [&] { open = t.magic().visible && t.magic().detailOpen; });
    t.d.w.world.runFrames(frames);
    EXPECT_TRUE(open);
}

// ---- The pointer ----

TEST_F(PracticeWindowTest, AFingerHeld300MsShowsTheTooltipUntilItLiftsEvenPinned)
{
    PracticeWorld w;
    w.putMeditation(2);
    w.open();
    // SDL gives finger positions as fractions of the window, from 0 to 1, so the slot's pixel
    // position is divided by the screen size.
    const float fx = static_cast<float>(w.slotX()) / MenuWorld::kScreenWidth;
    const float fy = static_cast<float>(w.slotY()) / MenuWorld::kScreenHeight;
    const auto tip = w.world.toolTip();
    bool early = false;
    bool shown = false;
    std::vector<Frame> frames{{[=] { TestSupport::pushFinger(SDL_EVENT_FINGER_DOWN, 7, fx, fy); }, {}}};
    // A frame lasts 20 ms, so these 12 frames end at 240 ms, below the 300 ms hold. The tooltip
    // may not appear in any of them.
    for (int i = 0; i < 12; ++i)  // 240 ms
        frames.push_back({{}, [&] { early = early || tip->visible; }});
    // Six more frames bring the hold to about 360 ms, past the limit. As soon as the tooltip shows
    // it is pinned, so that lifting the finger has to hide a pinned one.
    for (int i = 0; i < 6; ++i)
        frames.push_back({{}, [&] {
                              shown = shown || tip->visible;
                              tip->pinned = tip->visible;
                          }});
    frames.push_back({[=] { TestSupport::pushFinger(SDL_EVENT_FINGER_UP, 7, fx, fy); }, {}});
    bool hiddenAfter = false;
    bool rightMagic = false;
    bool rightOwner = false;
    // Read one frame after the lift. The hidden tooltip still keeps its magic and owner, which
    // lets the test prove that it described the practised magic for this window.
    frames.push_back({{}, [&] {
                          hiddenAfter = !tip->visible;
                          rightMagic = tip->magic && tip->magic == w.practised().magic;
                          rightOwner = tip->owner == w.world.controller().practiceMenu;
                      }});
    w.world.runFrames(frames);
    EXPECT_FALSE(early);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(hiddenAfter) << "hidden though pinned";
    EXPECT_TRUE(rightMagic);
    EXPECT_TRUE(rightOwner);
    EXPECT_EQ(tip->level, 2);
}

// A right click on the slot must hide the tooltip even when it is pinned, and must leave the
// practised magic where it is.
TEST_F(PracticeWindowTest, ARightClickHidesThePinnedTooltip)
{
    PracticeWorld w;
    w.putMeditation();
    w.open();
    const auto tip = w.world.toolTip();
    tip->visible = 1;
    tip->pinned = true;
    std::string practised;
    w.world.runFrames(mouseClick(w.slotX(), w.slotY(), SDL_BUTTON_RIGHT, [&] { practised = w.fileAt(w.practiceIndex()); }));
    EXPECT_FALSE(tip->visible);
    EXPECT_EQ(practised, kMeditation);
}

TEST_F(PracticeWindowTest, APointerDragEndsAControllerPickUp)
{
    PracticeWorld w;
    w.putMeditation();
    w.open();
    std::string message;
    ControllerSlotTransfer& transfer = *w.world.controller().slotTransfer();
    // Activating the filled practice slot with nothing held picks its magic up, as a pad press
    // would. The next line makes sure of that, since the test means nothing without a running
    // pick-up.
    ASSERT_TRUE(transfer.activateSlot({ControllerSlotKind::MagicKind, ControllerSlotDomain::MagicPractice,
                                       w.practiceIndex(), nullptr},
                                      message));
    ASSERT_TRUE(transfer.isHoldingFrom(ControllerSlotKind::MagicKind));
    bool heldDuringDrag = true;
    std::vector<Frame> frames = mouseDrag(w.slotX(), w.slotY(), w.slotX() + 80, w.slotY());
    // Third from the end is the last frame before the release, with the button still down. The
    // pick-up must be over by then, not just after the drop.
    frames[frames.size() - 3].check = [&] { heldDuringDrag = transfer.isActive(); };
    std::string practised;
    frames.back().check = [&] { practised = w.fileAt(w.practiceIndex()); };
    w.world.runFrames(frames);
    EXPECT_FALSE(heldDuringDrag);
    EXPECT_EQ(practised, kMeditation);
}

// ---- The controller ----

TEST_F(PracticeWindowTest, OnlySectionsZeroAndSixEnterTheSlot)
{
    // Sections 0 to 6 are tried, each in a new world, and just 0 and 6 may give the slot the
    // focus. A refused section must also leave the window without focus.
    for (std::int32_t section = 0; section <= 6; ++section) {
        SCOPED_TRACE(section);
        PracticeWorld w;
        w.putMeditation();
        w.open();
        // Opening the window may have set a focus already, so it is dropped first; otherwise
        // hasControllerFocus() could be true for a refused section.
        w.practice().leaveControllerFocus();
        const bool enters = section == 0 || section == 6;
        EXPECT_EQ(w.practice().enterControllerFocus(section), enters);
        EXPECT_EQ(w.practice().hasControllerFocus(), enters);
        if (enters)
            EXPECT_EQ(w.practice().focusedElement(), w.practice().magicItem);
    }
}

// Follows a pad transfer from start to end: West picks the practised magic up and marks the slot,
// the left shoulder aims at the quick bar, and activating a quick slot drops it. That slot holds
// the fire ball, so the two magics trade places.
TEST_F(PracticeWindowTest, SecondaryPicksThePractisedMagicUpForAQuickSlot)
{
    PracticeWorld w;
    w.putMeditation();
    const std::int32_t quick = w.magics().bottomSlotToIndex(0);
    w.put(quick, kFireball);
    w.world.connectPad();
    w.open();
    ASSERT_TRUE(w.practice().enterControllerFocus(0));
    ControllerSlotTransfer& transfer = *w.world.controller().slotTransfer();
    bool held = false;
    bool marked = false;
    // Stays empty until the shoulder's check runs, so a missing check cannot pass for the quick
    // bar.
    std::optional<ControllerSlotDomain> target;
    std::vector<Frame> frames;
    pressPad(frames, w.world, SDL_GAMEPAD_BUTTON_WEST, [&] {
        held = transfer.isHoldingFrom(ControllerSlotKind::MagicKind);
        marked = w.item().marked;
    });
    pressPad(frames, w.world, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, [&] { target = transfer.targetDomain(); });
    // The quick bar's own press on its first magic slot.
    bool dropped = false;
    std::string message;
    std::string quickFile;
    std::string practised;
    bool heldAfter = true;
    // The drop is made directly on the transfer with the quick slot's index, in a frame after both
    // pad presses. The hold must end with it, or the next press would move a magic again.
    frames.push_back({{}, [&] {
                          dropped = transfer.activateSlot(
                              {ControllerSlotKind::MagicKind, ControllerSlotDomain::MagicBottom, quick, nullptr}, message);
                          quickFile = w.fileAt(quick);
                          practised = w.fileAt(w.practiceIndex());
                          heldAfter = transfer.isHolding();
                      }});
    w.world.runFrames(frames);
    EXPECT_TRUE(held);
    EXPECT_TRUE(marked);
    EXPECT_EQ(target, ControllerSlotDomain::MagicBottom);
    EXPECT_TRUE(dropped) << message;
    EXPECT_EQ(quickFile, kMeditation);
    EXPECT_EQ(practised, kFireball);
    EXPECT_FALSE(heldAfter);
}

TEST_F(PracticeWindowTest, TertiaryShowsTheTooltipAndLeavingHidesIt)
{
    PracticeWorld w;
    w.putMeditation(3);
    w.world.connectPad();
    w.open();
    ASSERT_TRUE(w.practice().enterControllerFocus(0));
    const auto tip = w.world.toolTip();
    bool shown = false;
    std::vector<Frame> frames;
    bool anchored = false;
    pressPad(frames, w.world, SDL_GAMEPAD_BUTTON_NORTH, [&] {
        shown = tip->visible;
        // The anchor is tested for null first, because two null pointers would compare equal.
        anchored = tip->anchor && tip->anchor == w.practice().magicItem;
    });
    bool hiddenAfterLeaving = false;
    // The focus is left in a frame of its own, after the check that saw the tooltip, so that
    // showing and hiding are observed separately.
    frames.push_back({{}, [&] {
                          w.practice().leaveControllerFocus();
                          hiddenAfterLeaving = !tip->visible;
                      }});
    w.world.runFrames(frames);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(anchored);
    EXPECT_EQ(tip->level, 3);
    EXPECT_TRUE(hiddenAfterLeaving);
}

}  // namespace
}  // namespace PracticeMenuTest
