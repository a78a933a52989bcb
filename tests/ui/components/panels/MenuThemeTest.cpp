// Where menu files are read from: the theme redirect, nested menus, and
// menus that name themselves, each other or nest without end.
#include "components/panels/MenuFixture.h"

namespace {

using namespace MenuTest;

// Checks which file a menu path leads to and how sub-menus are built from there. The tests write
// menu files into the temporary pack, switch the theme through a WorldDouble and build panels with
// panelOf() or loadMenu(). Most files name their panel in the [menu] section, so the panel's name
// tells which candidate was read. The world double has to be alive while a panel is built, or the
// theme does not count. The later tests write menus that lead back to themselves, nest deeply or
// multiply, and check the resulting panels and the log for where building stopped.
class MenuThemeTest : public MenuPanelTest {
protected:
    // A menu whose panel is named `menuName`, with one picture component.
    void writeNamedMenu(const std::string& path, const std::string& menuName, std::vector<Section> more = {})
    {
        std::vector<Section> sections{{"menu", {{"name", menuName}}}};
        sections.insert(sections.end(), more.begin(), more.end());
        writeMenu(path, sections);
    }
};

TEST_F(MenuThemeTest, TheRedirectTable)
{
    writePackFile("ini/ui/varneo/title/title.menu.ini", "[menu]\n");
    writePackFile("ini/ui/varneo/varneo/x.ini", "[menu]\n");
    struct Case {
        const char* path;
        bool theme;
        const char* read;
    };
    // With the theme on, slashes come back as backslashes even where nothing is redirected; with
    // it off the path is returned untouched. A prefix in another case or behind a leading
    // separator is not redirected, and neither is a path without a themed file, such as
    // other.menu.ini.
    const Case cases[] = {
        {"ini/ui/title/title.menu.ini", true, "ini\\ui\\varneo\\title\\title.menu.ini"},
        {"ini\\ui\\title\\title.menu.ini", true, "ini\\ui\\varneo\\title\\title.menu.ini"},
        {"ini/ui/title/other.menu.ini", true, "ini\\ui\\title\\other.menu.ini"},
        {"ini\\UI\\title\\title.menu.ini", true, "ini\\UI\\title\\title.menu.ini"},
        {"INI\\ui\\title\\title.menu.ini", true, "INI\\ui\\title\\title.menu.ini"},
        {"ini\\ui\\varneo\\x.ini", true, "ini\\ui\\varneo\\x.ini"},
        {"/ini/ui/title/title.menu.ini", true, "\\ini\\ui\\title\\title.menu.ini"},
        {"ini/ui/title/title.menu.ini", false, "ini/ui/title/title.menu.ini"},
        {"ini/ui/../ui/title/title.menu.ini", true, "ini\\ui\\..\\ui\\title\\title.menu.ini"},
        {"", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(redirectMenuPath(c.path, c.theme), c.read) << c.path << " theme " << c.theme;
}

TEST_F(MenuThemeTest, WithTheThemeOnTheThemedMenuIsReadWhenItExists)
{
    writeNamedMenu("ini\\ui\\title\\title.menu.ini", "plain");
    writeNamedMenu("ini\\ui\\varneo\\title\\title.menu.ini", "themed");
    // Has no themed counterpart, so the plain file must be read even with the theme on.
    writeNamedMenu("ini\\ui\\title\\only.menu.ini", "only");
    WorldDouble world;
    world.setTheme(true);
    EXPECT_EQ(panelOf("ini/ui/title/title.menu.ini")->name, "themed");
    EXPECT_EQ(panelOf("ini/ui/title/only.menu.ini")->name, "only");
    // The file is found although its folder was written as "ui", so the case matters to the
    // redirect but not to reading the file.
    const auto upper = panelOf("ini\\UI\\title\\title.menu.ini");
    EXPECT_EQ(upper->name, "plain") << "the prefix is compared with its case";
    EXPECT_EQ(upper->menuPath, "ini\\UI\\title\\title.menu.ini");
    EXPECT_EQ(panelOf("ini/ui/title/title.menu.ini")->menuPath, "ini/ui/title/title.menu.ini")
        << "the path is kept as given";

    // The installed access reads the double's shared state at call time, so the switch takes
    // effect without a new install.
    world.setTheme(false);
    EXPECT_EQ(panelOf("ini/ui/title/title.menu.ini")->name, "plain");
}

TEST_F(MenuThemeTest, WithoutAWorldThePathIsReadAsGiven)
{
    writeNamedMenu("ini\\ui\\title\\title.menu.ini", "plain");
    writeNamedMenu("ini\\ui\\varneo\\title\\title.menu.ini", "themed");
    EXPECT_EQ(panelOf("ini/ui/title/title.menu.ini")->name, "plain");
    {
        // The inner scope ends the double, whose destructor removes the access. The themed file is
        // still there afterwards, so the plain name below comes from the missing world alone.
        WorldDouble world;
        world.setTheme(true);
        EXPECT_EQ(panelOf("ini/ui/title/title.menu.ini")->name, "themed");
    }
    EXPECT_EQ(panelOf("ini/ui/title/title.menu.ini")->name, "plain") << "the world ended";
}

TEST_F(MenuThemeTest, TheWindowFileIsNeverRedirectedButSubMenusAre)
{
    writeComponentIni("ini\\ui\\w\\window.ini", {{"Width", "100"}, {"Height", "50"}});
    // A different width from the plain file's: a redirected window would be 300 wide instead of
    // 100.
    writeComponentIni("ini\\ui\\varneo\\w\\window.ini", {{"Width", "300"}, {"Height", "50"}});
    writeNamedMenu("ini\\ui\\w\\sub.menu.ini", "plainSub");
    writeNamedMenu("ini\\ui\\varneo\\w\\sub.menu.ini", "themedSub");
    writeMenu("ini\\ui\\w\\main.menu.ini",
              {{"menu", {{"window", "ini\\ui\\w\\window.ini"}}}, submenu(1, "ini/ui/w/sub.menu.ini", "sub")});
    WorldDouble world;
    world.setTheme(true);
    const auto panel = panelOf("ini\\ui\\w\\main.menu.ini");
    EXPECT_EQ(panel->w, 100);
    ASSERT_EQ(panel->submenus.size(), 1u);
    // The name comes from the menu file that was read and replaces the "sub" of the record, while
    // menuPath keeps the path as the parent wrote it.
    EXPECT_EQ(panel->submenus[0]->name, "themedSub");
    EXPECT_EQ(panel->submenus[0]->menuPath, "ini/ui/w/sub.menu.ini");
}

TEST_F(MenuThemeTest, SubMenusAreBuiltRecursivelyAsChildren)
{
    writeImageIni("ini\\ui\\s\\img.ini", 1, 2, 3, 4);
    writeNamedMenu("ini\\ui\\s\\leaf.menu.ini", "leaf", {component(1, "ImageContainer", "leafImage", "ini\\ui\\s\\img.ini")});
    writeNamedMenu("ini\\ui\\s\\mid.menu.ini", "mid", {submenu(1, "ini\\ui\\s\\leaf.menu.ini")});
    // Sub-menu numbers run 1, 2, 4. Reading ends at the missing 3, so two records result and the
    // entry after the gap is dropped.
    writeNamedMenu("ini\\ui\\s\\top.menu.ini", "top",
                   {component(1, "ImageContainer", "topImage", "ini\\ui\\s\\img.ini"),
                    submenu(1, "ini\\ui\\s\\mid.menu.ini", "middle"), submenu(2, "ini\\ui\\s\\missing.menu.ini", "gone"),
                    submenu(4, "ini\\ui\\s\\leaf.menu.ini", "after a gap")});
    ConfigDrivenPanel panel;
    const std::string log = logOf([&] { panel.loadMenu("ini\\ui\\s\\top.menu.ini"); });
    EXPECT_NE(log.find("no menu definition file: ini\\ui\\s\\missing.menu.ini\n"), std::string::npos) << log;

    ASSERT_EQ(panel.submenuRecords.size(), 2u);
    EXPECT_EQ(panel.submenuRecords[0].name, "middle");
    EXPECT_EQ(panel.submenuRecords[0].file, "ini\\ui\\s\\mid.menu.ini");
    EXPECT_EQ(panel.submenuRecords[1].name, "gone");
    ASSERT_EQ(panel.submenus.size(), 2u) << "a missing file still gives its (empty) panel";
    // The image and two sub-panels, the empty one for the missing file included.
    EXPECT_EQ(panel.children.size(), 3u);
    const auto& mid = panel.submenus[0];
    EXPECT_EQ(mid->parent, &panel);
    EXPECT_EQ(mid->name, "mid");
    ASSERT_EQ(mid->submenus.size(), 1u);
    EXPECT_EQ(mid->submenus[0]->name, "leaf");
    EXPECT_NE(mid->submenus[0]->getComponent("leafImage"), nullptr);
    EXPECT_EQ(panel.getComponent("leafImage"), nullptr) << "each menu keeps its own names";
    EXPECT_TRUE(panel.submenus[1]->children.empty());
}

TEST_F(MenuThemeTest, AMenuNamingItselfOrACycleEndsWithALogLine)
{
    // Names its own file in other case and with other slashes, so the check for a repeated file
    // has to ignore both. The log line shows the path as written here.
    writeNamedMenu("ini\\ui\\c\\self.menu.ini", "self", {submenu(1, "INI/UI/C/SELF.menu.ini")});
    ConfigDrivenPanel self;
    const std::string selfLog = logOf([&] { self.loadMenu("ini\\ui\\c\\self.menu.ini"); });
    EXPECT_NE(selfLog.find("sub-menu skipped: INI/UI/C/SELF.menu.ini\n"), std::string::npos) << selfLog;
    // The record is kept; just the panel is left out.
    EXPECT_EQ(self.submenuRecords.size(), 1u);
    EXPECT_TRUE(self.submenus.empty());
    EXPECT_TRUE(self.children.empty());

    writeNamedMenu("ini\\ui\\c\\a.menu.ini", "a", {submenu(1, "ini\\ui\\c\\b.menu.ini")});
    // Leads back to the first menu with a leading backslash, which must still count as the same
    // file.
    writeNamedMenu("ini\\ui\\c\\b.menu.ini", "b", {submenu(1, "\\ini\\ui\\c\\a.menu.ini")});
    ConfigDrivenPanel a;
    const std::string cycleLog = logOf([&] { a.loadMenu("ini\\ui\\c\\a.menu.ini"); });
    EXPECT_NE(cycleLog.find("sub-menu skipped: \\ini\\ui\\c\\a.menu.ini\n"), std::string::npos) << cycleLog;
    // a builds b, and b's reference to a is dropped, so the chain ends one level down.
    ASSERT_EQ(a.submenus.size(), 1u);
    EXPECT_EQ(a.submenus[0]->name, "b");
    EXPECT_TRUE(a.submenus[0]->submenus.empty());

    // One file twice side by side is no cycle.
    writeNamedMenu("ini\\ui\\c\\twice.menu.ini", "twice",
                   {submenu(1, "ini\\ui\\c\\leaf.menu.ini"), submenu(2, "ini\\ui\\c\\leaf.menu.ini")});
    writeNamedMenu("ini\\ui\\c\\leaf.menu.ini", "leaf");
    // The first leaf is finished before the second is begun, so neither is nested in the other.
    EXPECT_EQ(panelOf("ini\\ui\\c\\twice.menu.ini")->submenus.size(), 2u);
}

TEST_F(MenuThemeTest, TheThemedFileIsTheOneOnTheChain)
{
    // The plain file names the themed one: with the theme on, both paths
    // read the themed file, which is then already being built.
    writeNamedMenu("ini\\ui\\t\\m.menu.ini", "plain", {submenu(1, "ini\\ui\\varneo\\t\\m.menu.ini")});
    // The plain path is redirected to this file, and so is the path of its sub-menu. The file
    // would therefore contain itself, and the panel ends up without sub-menus.
    writeNamedMenu("ini\\ui\\varneo\\t\\m.menu.ini", "themed", {submenu(1, "ini\\ui\\t\\m.menu.ini")});
    WorldDouble world;
    world.setTheme(true);
    const auto panel = panelOf("ini\\ui\\t\\m.menu.ini");
    EXPECT_EQ(panel->name, "themed");
    EXPECT_TRUE(panel->submenus.empty());
}

TEST_F(MenuThemeTest, MenusNestedDeeperThanTheLimitAreSkipped)
{
    // A chain of distinct files, each naming the next.
    const int files = int(ConfigDrivenPanel::kMaxMenuNesting) + 3;
    // With the limit at 16 this writes m0 to m18. m17 exists, so it is the limit that ends the
    // chain and not a missing file.
    for (int i = 0; i < files; ++i)
        writeNamedMenu("ini\\ui\\d\\m" + std::to_string(i) + ".ini", "m" + std::to_string(i),
                       {submenu(1, "ini\\ui\\d\\m" + std::to_string(i + 1) + ".ini")});
    ConfigDrivenPanel top;
    const std::string log = logOf([&] { top.loadMenu("ini\\ui\\d\\m0.ini"); });
    int depth = 0;
    const ConfigDrivenPanel* deepest = &top;
    // Each file names one sub-menu, so following the first entry reaches the deepest panel.
    while (!deepest->submenus.empty()) {
        deepest = deepest->submenus[0].get();
        ++depth;
    }
    EXPECT_EQ(depth, int(ConfigDrivenPanel::kMaxMenuNesting));
    // The top panel does not count as a level: m0 is the top and m1 to m16 are the sixteen nested
    // ones.
    EXPECT_EQ(deepest->name, "m16");
    EXPECT_NE(log.find("menus nested too deeply, sub-menu skipped: ini\\ui\\d\\m17.ini\n"), std::string::npos) << log;
}

TEST_F(MenuThemeTest, SubMenusMultiplyingThroughSharedFilesStopAtTheBudget)
{
    // Each level names the next one four times: without a budget, 4^6 panels.
    for (int i = 0; i < 6; ++i) {
        // The levels use different files and go six deep, so neither the cycle check nor the
        // nesting limit of 16 steps in. The last name, m6.ini, is not written, but a missing file
        // still yields a panel and so uses up budget.
        const std::string next = "ini\\ui\\f\\m" + std::to_string(i + 1) + ".ini";
        writeNamedMenu("ini\\ui\\f\\m" + std::to_string(i) + ".ini", "m",
                       {submenu(1, next), submenu(2, next), submenu(3, next), submenu(4, next)});
    }
    ConfigDrivenPanel top;
    const std::string log = logOf([&] { top.loadMenu("ini\\ui\\f\\m0.ini"); });
    EXPECT_NE(log.find("too many sub-menus"), std::string::npos);
    std::size_t panels = 0;
    std::vector<const ConfigDrivenPanel*> open{&top};
    // Walks the whole tree with a list of panels still to visit, counting each sub-panel as it is
    // found. The top panel is not counted, in line with the budget.
    while (!open.empty()) {
        const ConfigDrivenPanel* panel = open.back();
        open.pop_back();
        for (const auto& sub : panel->submenus) {
            ++panels;
            open.push_back(sub.get());
        }
    }
    EXPECT_EQ(panels, ConfigDrivenPanel::kMaxSubmenusPerBuild);

    // The budget is per build: the next build starts afresh.
    writeNamedMenu("ini\\ui\\f\\small.ini", "small", {submenu(1, "ini\\ui\\f\\m5.ini")});
    // Had the used-up budget carried over, this one sub-menu would have been skipped and the size
    // would be 0.
    EXPECT_EQ(panelOf("ini\\ui\\f\\small.ini")->submenus.size(), 1u);
}

}  // namespace
