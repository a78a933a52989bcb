// Labels bound to player values: what the bindings show, the formats that
// are refused at load, and when nothing is updated.
#include "components/panels/MenuFixture.h"

#include "ui/components/labels/Label.h"

namespace {

using namespace MenuTest;

// Binds one component to player values through a menu file and checks the text that it shows.
// boundMenu writes the menu and loads it, at which point the binding's keys and format are stored
// or refused; the label's text changes only later, when onEventsDone or refreshBindings asks the
// world for the values. SetUp gives the label the text "start", so a test can tell a label that
// was never updated from one showing 0.
class MenuBindingTest : public MenuPanelTest {
protected:
    void SetUp() override
    {
        MenuPanelTest::SetUp();
        writeLabelIni("ini\\ui\\b\\label.ini", "start");
        writeImageIni("ini\\ui\\b\\img.ini", 0, 0, 10, 10);
    }

    // A menu with one label bound to `bind`, with "format" when given.
    std::shared_ptr<ConfigDrivenPanel> boundMenu(const std::string& bind, const std::string* format = nullptr,
                                                 const std::string& type = "Label")
    {
        // A null format leaves the key out, so the default "%d" applies; a pointer to an empty
        // string writes an empty format, which is refused.
        Keys keys{{"bind", bind}};
        if (format)
            keys.emplace_back("format", *format);
        writeMenu("ini\\ui\\b\\bound.menu.ini", {component(1, type, "value", "ini\\ui\\b\\label.ini", keys)});
        return panelOf("ini\\ui\\b\\bound.menu.ini");
    }

    static std::string labelText(const ConfigDrivenPanel& panel)
    {
        // The cast gives null both for a missing component and for one that is not a Label, and
        // the marker text then shows up in the failed comparison.
        const auto label = std::dynamic_pointer_cast<Label>(panel.getComponent("value"));
        return label ? label->text : "<no label>";
    }
};

TEST_F(MenuBindingTest, ABoundLabelShowsTheValueAndFollowsItEveryFrame)
{
    WorldDouble world;
    world.setValue("player.level", 7);
    const auto panel = boundMenu("player.level");
    ASSERT_EQ(panel->bindings.size(), 1u);
    EXPECT_EQ(panel->bindings[0].componentName, "value");
    EXPECT_EQ(panel->bindings[0].keys, std::vector<std::string>{"player.level"});
    EXPECT_EQ(panel->bindings[0].format, "%d");
    EXPECT_EQ(labelText(*panel), "start") << "values come with the frames";

    panel->onEventsDone();
    EXPECT_EQ(labelText(*panel), "7");
    world.setValue("player.level", -12);
    panel->onEventsDone();
    EXPECT_EQ(labelText(*panel), "-12");
    world.setValue("player.level", 2147483647);
    // Calling refreshBindings directly updates the label just as the end of a frame does.
    panel->refreshBindings();
    EXPECT_EQ(labelText(*panel), "2147483647");
}

TEST_F(MenuBindingTest, SeveralKeysFillTheirPlaceholdersInOrder)
{
    WorldDouble world;
    world.setValue("player.life", 30);
    world.setValue("player.info.lifeMax", 50);
    // "%%" prints one percent sign and takes no value, so this format has two placeholders for its
    // two keys.
    const std::string format = "%d/%d (100%%)";
    const auto panel = boundMenu("player.life,player.info.lifeMax", &format);
    panel->onEventsDone();
    EXPECT_EQ(labelText(*panel), "30/50 (100%)");

    // Blanks belong to the key, and an unknown key is 0.
    const std::string pair = "%d/%d";
    // Keys are split at commas and not trimmed, so the second key starts with a blank, matches
    // nothing and shows as 0.
    const auto blank = boundMenu("player.life, player.info.lifeMax", &pair);
    EXPECT_EQ(blank->bindings[0].keys[1], " player.info.lifeMax");
    blank->onEventsDone();
    EXPECT_EQ(labelText(*blank), "30/0");
    const std::string three = "%d%d%d";
    // Two trailing commas give three keys, the last two empty: 30, 0 and 0 print as "3000".
    const auto empty = boundMenu("player.life,,", &three);
    empty->onEventsDone();
    EXPECT_EQ(labelText(*empty), "3000") << "empty pieces are keys too";
}

TEST_F(MenuBindingTest, AFormatThatDoesNotTakeTheValuesIsRefusedAtLoad)
{
    WorldDouble world;
    world.setValue("player.life", 30);
    // The cases are too few placeholders for the keys, a lone "%" at the end, conversions other
    // than %d, and formats without a placeholder. Each drops the binding at load, so the label
    // keeps its own text.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"player.life,player.info.lifeMax", "%d"}, {"player.life", "%d%"}, {"player.life", "%s"},
        {"player.life", "%x"},                     {"player.life", "no value"}, {"player.life", ""}};
    for (const auto& [bind, format] : cases) {
        std::shared_ptr<ConfigDrivenPanel> panel;
        const std::string log = logOf([&] { panel = boundMenu(bind, &format); });
        EXPECT_NE(log.find("invalid integer data binding format for component: value\n"), std::string::npos)
            << format << "\n" << log;
        EXPECT_TRUE(panel->bindings.empty()) << format;
        panel->onEventsDone();
        EXPECT_EQ(labelText(*panel), "start") << format;
    }
}

TEST_F(MenuBindingTest, ABindingOnAnotherComponentIsKeptAndUpdatesNothing)
{
    WorldDouble world;
    world.setValue("player.level", 7);
    // The binding is stored by component name whatever the type is, so the update has to pass over
    // a component that is not a label.
    const auto panel = boundMenu("player.level", nullptr, "ImageContainer");
    EXPECT_EQ(panel->bindings.size(), 1u);
    panel->onEventsDone();
    EXPECT_NE(panel->getComponent("value"), nullptr);

    // A binding whose component is missing is kept as well.
    writeMenu("ini\\ui\\b\\lost.menu.ini",
              {component(1, "Label", "value", "ini\\ui\\b\\missing.ini", {{"bind", "player.level"}})});
    const auto lost = panelOf("ini\\ui\\b\\lost.menu.ini");
    EXPECT_EQ(lost->bindings.size(), 1u);
    lost->onEventsDone();
    EXPECT_TRUE(lost->children.empty());
}

TEST_F(MenuBindingTest, NothingUpdatesWithoutAWorldOrItsValues)
{
    const auto panel = boundMenu("player.level");
    panel->onEventsDone();
    EXPECT_EQ(labelText(*panel), "start") << "no world";

    // This world exists but offers no values, which differs from an unknown key: the text stays
    // "start" and does not become "0".
    WorldDouble themeOnly(false);
    panel->onEventsDone();
    EXPECT_EQ(labelText(*panel), "start") << "a world that offers no values";
}

TEST_F(MenuBindingTest, AnUnchangedValueDoesNotLayTheLabelOutAgain)
{
    WorldDouble world;
    world.setValue("player.level", 7);
    const auto panel = boundMenu("player.level");
    panel->onEventsDone();
    const auto label = std::dynamic_pointer_cast<Label>(panel->getComponent("value"));
    ASSERT_NE(label, nullptr);
    ASSERT_FALSE(label->lineTextures.empty());
    // This is a copy of the list, so it still holds the first textures if the label replaces its
    // own.
    const std::vector<Image> first = label->lineTextures;
    // One key over two frames adds two lookups, so the saving lies in skipping the layout and not
    // the question.
    const int lookups = world.lookups();
    panel->onEventsDone();
    panel->onEventsDone();
    EXPECT_EQ(world.lookups(), lookups + 2) << "the value is asked every frame";
    EXPECT_EQ(label->lineTextures, first) << "the same text keeps its textures";

    world.setValue("player.level", 8);
    panel->onEventsDone();
    EXPECT_NE(label->lineTextures, first);
}

}  // namespace
