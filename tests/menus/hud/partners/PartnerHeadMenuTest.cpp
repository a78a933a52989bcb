// The partner portraits: the feature switch, the column built from the live
// partner list and the layout's templates, the focus entries following the
// partners, clicks, F4 and the pad opening the equipment window, and
// broken packs with which the game goes on.
#include "PartnerHeadWorld.h"

#include "MenuPackFixture.h"
#include "SamplePartnerHeads.h"
#include "SamplePartners.h"
#include "SdlInput.h"
#include "SpriteFixtures.h"

#include "menus/hud/bars/ColumnMenu.h"
#include "ui/element/ElementFlags.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PartnerHeadTest {
namespace {

using MenuTest::menuComponent;

// The menu world on a temporary pack that the test fills before the
// windows are made.
class PartnerHeadPackTest : public PartnerHeadTestBase {
protected:
    void writePortrait(const std::string& partnerName, int width, int height)
    {
        // The picture is one flat colour of exactly the asked size, so a test can tell whether a
        // head took the portrait's own size or the layout's.
        const SpriteFixtures::SpriteFrame frame{width, height,
                                                SpriteFixtures::Pixels(static_cast<std::size_t>(width * height),
                                                                       0xFF40A060u)};
        const SpriteFixtures::Bytes bytes = SpriteFixtures::encodeAsf(width, height, {frame}).bytes;
        // The file name is the partner's name, so a partner added under the same name later finds
        // this portrait. Must be written before makeWindows or a build through init, because a
        // failed read is remembered.
        pack.folder.writeFile("pack/asf/ui/littlehead/" + partnerName + ".asf", std::string(bytes.begin(), bytes.end()));
    }
    // A layout whose "head" component has that type, rectangle, keys and spacing.
    void writeLayout(const std::string& headType, int width, int height, MenuTest::IniKeys headKeys,
                     const std::string& spacing)
    {
        // The component's entry in the menu file points to head.ini for its bounds. Spacing
        // belongs to this entry, while headKeys such as Stretch go into the bounds file.
        MenuTest::IniSection head = menuComponent(1, headType, "head", "ini\\ui\\partnerhead\\head.ini");
        // An empty spacing leaves the key out altogether, which lets a case check the default
        // instead of an empty value.
        if (!spacing.empty())
            head.keys.push_back({"spacingy", spacing});
        pack.writeIni(PartnerHeadMenu::kMenuPath,
                      {{"menu", {{"name", "partnerhead"}}},
                       head,
                       menuComponent(2, "Label", "level", "ini\\ui\\partnerhead\\level.ini")});
        pack.writeBounds("ini\\ui\\partnerhead\\head.ini", 6, 9, width, height, std::move(headKeys));
        pack.writeBounds("ini\\ui\\partnerhead\\level.ini", 4, -10, 50, 10, {{"Font", "12"}});
    }
    // Call it after the pack files are written: the world is made without windows, and the layout
    // is read when they are built. References from an earlier heads() call should be fetched again
    // afterwards.
    void makeWindows() { w.world.recreateMenus(); }

    // The feature is on, but no windows are made yet. Members are built in this order and
    // destroyed in reverse, so the world exists before the pack and outlives it.
    PartnerHeadWorld w{true, false};
    MenuTest::MenuPack pack;
};

using PartnerHeadSampleTest = PartnerHeadTestBase;

TEST_F(PartnerHeadSampleTest, WithTheFeatureOffNothingShowsOrActs)
{
    PartnerHeadWorld w(false);
    // This partner may be equipped and has a portrait in the sample pack, so the refusals below
    // come from the feature switch alone.
    w.addPartner(SampleGen::kSamplePartnerName);
    PartnerHeadMenu& heads = w.heads();
    heads.refreshHeads();
    EXPECT_TRUE(heads.shownPartners.empty());
    for (const auto& head : heads.heads)
        EXPECT_FALSE(head->visible);
    EXPECT_FALSE(heads.hasUsablePartner());
    EXPECT_FALSE(heads.openFirstPartnerEquipment());
    EXPECT_FALSE(heads.onHandleUIAction(UIAction::Confirm));
    EXPECT_FALSE(w.menus().equipMenu->visible);
}

TEST_F(PartnerHeadSampleTest, TheSampleScoutShowsHisPortraitAndLevel)
{
    PartnerHeadWorld w;
    const auto scout = w.addPartner(SampleGen::kSamplePartnerName);
    // A level text needs CanLevelUp as well as a level. In the column test below, gamma is left
    // without it and its label stays blank.
    scout->CanLevelUp = 1;
    scout->Level = 7;
    // An ASSERT inside the lambda leaves only the lambda. The flag is set on its last line, so the
    // test also notices when the check never ran to its end.
    bool seen = false;
    w.world.runFrames({{{}, [&] {
                            PartnerHeadMenu& heads = w.heads();
                            ASSERT_EQ(heads.shownPartners.size(), 1u);
                            const Item& head = *heads.heads[0];
                            EXPECT_EQ(head.x, SampleGen::kSampleHeadLeft);
                            EXPECT_EQ(head.y, SampleGen::kSampleHeadTop);
                            EXPECT_EQ(head.w, SampleGen::kSamplePortraitSize);
                            EXPECT_EQ(heads.levelLabels[0]->text, "LV7");
                            EXPECT_TRUE(heads.levelLabels[0]->visible);
                            // The centre pixel is read from the screen itself, which proves that
                            // the portrait was drawn and not merely placed.
                            EXPECT_EQ(TestSupport::readScreenPixel(head.x + head.w / 2, head.y + head.h / 2),
                                      SampleGen::kSamplePortraitFill);
                            seen = true;
                        }}});
    EXPECT_TRUE(seen);
}

TEST_F(PartnerHeadPackTest, TheColumnFollowsTheTemplatesAndThePartners)
{
    // No layout file: the built-in templates.
    writePortrait("alpha", 48, 64);
    writePortrait("gamma", 32, 32);
    makeWindows();
    const auto alpha = w.addPartner("alpha");
    // A partner without a portrait takes no place in the column. Gamma, third in the partner list,
    // therefore becomes head 1 and not head 2.
    w.addPartner("beta");  // no portrait
    const auto gamma = w.addPartner("gamma");
    alpha->CanLevelUp = 1;
    alpha->Level = 12;
    PartnerHeadMenu& heads = w.heads();
    heads.refreshHeads();

    ASSERT_EQ(heads.shownPartners.size(), 2u);
    EXPECT_EQ(heads.shownPartners[1], gamma);
    const Item& first = *heads.heads[0];
    const Item& second = *heads.heads[1];
    // The position comes from the built-in template, the size from the 48 x 64 portrait.
    EXPECT_EQ((Rect{first.x, first.y, first.w, first.h}), (Rect{5, 5, 48, 64}));
    // The next head starts at the bottom of the previous one plus the spacing: 5 + 64 + 2 = 71.
    // The left edge stays the same although the portraits differ in width.
    EXPECT_EQ((Rect{second.x, second.y, second.w, second.h}), (Rect{5, 5 + 64 + 2, 32, 32}));
    const Label& level = *heads.levelLabels[0];
    EXPECT_TRUE(level.visible);
    EXPECT_EQ(level.text, "LV12");
    // The label hangs on the head's lower right corner, 3 to the right and 12 up: x = 5 + 48 + 3 =
    // 56 and y = 5 + 64 - 12 = 57.
    EXPECT_EQ(level.x, 5 + 48 + 3);
    EXPECT_EQ(level.y, 5 + 64 - 12);
    EXPECT_FALSE(heads.levelLabels[1]->visible);
    EXPECT_EQ(heads.levelLabels[1]->text, "");
    // The width stays at 160 here and with the single head further down, so it does not shrink to
    // the portraits. The height grows with them: 5 + 64 + 2 + 32 + 2 + 2 = 107.
    EXPECT_EQ(heads.w, 160);
    EXPECT_EQ(heads.h, 5 + 64 + 2 + 32 + 2 + 2);
    heads.takeControllerFocus();
    // The number in an entry's name is the head's place in the column, so partner-head-1 is gamma.
    EXPECT_TRUE(heads.focusScope.focusByName("partner-head-1"));
    EXPECT_EQ(heads.focusScope.focusedElement(), heads.heads[1]);

    // One 32 x 32 head: the window of the built-in templates.
    w.removePartner(alpha);
    heads.refreshHeads();
    EXPECT_EQ(heads.w, 160);
    // Gamma has moved up to the top: 5 + 32 + 2 + 2 = 41.
    EXPECT_EQ(heads.h, 41);
}

TEST_F(PartnerHeadPackTest, UnderTheThemeTheColumnStartsBelowTheStatusColumns)
{
    writePortrait("alpha", 32, 32);
    makeWindows();
    w.world.global().varneoThemeActive = true;
    // The columns end at 0 + 60, and the template's top margin of 5 is counted from there, which
    // puts the first head at 65 instead of 5.
    auto columns = std::make_shared<ColumnMenu>();
    columns->y = 0;
    columns->h = 60;
    w.menus().columnMenu = columns;
    w.addPartner("alpha");
    w.heads().refreshHeads();
    ASSERT_EQ(w.heads().shownPartners.size(), 1u);
    EXPECT_EQ(w.heads().heads[0]->y, 65);
    w.menus().columnMenu.reset();
}

TEST_F(PartnerHeadPackTest, TheHeadTemplateDecidesSizeAndSpacing)
{
    // The type and spacing go into the menu file and the keys into the bounds file. The last two
    // fields are what the window must make of them.
    struct Case {
        const char* label;
        std::string type;
        MenuTest::IniKeys keys;
        std::string spacing;
        Rect firstHead;
        int spacingSeen;
    };
    // Without Stretch the portrait keeps its 48 x 64 and only the position 6, 9 is taken from the
    // layout; with Stretch it becomes the layout's 40 x 40. A spacing that is not a number, is
    // negative or is too large falls back to 2. A head of the wrong type is ignored as a whole, so
    // even its position returns to the built-in 5, 5.
    const std::vector<Case> cases{
        {"own size", "Item", {}, "12", {6, 9, 48, 64}, 12},
        {"stretched", "Item", {{"Stretch", "1"}}, "", {6, 9, 40, 40}, 2},
        {"spacing not a number", "Item", {}, "abc", {6, 9, 48, 64}, 2},
        {"spacing negative", "Item", {}, "-1", {6, 9, 48, 64}, 2},
        {"spacing too large", "Item", {}, "100001", {6, 9, 48, 64}, 2},
        {"head of another type", "CheckBox", {{"Stretch", "1"}}, "", {5, 5, 48, 64}, 2},
    };
    for (const Case& c : cases) {
        // The world is shared by all cases, so each pass overwrites the layout and then builds the
        // windows anew to have it read.
        writeLayout(c.type, 40, 40, c.keys, c.spacing);
        writePortrait("alpha", 48, 64);
        makeWindows();
        const auto alpha = w.addPartner("alpha");
        PartnerHeadMenu& heads = w.heads();
        heads.refreshHeads();
        ASSERT_EQ(heads.shownPartners.size(), 1u) << c.label;
        const Item& head = *heads.heads[0];
        EXPECT_EQ((Rect{head.x, head.y, head.w, head.h}), c.firstHead) << c.label;
        EXPECT_EQ(heads.headSpacing, c.spacingSeen) << c.label;
        // The layout's own components never show.
        for (const auto& [componentName, component] : heads.components)
            EXPECT_FALSE(component->visible) << c.label << " " << componentName;
        // Without this the next pass would start with two partners of the same name and fail its
        // count of one head.
        w.removePartner(alpha);
    }
}

TEST_F(PartnerHeadPackTest, PortraitsThatCannotBeReadGiveNoHeadUntilTheNextBuild)
{
    makeWindows();
    // The first name has no file yet. The other two contain parent steps; the last has four, as
    // many as pack/asf/ui/littlehead has folders, so read as a path it points out of the pack.
    w.addPartner("late");
    w.addPartner("..\\x");
    w.addPartner("..\\..\\..\\..\\x");
    PartnerHeadMenu& heads = w.heads();
    heads.refreshHeads();
    EXPECT_TRUE(heads.shownPartners.empty());
    // The entry's presence is checked before the subscript below, because the subscript would
    // itself insert a null entry and hide a missing one.
    ASSERT_TRUE(heads.portraitCache.count("late"));
    EXPECT_EQ(heads.portraitCache["late"], nullptr);

    // The failed read is remembered until the window is built again.
    writePortrait("late", 32, 32);
    heads.refreshHeads();
    EXPECT_TRUE(heads.shownPartners.empty());
    // Building the window again drops the remembered failure, and the file written meanwhile is
    // found. The two names with parent steps still give no head, hence a count of one.
    heads.init();
    EXPECT_EQ(heads.shownPartners.size(), 1u);
}

TEST_F(PartnerHeadPackTest, TheLiveListChangesTheColumnInTheNextFrame)
{
    writePortrait("alpha", 32, 32);
    writePortrait("beta", 32, 32);
    makeWindows();
    const auto alpha = w.addPartner("alpha");
    std::shared_ptr<NPC> beta;
    std::vector<std::size_t> counts;
    std::vector<std::string> levels;
    // Keeps the line's picture from the frame that first showed LV3, to be compared with the one
    // in the following frame.
    Image firstLevelLine;
    const auto note = [&] {
        counts.push_back(w.heads().shownPartners.size());
        levels.push_back(w.heads().levelLabels.empty() ? "" : w.heads().levelLabels[0]->text);
    };
    // Each entry is one frame: the first function runs before it, the second checks it afterwards.
    // No test code calls refreshHeads here, so the window has to notice each change by itself.
    w.world.runFrames({
        {{}, note},
        {[&] { beta = w.addPartner("beta"); }, note},
        {[&] {
             alpha->CanLevelUp = 1;
             alpha->Level = 3;
         },
         [&] {
             note();
             ASSERT_FALSE(w.heads().levelLabels[0]->lineTextures.empty());
             firstLevelLine = w.heads().levelLabels[0]->lineTextures[0];
         }},
        // An unchanged level is not laid out again.
        {{}, [&] {
             note();
             EXPECT_EQ(w.heads().levelLabels[0]->lineTextures[0], firstLevelLine);
         }},
        {[&] { w.removePartner(alpha); }, note},
    });
    // Alpha alone, then beta joins, two frames that only concern alpha's level, and alpha leaves.
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 2, 2, 1}));
    // In the last frame label 0 belongs to beta, who has moved up and has no level to show, so
    // alpha's LV3 must not remain.
    EXPECT_EQ(levels, (std::vector<std::string>{"", "", "LV3", "LV3", ""}));
}

TEST_F(PartnerHeadPackTest, TheFocusFollowsItsPartnerAndLeavesWithTheLastHead)
{
    for (const char* partnerName : {"alpha", "beta", "gamma", "delta"})
        writePortrait(partnerName, 32, 32);
    makeWindows();
    const auto alpha = w.addPartner("alpha");
    const auto beta = w.addPartner("beta");
    const auto gamma = w.addPartner("gamma");
    // Delta has a portrait and gets a head, but cannot be equipped. The later steps rely on that
    // difference between being shown and being focusable.
    const auto delta = w.addPartner("delta", false);
    PartnerHeadMenu& heads = w.heads();
    ASSERT_TRUE(heads.takeControllerFocus());
    // The third head is gamma's.
    ASSERT_TRUE(heads.focusScope.focusByName("partner-head-2"));

    // The same partners again: the entries stay as they are.
    heads.refreshHeads();
    EXPECT_EQ(heads.focusScope.focusedName(), "partner-head-2");

    // With alpha and beta gone, gamma moves from place 2 to place 0. The focus must move along
    // with the partner, though the entry's name changes.
    w.removePartner(alpha);
    w.removePartner(beta);
    heads.refreshHeads();
    EXPECT_EQ(heads.focusScope.focusedName(), "partner-head-0");
    EXPECT_EQ(heads.focusedElement(), heads.heads[0]);

    // The head of a partner that cannot be equipped takes no focus.
    EXPECT_FALSE(heads.heads[1]->inputEnabled);
    EXPECT_EQ(heads.focusableElements(), (std::vector<std::shared_ptr<Element>>{heads.heads[0]}));

    // Delta's head is still in the column, but nothing focusable is left, so the window has to
    // give up the controller focus.
    w.removePartner(gamma);
    heads.refreshHeads();
    EXPECT_FALSE(heads.hasControllerFocus());
    EXPECT_FALSE(heads.controllerFocused);
    w.removePartner(delta);
}

TEST_F(PartnerHeadPackTest, AClickedHeadOpensTheEquipmentOnItsPartner)
{
    writePortrait("alpha", 32, 32);
    writePortrait("beta", 32, 32);
    makeWindows();
    w.addPartner("alpha", false);
    const auto beta = w.addPartner("beta");
    w.heads().refreshHeads();
    const Item& second = *w.heads().heads[1];
    // Both portraits are 32 wide and share the left edge, so this x serves for the first head too.
    const int px = second.x + second.w / 2;
    const int py = second.y + second.h / 2;
    const int firstY = w.heads().heads[0]->y + 4;
    bool firstRefused = false;
    // A click takes three frames: the pointer rests on the head, the button goes down, the button
    // comes up. The result is checked in the frame of the release.
    w.world.runFrames({
        // A click on the head that cannot be equipped does nothing.
        {[&] { TestSupport::restMouseAt(px, firstY); }, {}},
        {[&] { TestSupport::pushMouseButton(true, px, firstY); }, {}},
        {[&] { TestSupport::pushMouseButton(false, px, firstY); },
         [&] { firstRefused = !w.menus().equipMenu->visible; }},
        {[&] { TestSupport::restMouseAt(px, py); }, {}},
        {[&] { TestSupport::pushMouseButton(true, px, py); }, {}},
        {[&] { TestSupport::pushMouseButton(false, px, py); },
         [&] {
             EXPECT_TRUE(w.menus().equipMenu->visible);
             EXPECT_TRUE(w.menus().goodsMenu->visible);
             EXPECT_EQ(w.world.equip()->partner, beta);
             // A click with the mouse must not leave the portraits holding the controller focus.
             EXPECT_FALSE(w.heads().controllerFocused);
         }},
    });
    EXPECT_TRUE(firstRefused);
}

TEST_F(PartnerHeadPackTest, ARefusedClickLeavesThePortraitsWithoutFocus)
{
    writePortrait("alpha", 32, 32);
    makeWindows();
    w.addPartner("alpha");
    // The partner itself may be equipped; here it is the equipment side that turns the character
    // down.
    w.world.equip()->acceptCharacter = false;
    PartnerHeadMenu& heads = w.heads();
    // The focus is taken first, so that finding it gone at the end is the work of the refused
    // click.
    ASSERT_TRUE(heads.takeControllerFocus());
    heads.refreshHeads();
    // The click is set as a flag and handled directly by onEventsDone, without mouse events or
    // frames.
    heads.heads[0]->flags |= ElementFlags::kClicked;
    heads.onEventsDone();
    EXPECT_FALSE(heads.controllerFocused);
    EXPECT_FALSE(w.menus().equipMenu->visible);
}

TEST_F(PartnerHeadPackTest, F4AndThePadOpenTheEquipmentOfAPartnerThatCanBeEquipped)
{
    writePortrait("alpha", 32, 32);
    writePortrait("beta", 32, 32);
    writePortrait("gamma", 32, 32);
    makeWindows();
    // Alpha is first in the list but cannot be equipped, so F4 has to pass over him and open on
    // beta.
    w.addPartner("alpha", false);
    const auto beta = w.addPartner("beta");
    const auto gamma = w.addPartner("gamma");
    w.world.runFrames({
        {[] { TestSupport::pushKey(SDL_SCANCODE_F4, true); }, {}},
        {[] { TestSupport::pushKey(SDL_SCANCODE_F4, false); },
         [&] {
             EXPECT_TRUE(w.menus().equipMenu->visible);
             EXPECT_EQ(w.world.equip()->partner, beta);
             // Up and Down move between the heads; Confirm opens the focused one.
             PartnerHeadMenu& heads = w.heads();
             // The focus starts on head 1 for the same reason: head 0 is alpha's and takes none.
             ASSERT_TRUE(heads.takeControllerFocus());
             EXPECT_EQ(heads.focusedElement(), heads.heads[1]);
             EXPECT_TRUE(heads.onHandleUIAction(UIAction::Down));
             EXPECT_EQ(heads.focusedElement(), heads.heads[2]);
             EXPECT_TRUE(heads.onHandleUIAction(UIAction::Up));
             EXPECT_EQ(heads.focusedElement(), heads.heads[1]);
             // Down again leads to gamma. Confirm then switches the equipment from beta to gamma
             // while its window is already open.
             EXPECT_TRUE(heads.onHandleUIAction(UIAction::Down));
             EXPECT_TRUE(heads.onHandleUIAction(UIAction::Confirm));
             EXPECT_EQ(w.world.equip()->partner, gamma);
         }},
    });
}

}  // namespace
}  // namespace PartnerHeadTest
