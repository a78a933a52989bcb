/*
 * Builds the skill tree window, opens and closes it, and decides on each update whether it may
 * stay open. open copies the ids, names and descriptions of the tree's nodes into lists that run
 * parallel to tree.nodes, with one button per node, so a single index serves the tree and all four
 * lists. update compares the copied ids with the tree again and either rebuilds the detail pane or
 * closes the window. The other methods reach the tree through liveTree or shownTree, and shownTree
 * withholds it when the lists or the selection no longer fit.
 */
#include "menus/inventory/character/SkillTreeMenu.h"

#include "engine/Engine.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "player/core/Player.h"
#include "player/skilltree/SkillTreeDefinition.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>

namespace {

// Without a logical screen (no engine) the window lays out for 800 x 600.
constexpr std::int32_t kTreeFallbackWidth = 800;
constexpr std::int32_t kTreeFallbackHeight = 600;

// The button becomes a child of the owner, and the caller keeps the returned pointer as well,
// because onChildClick recognises a button by comparing pointers.
std::shared_ptr<FlatTextButton> makeTreeButton(Element& owner, const std::string& buttonName, const char* caption)
{
    auto button = std::make_shared<FlatTextButton>();
    button->name = buttonName;
    button->setText(caption);
    button->setFontSize(SkillTreeMenu::kButtonFontSize);
    owner.addChild(button);
    return button;
}

// The name and description a node shows: its magic's, or the file name
// when the magic has no name or does not load.
void describeTreeNode(const SkillTreeNode& node, std::string& shownName, std::string& description)
{
    // Only the texts are read: the magics a skill links to are not loaded.
    Magic magic;
    magic.loadFromFile(node.skillFile, false);
    // A magic that loads without a name shows its file name but still keeps its description; one
    // that does not load has an empty description.
    const bool named = magic.loaded && !magic.Name.empty();
    shownName = named ? magic.Name.str() : node.skillFile;
    description = magic.loaded ? magic.Intro.str() : std::string();
}

}  // namespace

std::shared_ptr<SkillTreeMenu> SkillTreeMenu::createDefault()
{
    return std::make_shared<SkillTreeMenu>();
}

SkillTreeMenu::SkillTreeMenu()
{
    name = "SkillTreeMenu";
    visible = 0;
    eventBarrier = 1;
    // The buttons report their clicks to onChildClick.
    clickReport = true;
    setPriority(kSkillTreePriority);
    // The caption stays empty here because rebuildDetail sets it from the state of the selected
    // node.
    learnButton = makeTreeButton(*this, "learn", "");
    backButton = makeTreeButton(*this, "back", "返回");
    scrollUpButton = makeTreeButton(*this, "scrollUp", "↑");
    scrollDownButton = makeTreeButton(*this, "scrollDown", "↓");
    previousGroupButton = makeTreeButton(*this, "previousGroup", "\u2039");
    nextGroupButton = makeTreeButton(*this, "nextGroup", "\u203A");
    previousPageButton = makeTreeButton(*this, "previousPage", "\u2039");
    nextPageButton = makeTreeButton(*this, "nextPage", "\u203A");
}

SkillTreeMenu::~SkillTreeMenu() = default;

const SkillTreeDefinition* SkillTreeMenu::liveTree()
{
    const LiveWorld* game = LiveWorld::current();
    if (!game || !game->player() || !game->magicManager())
        return nullptr;
    // This points into the magic manager's own state, not at a copy, and does not go through
    // skillTree() as open and update do.
    return &game->magicManager()->skillTreeState;
}

const SkillTreeDefinition* SkillTreeMenu::shownTree() const
{
    const SkillTreeDefinition* tree = liveTree();
    // Callers index nodeButtons, nodeIds and the tree with the same number, so all sizes must
    // agree before the tree is handed out. A branch or selection outside the tree gives null too,
    // which spares the callers their own range checks.
    if (!tree || nodeIds.size() != tree->nodes.size() || nodeButtons.size() != tree->nodes.size() ||
        selectedNode >= tree->nodes.size() || groupIndex >= tree->groups.size())
        return nullptr;
    return tree;
}

bool SkillTreeMenu::playStateHolds() const
{
    const LiveWorld* game = LiveWorld::current();
    const Global* global = game ? game->global() : nullptr;
    // A non-null global implies a non-null game, so the later dereferences are covered by the
    // first test. Callers rely on this as well: once this returns true they use the current world
    // without another null check.
    return global && !game->isScriptRunning() && global->canInput &&
           game->currentPlayerIndex() == playerIndexAtOpen;
}

bool SkillTreeMenu::nodeInShownGroup(const SkillTreeDefinition& tree, std::size_t index) const
{
    return groupIndex < tree.groups.size() && index < tree.nodes.size() &&
           tree.nodes[index].groupId == tree.groups[groupIndex].groupId;
}

// The result is a valid index only when it is below tree.nodes.size(); a group without nodes and a
// group number out of range both give the size itself. Callers must compare before indexing.
std::size_t SkillTreeMenu::firstNodeOfGroup(const SkillTreeDefinition& tree, std::size_t group)
{
    if (group >= tree.groups.size())
        return tree.nodes.size();
    const std::int32_t id = tree.groups[group].groupId;
    const auto found = std::find_if(tree.nodes.begin(), tree.nodes.end(),
                                    [id](const SkillTreeNode& node) { return node.groupId == id; });
    return static_cast<std::size_t>(found - tree.nodes.begin());
}

void SkillTreeMenu::makeNodeButtons(const SkillTreeDefinition& tree)
{
    // The old buttons have to leave the window's children before the list forgets them, otherwise
    // they would stay in the window with no entry here to place or style them.
    for (const auto& button : nodeButtons)
        removeChild(button);
    nodeButtons.clear();
    nodeIds.clear();
    nodeNames.clear();
    nodeIntros.clear();
    for (const SkillTreeNode& node : tree.nodes) {
        std::string shownName;
        std::string description;
        describeTreeNode(node, shownName, description);
        nodeIds.push_back(node.id);
        nodeNames.push_back(std::move(shownName));
        nodeIntros.push_back(std::move(description));
        // The list's size before the push is the new node's index, so the buttons are named node0,
        // node1 and so on in node order.
        nodeButtons.push_back(makeTreeButton(*this, "node" + std::to_string(nodeButtons.size()), ""));
    }
}

bool SkillTreeMenu::open()
{
    const LiveWorld* game = LiveWorld::current();
    if (visible || !game || !game->player() || !game->global() || !game->global()->skillTreeEnabled ||
        !game->magicManager())
        return false;
    const SkillTreeDefinition& tree = game->magicManager()->skillTree();
    if (tree.nodes.empty() || tree.groups.empty())
        return false;

    makeNodeButtons(tree);
    playerIndexAtOpen = game->currentPlayerIndex();
    groupIndex = 0;
    selectedNode = 0;
    // Branches without nodes are passed over: with nodes only in the second of three groups,
    // groupIndex becomes 1. A single group needs no search, since index 0 is the only choice.
    if (tree.groups.size() >= 2) {
        for (std::size_t group = 0; group < tree.groups.size(); ++group) {
            if (firstNodeOfGroup(tree, group) < tree.nodes.size()) {
                groupIndex = group;
                break;
            }
        }
    }
    // When no node belongs to a listed group, selectedNode stays 0, which is still a valid index
    // because an empty tree was refused above.
    if (const std::size_t first = firstNodeOfGroup(tree, groupIndex); first < tree.nodes.size())
        selectedNode = first;
    confirmPending = false;
    scrollY = 0;
    detailPage = 0;
    message.clear();
    // The text built by rebuildDetail is never empty, so clearing the stored one makes its next
    // call wrap the lines anew.
    detailText.clear();

    std::int32_t width = kTreeFallbackWidth;
    std::int32_t height = kTreeFallbackHeight;
    if (engine)
        engine->getLogicalSize(width, height);
    visible = 1;
    layout(width, height);
    return true;
}

void SkillTreeMenu::selectNode(std::size_t index)
{
    selectedNode = index;
    detailPage = 0;
    // A confirmation belongs to the node it was asked for. Dropping it here keeps a second press
    // from spending a point on a node whose cost was not confirmed.
    confirmPending = false;
    message.clear();
    layoutNodes(true);
    rebuildDetail();
}

void SkillTreeMenu::relayout(int width, int height)
{
    if (visible)
        layout(width, height);
}

void SkillTreeMenu::update()
{
    if (!visible)
        return;
    const LiveWorld* game = LiveWorld::current();
    // playStateHolds comes first because its success guarantees the world and the global object
    // that the next tests dereference.
    bool holds = playStateHolds() && game->global()->skillTreeEnabled && game->player() && game->magicManager();
    if (holds) {
        // The unlock state follows the game while the window is shown.
        const SkillTreeDefinition& tree = game->magicManager()->skillTree();
        // The sizes are compared first because std::equal reads as many tree nodes as there are
        // ids. The ids must also match in order, so a reordered tree closes the window just as a
        // replaced one does.
        holds = tree.nodes.size() == nodeIds.size() &&
                std::equal(nodeIds.begin(), nodeIds.end(), tree.nodes.begin(),
                           [](const std::string& id, const SkillTreeNode& node) { return id == node.id; });
    }
    if (holds)
        rebuildDetail();
    else
        close(false);
}

void SkillTreeMenu::close(bool restoreFocus)
{
    if (!visible)
        return;
    cancelPointers();
    visible = 0;
    confirmPending = false;
    message.clear();
    runCaches.clear();
    // The button that closed the window must not act again in the one below.
    if (engine)
        engine->resetActionStates();
    // Closing because the world changed ends here, without touching the focus of the magic window.
    if (!restoreFocus)
        return;
    const LiveWorld* game = LiveWorld::current();
    MenuController* menus = game ? game->menuController().get() : nullptr;
    const std::shared_ptr<MagicMenu> magicWindow = menus ? menus->magicMenu : nullptr;
    if (!magicWindow || !magicWindow->visible)
        return;
    // The magic window restores its own focus first, so that focusedElement() is asked only
    // afterwards and its answer goes to the menu controller.
    magicWindow->restoreControllerFocus();
    menus->focusMenuElement(magicWindow, magicWindow->focusedElement());
}
