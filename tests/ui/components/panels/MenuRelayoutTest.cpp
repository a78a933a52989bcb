// Rebuilding a window after a logical-size change, through the element loop:
// new components, and a modal dialog that the window code attached stays
// attached and running.
#include "element/ElementLoopFixture.h"

#include "SavedRouting.h"
#include "TempDir.h"

#include "platform/routing/RoutingState.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <algorithm>

namespace {

using namespace ElementTest;

// Runs a config-driven window inside a scene probe and checks what a relayout builds again and
// what it keeps. SetUp writes a window frame, a menu with two images and a sub-menu, and attaches
// the panel without building it; a test then calls init() or leaves the building to relayout().
// The size change comes as an event in a running loop or as a direct relayout() call. Components
// carry the same names after a rebuild, so new ones are told from old ones by pointer.
class MenuRelayoutTest : public ElementLoopTest {
protected:
    void SetUp() override
    {
        ElementLoopTest::SetUp();
        std::filesystem::create_directories(folder / "collection/pack");
        File::setCollectionRoot((folder / "collection").string());
        File::setActivePackRoot((folder / "collection/pack").string());
        folder.writeFile("collection/pack/ini/ui/r/img.ini", "[Init]\nLeft=10\nTop=10\nWidth=20\nHeight=20\n");
        folder.writeFile("collection/pack/ini/ui/r/window.ini", "[Init]\nAlign=alCenter\nWidth=200\nHeight=100\n");
        folder.writeFile("collection/pack/ini/ui/r/sub.menu.ini",
                         "[component1]\ntype=ImageContainer\nname=inner\nfile=ini\\ui\\r\\img.ini\n");
        folder.writeFile("collection/pack/ini/ui/r/main.menu.ini",
                         "[menu]\nwindow=ini\\ui\\r\\window.ini\n"
                         "[component1]\ntype=ImageContainer\nname=a\nfile=ini\\ui\\r\\img.ini\n"
                         "[component2]\ntype=ImageContainer\nname=b\nfile=ini\\ui\\r\\img.ini\n"
                         "[submenu1]\nfile=ini\\ui\\r\\sub.menu.ini\n");
        scene = makeProbe("scene", &log);
        panel = std::make_shared<ConfigDrivenPanel>();
        panel->menuPath = "ini\\ui\\r\\main.menu.ini";
        scene->addChild(panel);
    }

    void TearDown() override
    {
        // The scene's child list and the member both hold the panel, so both are let go before the
        // image cache is purged and the file roots are put back.
        scene.reset();
        panel.reset();
        BaseComponent::purgeImageCache();
        saved_.restore();
        ElementLoopTest::TearDown();
    }

    bool isChild(const std::shared_ptr<Element>& element) const
    {
        return std::find(panel->children.begin(), panel->children.end(), element) != panel->children.end();
    }

    TestSupport::TempDir folder;
    CallLog log;
    std::shared_ptr<Probe> scene;
    std::shared_ptr<ConfigDrivenPanel> panel;

private:
    // Built with the fixture, before SetUp changes the collection and pack roots.
    SavedRouting saved_;
};

TEST_F(MenuRelayoutTest, ASizeChangeRebuildsTheComponents)
{
    panel->init();
    const auto a = panel->getComponent("a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(panel->submenus.size(), 1u);
    // The copied pointer keeps the old sub-panel alive, so the new one cannot get the same address
    // and the comparison below means something.
    const auto sub = panel->submenus[0];
    runScript(scene, {{{sizeChange(0, 800, 600)}}, {}});
    ASSERT_NE(panel->getComponent("a"), nullptr);
    EXPECT_NE(panel->getComponent("a"), a) << "a new component";
    EXPECT_EQ(a->parent, nullptr);
    ASSERT_EQ(panel->submenus.size(), 1u);
    EXPECT_NE(panel->submenus[0], sub);
    // Two images and the sub-menu panel; parts left over from the first build would raise the
    // count.
    EXPECT_EQ(panel->children.size(), 3u);
    EXPECT_EQ(panel->getComponent("a")->x, panel->x + 10) << "placed again";
}

TEST_F(MenuRelayoutTest, APanelWithoutChildrenIsBuiltByARelayout)
{
    EXPECT_TRUE(panel->children.empty());
    panel->relayout(800, 600);
    EXPECT_EQ(panel->children.size(), 3u);
    EXPECT_NE(panel->getComponent("b"), nullptr);
}

TEST_F(MenuRelayoutTest, AModalDialogOfTheWindowStaysAttachedAndRunning)
{
    panel->init();
    const auto before = panel->getComponent("a");
    auto dialog = makeProbe("dialog", &log);
    bool attachedWhileRunning = false;
    bool rebuiltWhileRunning = false;
    std::uint32_t dialogResult = 0;
    // Events are queued after the engine's poll, at the start of a frame.
    bool sizeChanged = false;
    // The hook waits for the dialog to run, so the event lands in the nested loop, and the flag
    // limits it to one, which the relayout count of 1 below relies on.
    Element::setFrameBeginHook([&](Engine*) {
        if (dialog->running && !sizeChanged) {
            sizeChanged = true;
            engine.pushEvent(sizeChange(0, 800, 600));
        }
    });
    // By frame 3 the size change has been handled. The state is noted here, before exitLoop() ends
    // the run.
    onOwnFrames(*dialog, [&](Probe& self, int frame) {
        if (frame == 3) {
            attachedWhileRunning = self.parent == panel.get() && self.running;
            rebuiltWhileRunning = panel->getComponent("a") != before && panel->getComponent("a") != nullptr;
            self.exitLoop(0x55);
        }
    });
    // run() blocks inside the scene's first frame until the dialog leaves its loop; the scene's
    // second frame then ends the outer one.
    onOwnFrames(*scene, [&](Probe& self, int frame) {
        if (frame == 1) {
            panel->addChild(dialog);
            dialogResult = dialog->run();
        }
        if (frame == 2)
            self.exitLoop(0);
    });
    scene->run();
    EXPECT_EQ(log.count("dialog.relayout"), 1);
    EXPECT_TRUE(rebuiltWhileRunning);
    EXPECT_TRUE(attachedWhileRunning);
    EXPECT_EQ(dialogResult, 0x55u) << "its loop ended as it wanted";
    EXPECT_TRUE(isChild(dialog));
    // The three rebuilt parts plus the dialog.
    EXPECT_EQ(panel->children.size(), 4u);
}

TEST_F(MenuRelayoutTest, OwnPartsAndIdleChildrenAreNotKept)
{
    panel->init();
    // A child that runs nothing goes with the rebuild.
    auto idle = makeProbe("idle", &log);
    panel->addChild(idle);
    panel->relayout(800, 600);
    EXPECT_FALSE(isChild(idle));
    // Neither the idle probe (4) nor the parts of the first build (6) are left beside the new
    // three.
    EXPECT_EQ(panel->children.size(), 3u);
}

}  // namespace
