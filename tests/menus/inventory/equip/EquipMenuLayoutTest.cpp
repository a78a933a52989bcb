// The equipment window's build: the panel pictures per character, worn
// goods that cannot be shown, and layouts that lack parts.
#include "EquipWorld.h"
#include "MenuPackFixture.h"
#include "SavedRouting.h"
#include "SpriteFileWriter.h"
#include "TempDir.h"

#include "platform/routing/RoutingState.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/labels/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EquipTest {
namespace {

// Panel pictures in a pack of their own, told apart by their frame counts:
// character i's picture has i + 2 frames; the window's own picture has one.
class PanelPicturePack {
public:
    PanelPicturePack()
    {
        // Index 0 takes the name without a letter, index 1 the letter 'b' and index 25 the letter
        // 'z'. The frame count is the index plus two, so 25 gives 27 and no picture here can be
        // mistaken for the base with its one frame.
        TestSupport::writeCountedAsf(folder, "pack/asf/ui/common/panel7.asf", 2);
        TestSupport::writeCountedAsf(folder, "pack/asf/ui/common/panel7b.asf", 3);
        TestSupport::writeCountedAsf(folder, "pack/asf/ui/common/panel7z.asf", 27);
        // What the letter after 'z' would name: never asked for.
        TestSupport::writeCountedAsf(folder, "pack/asf/ui/common/panel7{.asf", 28);
        // Gives the partner named "Sample scout" index 1, which leads to panel7b.asf and its 3
        // frames. A partner whose name is not listed has no index.
        folder.writeFile("pack/partneridx.ini", "[Init]\n1=Sample scout\n");
    }
    // The pictures are read from this pack from now on.
    void activate() const
    {
        // Both roots are static state of File, so the switch reaches every picture loaded
        // afterwards, whichever object asks, until the destructor puts the old routing back.
        File::setCollectionRoot(folder.path().string() + "/");
        File::setActivePackRoot((folder / "pack").string() + "/");
    }
    ~PanelPicturePack()
    {
        // The destructor's body runs before the members are destroyed, so the roots have left the
        // folder by the time the folder itself goes.
        saved_.restore();
    }
    // A copy would restore the routing a second time from its own destructor, possibly while the
    // first pack is still meant to be active.
    PanelPicturePack(const PanelPicturePack&) = delete;
    PanelPicturePack& operator=(const PanelPicturePack&) = delete;

    TestSupport::TempDir folder;

private:
    // Constructed along with the pack and so before activate() can run. It therefore holds the
    // roots as they were before the switch.
    SavedRouting saved_;
};

// The lambda runs after partnerOptions has turned the partner system on, so both settings are in
// place when the world is configured.
MenuWorld::Options panelOptions()
{
    return EquipWorld::partnerOptions([](Global& global) { global.characterPanelImages = true; });
}

TEST_F(EquipWindowTest, EachCharacterIndexShowsItsPanelPicture)
{
    // The world comes first, so the window is built from the sample pack and keeps that base
    // picture. Locals go in reverse order, so the routing is restored before the world is torn
    // down.
    EquipWorld w(panelOptions());
    const PanelPicturePack pictures;
    pictures.activate();
    struct Case {
        std::int32_t playerIndex;
        std::size_t frames;
    };
    // The build showed character 0 from the sample pack already, so the
    // table starts elsewhere. 2 has no picture in the pack: the base stays.
    for (const Case& c : {Case{1, 3}, Case{0, 2}, Case{25, 27}, Case{26, 1}, Case{2, 1}, Case{-3, 2}}) {
        SCOPED_TRACE(c.playerIndex);
        w.global().playerCharacterIndex = c.playerIndex;
        w.equip().refreshPanelImage();
        EXPECT_EQ(TestSupport::framesOf(w.equip().imageComponent->image), c.frames);
    }
}

TEST_F(EquipWindowTest, APartnerShowsThePanelPictureOfItsIndexAndOneWithoutKeepsTheBase)
{
    EquipWorld w(panelOptions());
    const PanelPicturePack pictures;
    pictures.activate();
    // Set explicitly because the last step goes back to the player and expects the 2 frames of
    // index 0.
    w.global().playerCharacterIndex = 0;
    const auto scout = w.addPartner("Sample scout");  // index 1
    const auto stranger = w.addPartner("Nobody");     // no index
    w.open();
    ASSERT_TRUE(w.equip().selectCharacter(scout, true));
    EXPECT_EQ(TestSupport::framesOf(w.equip().imageComponent->image), 3u);
    // The scout's picture is showing at this point, so the single frame proves that a partner
    // without an index resets the panel to the base.
    ASSERT_TRUE(w.equip().selectCharacter(stranger, true));
    EXPECT_EQ(TestSupport::framesOf(w.equip().imageComponent->image), 1u);
    // A null character stands for the player, so the index comes from playerCharacterIndex again
    // and not from a partner's name.
    ASSERT_TRUE(w.equip().selectCharacter(nullptr, true));
    EXPECT_EQ(TestSupport::framesOf(w.equip().imageComponent->image), 2u);
}

TEST_F(EquipWindowTest, TheSamplePanelPictureReplacesTheWindowPicture)
{
    EquipWorld w(panelOptions());
    // baseImage stays apart from the picture on display, which is what lets the window fall back
    // to it for a character without a picture.
    const IMPImagePtr base = w.equip().baseImage;
    ASSERT_TRUE(base);
    w.global().playerCharacterIndex = 0;
    w.equip().refreshPanelImage();
    const IMPImagePtr shown = w.equip().imageComponent->image;
    ASSERT_TRUE(shown);
    EXPECT_NE(shown, base);
    // Compares pointers, not pixels: loading the same path again has to yield the very picture
    // that the window shows.
    EXPECT_EQ(shown, BaseComponent::loadImage(SampleGen::kSampleEquipPanelPicture));
}

TEST_F(EquipWindowTest, WornGoodsThatCannotBeShownShowEmptyAndStayWorn)
{
    struct Case {
        const char* what;
        bool definition;
        std::int32_t count;
    };
    for (const Case& c : {Case{"no definition", false, 1}, Case{"no pieces", true, 0}}) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so that a note already logged in the first case cannot keep
        // the second from logging its own.
        EquipWorld w;
        w.put(w.handSlot(), kBlade, 1);
        GoodsSlot& worn = w.inventory().slots()[static_cast<std::size_t>(w.handSlot())];
        if (!c.definition)
            worn.goods.reset();
        // The slot is altered directly after a regular put(), so its file name remains while
        // either the definition or the pieces are missing. In the first case the count stays 1,
        // which leaves the missing definition as the sole reason to show nothing.
        worn.count = c.count;
        // Capturing starts before the window opens, so that the opening and both refreshes are
        // covered. Any of the three could log the note, and exactly one may.
        testing::internal::CaptureStderr();
        w.open();
        w.equip().refresh();
        w.equip().refresh();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(w.slotItem(kHand)->text, "");
        EXPECT_EQ(w.slotItem(kHand)->image, nullptr);
        EXPECT_EQ(worn.iniFile, kBlade);  // kept, and saved, as it is
        EXPECT_EQ(worn.count, c.count);
        const std::string note = "EquipMenu: the goods \"sample-blade.ini\" worn at part 4";
        const auto first = log.find(note);
        // This must stop the test when nothing was found: npos + 1 wraps to 0, and the next search
        // would start over from the beginning of the log.
        ASSERT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find(note, first + 1), std::string::npos) << "logged once";
    }
}

TEST_F(EquipWindowTest, APartnersPartWhoseDefinitionDoesNotLoadShowsEmpty)
{
    EquipWorld w(EquipWorld::partnerOptions());
    const auto partner = w.addPartner("A");
    partner->setEquipment(kHand, "no-such-goods.ini");
    // Without a stored file name the part would simply be empty, and the checks below would pass
    // without touching a definition that fails to load.
    if (partner->equipmentInSlot(kHand).empty())
        GTEST_SKIP() << "the character refuses unknown goods itself";
    w.open();
    ASSERT_TRUE(w.equip().selectCharacter(partner, true));
    EXPECT_EQ(w.slotItem(kHand)->text, "");
    // The window's own entry is null while the partner still holds the file name: showing the part
    // empty does not take the goods off.
    EXPECT_EQ(w.equip().partnerEquipment[kHand], nullptr);
    EXPECT_EQ(partner->equipmentInSlot(kHand), "no-such-goods.ini");
}

// A pack whose equipment menu has the window, the parts but "item3", a
// name label and nothing else: no tabs, no selector, no portraits, no
// "partneridx.ini".
void writeBareEquipMenu(const MenuTest::MenuPack& pack)
{
    // `number` counts the components without a gap while `part` skips 3, so "item4" becomes
    // component 3 and the label component 7. The parts lie 30 apart and are 28 wide, so they do
    // not overlap. The files take effect on the window with its next init().
    std::vector<MenuTest::IniSection> menu{{"menu", {{"name", "EquipMenu"}, {"window", "ini\\ui\\equip\\window.ini"}}}};
    int number = 0;
    for (int part = 1; part <= 7; ++part) {
        if (part == 3)
            continue;
        const std::string name = "item" + std::to_string(part);
        menu.push_back(MenuTest::menuComponent(++number, "Item", name, "ini\\ui\\equip\\" + name + ".ini"));
        pack.writeBounds("ini\\ui\\equip\\" + name + ".ini", part * 30, 40, 28, 28);
    }
    menu.push_back(MenuTest::menuComponent(++number, "Label", "playerName", "ini\\ui\\equip\\name.ini"));
    pack.writeBounds("ini\\ui\\equip\\name.ini", 0, 0, 100, 20);
    pack.writeIni("ini\\ui\\equip\\equip.menu.ini", menu);
    pack.writeBounds("ini\\ui\\equip\\window.ini", 10, 10, 260, 120);
}

TEST_F(EquipWindowTest, ALayoutWithoutPartsTabsOrNameTablesStillWorks)
{
    // Name pictures are switched on although the layout written below offers none, so init() has
    // to cope with the setting and the missing components together.
    EquipWorld w(EquipWorld::partnerOptions([](Global& global) { global.equipPlayerNameImages = true; }));
    w.put(w.handSlot(), kHerb, 2);
    w.player().Name = "Hero";
    const MenuTest::MenuPack pack;
    writeBareEquipMenu(pack);
    // Set before init() so that the rebuild has something to correct. Starting on the equipment
    // tab would prove nothing about the forced change.
    w.equip().currentTab = EquipMenu::kAttributesTab;
    w.equip().init();

    EquipMenu& equip = w.equip();
    EXPECT_EQ(equip.currentTab, EquipMenu::kEquipmentTab);  // forced without "attributesTab"
    // The array counts from 0 and the layout's names from 1, so entry 2 is the missing "item3" and
    // kHand, 4, is "item5".
    EXPECT_EQ(equip.equipItems[2], nullptr);
    for (std::int32_t part : {0, 1, 3, 4, 5, 6})
        EXPECT_NE(equip.equipItems[static_cast<std::size_t>(part)], nullptr) << part;
    EXPECT_EQ(equip.characterNames, std::vector<std::string>(4));
    // The lists keep their four entries, each null, so code that goes through them must test every
    // entry before using it.
    EXPECT_EQ(equip.nameImages, std::vector<std::shared_ptr<ImageContainer>>(4));
    for (const auto& button : equip.nameButtons)
        EXPECT_EQ(button, nullptr);
    EXPECT_EQ(equip.imageComponent, nullptr);

    w.open();
    equip.refresh();
    equip.refreshEquipSlot(2);  // no slot: nothing
    equip.selectTab(EquipMenu::kAttributesTab);  // no tabs: nothing
    EXPECT_EQ(equip.currentTab, EquipMenu::kEquipmentTab);
    // The text is the number of herbs put into the hand slot at the start, read through a part
    // that the bare layout does have.
    EXPECT_EQ(equip.equipItems[kHand]->text, "2");
    EXPECT_EQ(w.component<Label>("playerName")->text, "Hero");
}

}  // namespace
}  // namespace EquipTest
