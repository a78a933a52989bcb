// Building windows from menu files: the sections that are read, the records
// they leave, the components with their priorities and names, appending and
// rebuilding, the panel's own INI file and the failures with their log lines.
#include "components/panels/MenuFixture.h"

#include "ui/components/containers/ImageContainer.h"
#include "ui/components/core/ComponentRegistry.h"
#include "ui/components/labels/Label.h"

#include <algorithm>

namespace {

using namespace MenuTest;

// Writes small menu, window and component INI files, loads them into a ConfigDrivenPanel and
// checks what the panel holds afterwards. A load leaves a record for each section read, and a
// child plus a name entry for each component that could be made, so the tests compare these
// collections to see how far a section got. loadMenu adds to what is there unless the menu names a
// window file, while init empties the panel and loads menuPath again. Failures are checked through
// the text that logOf captures while the load runs.
class ConfigDrivenPanelTest : public MenuPanelTest {
protected:
    // Compares by pointer, so a different component with the same name does not count; a null
    // component gives false.
    static bool isChild(const ConfigDrivenPanel& panel, const std::shared_ptr<BaseComponent>& component)
    {
        return component && std::find(panel.children.begin(), panel.children.end(), component) != panel.children.end();
    }
};

TEST_F(ConfigDrivenPanelTest, ANewPanelIsEmptyWithItsNameAndThePicturePriority)
{
    ConfigDrivenPanel panel;
    EXPECT_EQ(panel.name, "ConfigDrivenPanel");
    EXPECT_EQ(panel.priority, ImageContainer::kDefaultImagePriority);
    EXPECT_TRUE(panel.componentRecords.empty() && panel.components.empty() && panel.submenus.empty());
    EXPECT_FALSE(ComponentRegistry::instance().contains("ConfigDrivenPanel")) << "windows are made by code";
}

TEST_F(ConfigDrivenPanelTest, TheComponentListEndsAtTheFirstSectionWithoutAType)
{
    writeImageIni("ini\\ui\\t\\img.ini", 0, 0, 10, 10);
    // Number 3 is left out, so reading stops after 2 and section 4 leaves neither a record nor a
    // child.
    writeMenu("ini\\ui\\t\\gap.menu.ini", {component(1, "ImageContainer", "a", "ini\\ui\\t\\img.ini"),
                                           component(2, "ImageContainer", "b", "ini\\ui\\t\\img.ini"),
                                           component(4, "ImageContainer", "d", "ini\\ui\\t\\img.ini")});
    // Here section 2 exists but its type is empty, which ends the list just as a missing section
    // does: one record remains and section 3 is not reached.
    writeMenu("ini\\ui\\t\\empty.menu.ini", {component(1, "ImageContainer", "a", "ini\\ui\\t\\img.ini"),
                                             component(2, "", "b", "ini\\ui\\t\\img.ini"),
                                             component(3, "ImageContainer", "c", "ini\\ui\\t\\img.ini")});
    const auto gap = panelOf("ini\\ui\\t\\gap.menu.ini");
    EXPECT_EQ(gap->componentRecords.size(), 2u);
    EXPECT_EQ(gap->children.size(), 2u);
    EXPECT_EQ(gap->getComponent("d"), nullptr);

    const auto empty = panelOf("ini\\ui\\t\\empty.menu.ini");
    EXPECT_EQ(empty->componentRecords.size(), 1u);
    EXPECT_EQ(empty->getComponent("c"), nullptr);
}

TEST_F(ConfigDrivenPanelTest, EverySectionReadLeavesARecordOfItsElevenValues)
{
    // The two sections fail for different reasons, an unknown type and a missing component file.
    // Both must still leave a record, because records describe what the menu said and not what
    // could be built from it.
    writeMenu("ini\\ui\\t\\rec.menu.ini",
              {component(1, "Nope", "first", "ini\\ui\\t\\none.ini",
                         {{"bind", "player.level , player.exp"},
                          {"format", "%d of %d"},
                          {"controllerup", "u p"},
                          {"controllerdown", "down"},
                          {"controllerleft", "left"},
                          {"controllerright", "right"},
                          {"optionlayout", "resource-footer"},
                          {"spacingy", " 12px"}}),
               component(2, "ImageContainer", "second", "ini\\ui\\t\\none.ini")});
    ConfigDrivenPanel panel;
    const std::string log = logOf([&] { panel.loadMenu("ini\\ui\\t\\rec.menu.ini"); });
    EXPECT_NE(log.find("unknown component type: Nope\n"), std::string::npos) << log;
    EXPECT_NE(log.find("no ini file: ini\\ui\\t\\none.ini\n"), std::string::npos) << log;

    ASSERT_EQ(panel.componentRecords.size(), 2u);
    const auto& first = panel.componentRecords[0];
    EXPECT_EQ(first.type, "Nope");
    EXPECT_EQ(first.name, "first");
    EXPECT_EQ(first.file, "ini\\ui\\t\\none.ini");
    EXPECT_EQ(first.bind, "player.level , player.exp");
    EXPECT_EQ(first.format, "%d of %d");
    EXPECT_EQ(first.controllerUp, "u p");
    EXPECT_EQ(first.controllerDown, "down");
    EXPECT_EQ(first.controllerLeft, "left");
    EXPECT_EQ(first.controllerRight, "right");
    EXPECT_EQ(first.optionLayout, "resource-footer");
    // The file holds " 12px" and the record "12px": the leading blank is gone, while the blanks
    // inside "u p" and around the comma in the bind value above stay. The value remains text, with
    // its unit.
    EXPECT_EQ(first.spacingY, "12px") << "values are as the INI layer returns them";
    const auto& second = panel.componentRecords[1];
    EXPECT_EQ(second.format, "%d") << "the format's default";
    EXPECT_EQ(second.bind, "");
    EXPECT_EQ(second.spacingY, "");

    EXPECT_TRUE(panel.components.empty()) << "neither component could be made";
    EXPECT_TRUE(panel.children.empty());
    EXPECT_EQ(panel.bindings.size(), 1u) << "a binding stays without its component";
}

TEST_F(ConfigDrivenPanelTest, AMissingOrEmptyMenuFileIsLoggedAndChangesNothing)
{
    writeImageIni("ini\\ui\\t\\img.ini", 0, 0, 10, 10);
    writeMenu("ini\\ui\\t\\one.menu.ini", {component(1, "ImageContainer", "a", "ini\\ui\\t\\img.ini")});
    writePackFile("ini/ui/t/empty.menu.ini", "");
    auto panel = panelOf("ini\\ui\\t\\one.menu.ini");
    panel->name = "kept";
    // A missing file, an empty one, a path climbing out of the pack, an absolute path and an empty
    // path all end the same way, and the log repeats the path exactly as it was passed.
    for (const std::string path : {"ini/ui/t/missing.menu.ini", "ini\\ui\\t\\empty.menu.ini", "..\\..\\outside.ini",
                                   "/etc/passwd", ""}) {
        const std::string log = logOf([&] { panel->loadMenu(path); });
        EXPECT_NE(log.find("no menu definition file: " + path + "\n"), std::string::npos) << log;
        // The path is stored even though the load failed, while the name and the children stay. A
        // later init therefore works from the failed path and no longer from the menu on show.
        EXPECT_EQ(panel->menuPath, path);
        EXPECT_EQ(panel->name, "kept");
        EXPECT_EQ(panel->children.size(), 1u);
        EXPECT_NE(panel->getComponent("a"), nullptr);
    }
    // A rebuild from a missing file leaves the panel empty.
    panel->menuPath = "ini\\ui\\t\\missing.menu.ini";
    // init clears the panel before it loads, unlike loadMenu, so the old component is lost when
    // the file cannot be read.
    panel->init();
    EXPECT_TRUE(panel->children.empty() && panel->components.empty() && panel->componentRecords.empty());
}

TEST_F(ConfigDrivenPanelTest, ComponentFilesOutsideThePackAreNeverRead)
{
    // The file exists on disk and has an [Init] section, so an absolute path to it is refused for
    // where it lies and not because nothing is there.
    writeTempFile("outside.ini", std::vector<std::uint8_t>{'[', 'I', 'n', 'i', 't', ']', '\n'});
    writeMenu("ini\\ui\\t\\esc.menu.ini", {component(1, "ImageContainer", "up", "..\\..\\outside.ini"),
                                           component(2, "ImageContainer", "abs", folder.path().string() + "/outside.ini")});
    ConfigDrivenPanel panel;
    const std::string log = logOf([&] { panel.loadMenu("ini\\ui\\t\\esc.menu.ini"); });
    EXPECT_NE(log.find("no ini file: ..\\..\\outside.ini\n"), std::string::npos) << log;
    EXPECT_TRUE(panel.components.empty());
}

TEST_F(ConfigDrivenPanelTest, PriorityIsClampedAndDefaultsToTheClassPriority)
{
    // The range is 0 to 255, so 300 becomes 255 and -5 becomes 0. 99999999999 does not fit in 32
    // bits and must still end at 255 instead of wrapping round. The empty string means that the
    // key is left out, which gives the image's own default of 37.
    const std::vector<std::pair<std::string, int>> cases{{"300", 255}, {"-5", 0}, {"", 37}, {"0", 0},
                                                         {"255", 255}, {"99999999999", 255}, {"12", 12}};
    std::vector<Section> sections;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string file = "ini\\ui\\t\\p" + std::to_string(i) + ".ini";
        writeImageIni(file, 0, 0, 10, 10, cases[i].first.empty() ? Keys{} : Keys{{"Priority", cases[i].first}});
        // Sections count from 1, so the index is raised by one; a hole in the numbers would end
        // the list early and the lookups below would fail.
        sections.push_back(component(int(i) + 1, "ImageContainer", "c" + std::to_string(i), file));
    }
    // The label's file has no Priority either, yet it must get the label default and not 37, which
    // shows that the fallback depends on the component's class.
    writeComponentIni("ini\\ui\\t\\label.ini", {{"Text", "x"}});
    sections.push_back(component(int(cases.size()) + 1, "Label", "label", "ini\\ui\\t\\label.ini"));
    writeMenu("ini\\ui\\t\\prio.menu.ini", sections);

    const auto panel = panelOf("ini\\ui\\t\\prio.menu.ini");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto component = panel->getComponent("c" + std::to_string(i));
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->priority, cases[i].second) << "Priority=" << cases[i].first;
    }
    EXPECT_EQ(panel->getComponent("label")->priority, Label::kDefaultLabelPriority);
}

TEST_F(ConfigDrivenPanelTest, NamesAreKeysTheLaterComponentWinsAndBothAreShown)
{
    // The two files differ only in their left edge, 1 and 2, so x tells which of the components a
    // lookup returned.
    writeImageIni("ini\\ui\\t\\a.ini", 1, 0, 10, 10);
    writeImageIni("ini\\ui\\t\\b.ini", 2, 0, 10, 10);
    writeMenu("ini\\ui\\t\\names.menu.ini", {component(1, "ImageContainer", "same", "ini\\ui\\t\\a.ini"),
                                             component(2, "ImageContainer", "same", "ini\\ui\\t\\b.ini"),
                                             component(3, "ImageContainer", "", "ini\\ui\\t\\a.ini"),
                                             component(4, "ImageContainer", "Same", "ini\\ui\\t\\b.ini")});
    const auto panel = panelOf("ini\\ui\\t\\names.menu.ini");
    ASSERT_EQ(panel->children.size(), 4u);
    // Four children share three keys: "same", the empty name and "Same". The first "same" is still
    // a child but can no longer be reached by name.
    EXPECT_EQ(panel->components.size(), 3u);
    const auto later = panel->getComponent("same");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->x, 2);
    EXPECT_EQ(panel->findComponent("same"), later);
    EXPECT_NE(panel->getComponent(""), nullptr) << "an empty name is a key";
    EXPECT_NE(panel->getComponent("Same"), later) << "names are exact";
    EXPECT_EQ(panel->getComponent("SAME"), nullptr);
    for (const auto& [key, component] : panel->components)
        EXPECT_TRUE(isChild(*panel, component)) << key;
}

TEST_F(ConfigDrivenPanelTest, LoadingTwiceAppendsUnlessTheSecondFileConfiguresThePanel)
{
    writeImageIni("ini\\ui\\t\\img.ini", 0, 0, 10, 10);
    writeImageIni("ini\\ui\\t\\window.ini", 0, 0, 300, 200);
    writeMenu("ini\\ui\\t\\a.menu.ini", {component(1, "ImageContainer", "a", "ini\\ui\\t\\img.ini")});
    writeMenu("ini\\ui\\t\\b.menu.ini", {component(1, "ImageContainer", "b", "ini\\ui\\t\\img.ini")});
    writeMenu("ini\\ui\\t\\w.menu.ini", {{"menu", {{"window", "ini\\ui\\t\\window.ini"}}},
                                         component(1, "ImageContainer", "w", "ini\\ui\\t\\img.ini")});
    // Neither a nor b has a window entry, so the second load adds its component and its record to
    // those of the first, and only menuPath is replaced.
    auto panel = std::make_shared<ConfigDrivenPanel>();
    panel->loadMenu("ini\\ui\\t\\a.menu.ini");
    panel->loadMenu("ini\\ui\\t\\b.menu.ini");
    EXPECT_EQ(panel->children.size(), 2u);
    EXPECT_EQ(panel->componentRecords.size(), 2u);
    EXPECT_NE(panel->getComponent("a"), nullptr);
    EXPECT_EQ(panel->menuPath, "ini\\ui\\t\\b.menu.ini");

    panel->flags = 0x40;
    // This menu names a window file, so the panel is emptied before the new component is added: a
    // and b disappear and the count is 1 instead of 3.
    panel->loadMenu("ini\\ui\\t\\w.menu.ini");
    EXPECT_EQ(panel->children.size(), 1u);
    EXPECT_EQ(panel->componentRecords.size(), 1u);
    EXPECT_EQ(panel->getComponent("a"), nullptr);
    EXPECT_NE(panel->getComponent("w"), nullptr);
    EXPECT_EQ(panel->flags, 0x40u) << "freeing a window keeps its flags word";

    // init always starts from nothing.
    panel->init();
    EXPECT_EQ(panel->children.size(), 1u);
}

TEST_F(ConfigDrivenPanelTest, InitWithoutAMenuPathDoesNothing)
{
    writeImageIni("ini\\ui\\t\\img.ini", 0, 0, 10, 10);
    writeMenu("ini\\ui\\t\\a.menu.ini", {component(1, "ImageContainer", "a", "ini\\ui\\t\\img.ini")});
    auto panel = std::make_shared<ConfigDrivenPanel>();
    panel->loadMenu("ini\\ui\\t\\a.menu.ini");
    // With no path there is nothing to rebuild from, so init must return before it frees anything.
    // If it cleared the panel first, the component loaded above would be lost.
    panel->menuPath.clear();
    panel->init();
    EXPECT_EQ(panel->children.size(), 1u);
    EXPECT_EQ(panel->componentRecords.size(), 1u);
}

TEST_F(ConfigDrivenPanelTest, TheWindowFileConfiguresThePanelAndPlacesItsComponents)
{
    // 200 x 100 design, scaled to 400 x 200 and centred on the 1280 x 720 screen.
    writeComponentIni("ini\\ui\\t\\window.ini",
                      {{"Align", "alCenter"}, {"Width", "200"}, {"Height", "100"}, {"Scale", "2"}, {"Name", "win"}});
    writeImageIni("ini\\ui\\t\\img.ini", 10, 20, 30, 40);
    writeMenu("ini\\ui\\t\\win.menu.ini", {{"menu", {{"name", "menuName"}, {"window", "ini\\ui\\t\\window.ini"}}},
                                           component(1, "ImageContainer", "img", "ini\\ui\\t\\img.ini")});
    const auto panel = panelOf("ini\\ui\\t\\win.menu.ini");
    EXPECT_EQ(panel->name, "win") << "the window file's Name follows the menu's name";
    EXPECT_EQ(panel->w, 400);
    EXPECT_EQ(panel->h, 200);
    // The scaled size is what gets centred: (1280 - 400) / 2 = 440 across and (720 - 200) / 2 =
    // 260 down.
    EXPECT_EQ(panel->x, (kScreenWidth - 400) / 2);
    EXPECT_EQ(panel->y, (kScreenHeight - 200) / 2);
    const auto img = panel->getComponent("img");
    ASSERT_NE(img, nullptr);
    // A component's offset and size are scaled too, and then the panel's corner is added: 440 + 10
    // * 2 = 460 and 260 + 20 * 2 = 300, with a size of 60 x 80.
    EXPECT_EQ(img->x, panel->x + 20);
    EXPECT_EQ(img->y, panel->y + 40);
    EXPECT_EQ(img->w, 60);
    EXPECT_EQ(img->h, 80);

    // Without a "name" the panel keeps its own; a missing window file keeps the rectangle.
    writeMenu("ini\\ui\\t\\nowin.menu.ini", {{"menu", {{"window", "ini\\ui\\t\\nowindow.ini"}}}});
    panel->name = "own";
    const Rect before{panel->x, panel->y, panel->w, panel->h};
    const std::string log = logOf([&] { panel->loadMenu("ini\\ui\\t\\nowin.menu.ini"); });
    EXPECT_NE(log.find("no ini file: ini\\ui\\t\\nowindow.ini\n"), std::string::npos) << log;
    EXPECT_EQ(panel->name, "own");
    EXPECT_EQ(panel->w, before.w);
    EXPECT_EQ(panel->x, before.x);
}

TEST_F(ConfigDrivenPanelTest, FreeingEmptiesTheWindowButKeepsItsSettings)
{
    writeComponentIni("ini\\ui\\t\\window.ini", {{"Left", "5"}, {"Width", "200"}, {"Height", "100"}});
    writeImageIni("ini\\ui\\t\\img.ini", 0, 0, 10, 10);
    // The component carries a bind key so that the panel has a binding to lose when it is freed.
    writeMenu("ini\\ui\\t\\f.menu.ini",
              {{"menu", {{"window", "ini\\ui\\t\\window.ini"}}},
               component(1, "ImageContainer", "a", "ini\\ui\\t\\img.ini", {{"bind", "player.level"}})});
    const auto panel = panelOf("ini\\ui\\t\\f.menu.ini");
    panel->flags = 8;
    panel->freeResource();
    EXPECT_TRUE(panel->children.empty() && panel->components.empty() && panel->componentRecords.empty() &&
                panel->bindings.empty() && panel->submenus.empty() && panel->submenuRecords.empty());
    // What remains is what a rebuild needs: the flags, the rectangle and the menu path, from which
    // init can load the same window again.
    EXPECT_EQ(panel->flags, 8u);
    EXPECT_EQ(panel->w, 200);
    EXPECT_EQ(panel->x, 5);
    EXPECT_EQ(panel->menuPath, "ini\\ui\\t\\f.menu.ini");
}

}  // namespace
