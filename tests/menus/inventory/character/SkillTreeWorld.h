#pragma once

// The skill tree window in a running game world: the menu fixture with the
// real SkillTreeMenu in place of its double, the tree switched on and the
// sample pack's tree ("剑法": slash above thrust; "内功": guard) loaded for
// the player, who is at level 1 with `kStartPoints` skill points. A test
// may load a tree of its own from JSON text (useTree). The magic window is
// the real one, whose "技能树" button opens the tree and which gets the
// focus back when the tree closes.
//
//   SkillTreeTest::SkillTreeWorld tree;
//   ASSERT_TRUE(tree.open());
//   EXPECT_EQ(tree.menu().nodeNames[0], "Sample slash");
//
// The windows go with the end of runFrames: read them in the frames.
#include "MenuWorld.h"
#include "ScriptRecorder.h"
#include "SdlInput.h"

#include "magic/manager/MagicManager.h"
#include "menus/inventory/character/SkillTreeMenu.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "player/skilltree/SkillTreeDefinition.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/core/BaseComponent.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SkillTreeTest {

using TestSupport::MenuWorld;

// The sample nodes, in node order.
inline constexpr std::size_t kSlash = 0;
inline constexpr std::size_t kThrust = 1;
inline constexpr std::size_t kGuard = 2;

class SkillTreeWorld {
public:
    static constexpr std::int32_t kStartPoints = 3;

    SkillTreeWorld() : SkillTreeWorld(MenuWorld::Options{}) {}
    explicit SkillTreeWorld(MenuWorld::Options options) : world(withSkillTree(std::move(options)))
    {
        BaseComponent::purgeImageCache();
        player().Level = 1;
        player().SkillPoint = kStartPoints;
        EXPECT_TRUE(magics().reloadSkillTree(0)) << "the sample pack's tree";
    }
    ~SkillTreeWorld()
    {
        world.controller().freeResource();
        BaseComponent::purgeImageCache();
    }
    SkillTreeWorld(const SkillTreeWorld&) = delete;
    SkillTreeWorld& operator=(const SkillTreeWorld&) = delete;

    SkillTreeMenu& menu() { return *world.controller().skillTreeMenu; }
    MagicMenu& magicWindow() { return *world.controller().magicMenu; }
    std::shared_ptr<SkillTreeMenu> window() { return world.controller().skillTreeMenu; }
    Player& player() { return *world.game().player(); }
    MagicManager& magics() { return *world.game().magicManager(); }
    Global& global() { return world.global(); }
    const SkillTreeDefinition& tree() { return magics().skillTreeState; }

    // Replaces the player's tree with one read from the JSON text.
    void useTree(const std::string& json)
    {
        std::string message;
        ASSERT_TRUE(loadSkillTree(magics().skillTreeState, json, message)) << message;
        magics().refreshSkillTreeState();
    }

    // Opens the window as the magic window's button does.
    bool open() { return world.controller().openSkillTreeMenu(); }

    // A new logical screen size; the loop hears of it in its next frame.
    void resizeScreen(int width, int height) { world.resizeScreen(width, height); }

    // The nodes whose buttons show.
    std::vector<std::size_t> shownNodes()
    {
        std::vector<std::size_t> nodes;
        for (std::size_t node = 0; node < menu().nodeButtons.size(); ++node)
            if (menu().nodeButtons[node]->visible)
                nodes.push_back(node);
        return nodes;
    }

    // Two frames that press and release the left button over the element's
    // centre, read when each frame comes (the element may move or appear
    // in between); `before` runs first in the press frame.
    static std::vector<MenuWorld::Frame> clickFrames(std::function<const Element&()> target,
                                                     std::function<void()> before = {},
                                                     std::function<void()> check = {})
    {
        return {{[target, before] {
                     if (before)
                         before();
                     const Element& element = target();
                     TestSupport::restMouseAt(centreX(element), centreY(element));
                     TestSupport::pushMouseButton(true, centreX(element), centreY(element));
                 },
                 {}},
                {[target] { TestSupport::pushMouseButton(false, centreX(target()), centreY(target())); },
                 std::move(check)}};
    }

    // Runs `during` from inside a script the world runs, as a script
    // starting under the window.
    void duringScript(const std::function<void()>& during)
    {
        TestSupport::ScriptRecorder scripts(world.game());
        scripts.script("event.lua");
        bool ran = false;
        scripts.onRun = [&](const std::shared_ptr<NPC>&, const std::string&) {
            ran = true;
            during();
        };
        const auto item = std::make_shared<Goods>();
        item->script = "event.lua";
        world.game().runGoodsScript(item);
        EXPECT_TRUE(ran) << "the script ran";
    }

    static Rect rectOf(const Element& element) { return {element.x, element.y, element.w, element.h}; }
    static int centreX(const Element& element) { return element.x + element.w / 2; }
    static int centreY(const Element& element) { return element.y + element.h / 2; }

    MenuWorld world;

private:
    static MenuWorld::Options withSkillTree(MenuWorld::Options options)
    {
        auto previous = std::move(options.adjust);
        options.adjust = [previous](MenuController::WindowFactories& factories) {
            factories.skillTreeMenu = &SkillTreeMenu::createDefault;
            factories.magicMenu = &MagicMenu::createDefault;
            if (previous)
                previous(factories);
        };
        auto configure = std::move(options.configure);
        options.configure = [configure](Global& global) {
            global.skillTreeEnabled = true;
            if (configure)
                configure(global);
        };
        return options;
    }
};

// A tree of JSON groups, each "[id, name, nodes]" with nodes written as
// JSON objects.
inline std::string treeJson(const std::vector<std::pair<std::string, std::vector<std::string>>>& groups)
{
    std::string text = "{\"Groups\":[";
    for (std::size_t group = 0; group < groups.size(); ++group) {
        if (group > 0)
            text += ",";
        text += "{\"GroupId\":" + std::to_string(group + 1) + ",\"GroupName\":\"" + groups[group].first +
                "\",\"Nodes\":[";
        for (std::size_t node = 0; node < groups[group].second.size(); ++node)
            text += (node > 0 ? "," : "") + groups[group].second[node];
        text += "]}";
    }
    return text + "]}";
}

// A node object: its id, magic file and position, then further members.
inline std::string treeNode(const std::string& id, const std::string& file, double nodeX, double nodeY,
                            const std::string& more = {})
{
    return "{\"Id\":\"" + id + "\",\"SkillFile\":\"" + file + "\",\"Position\":{\"X\":" + std::to_string(nodeX) +
           ",\"Y\":" + std::to_string(nodeY) + "}" + (more.empty() ? "" : "," + more) + "}";
}

}  // namespace SkillTreeTest
