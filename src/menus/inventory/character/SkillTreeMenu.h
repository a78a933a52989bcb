#pragma once

#include "engine/core/Rect.h"
#include "ui/components/text/CachedText.h"
#include "ui/components/text/TextWrap.h"
#include "ui/element/Element.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FlatTextButton;
struct SkillTreeDefinition;
struct SkillTreeNode;

// The skill tree window: one branch (group) of the player's skill tree at a
// time as a scrollable field of node buttons joined by elbow connectors, a
// header with the branch name and the skill points, and a detail pane for
// the selected node (levels, requirements with the values reached,
// prerequisite skills, the skill's description). From the pane the player
// learns a node's magic or raises it a level for one skill point, with a
// second confirmation before the point is spent.
//
// The window holds no rule: the tree, the unlock state, the learn check and
// the learning belong to the player's magic manager; the window shows what
// they report. Drawn by code over a dark veil covering the whole screen.
// It is not modal: while shown it takes every pointer press and every raw
// event that reaches it, and the menu controller hands it every UI action
// first. The menu controller makes it, opens it from the magic window's
// button and closes it with the other windows. Main thread only.
//
// SkillTreeMenu.cpp        construction, opening, the per-frame check, closing
// SkillTreeMenuLayout.cpp  the panel, the node field and the buttons for a screen size
// SkillTreeMenuDetail.cpp  the detail text, its pages, the node captions and looks
// SkillTreeMenuDraw.cpp    the veil, panel, header, connectors, detail lines and hints
// SkillTreeMenuInput.cpp   actions, keys, the wheel, the buttons and the commands behind them
class SkillTreeMenu : public Element {
public:
    static constexpr std::uint8_t kSkillTreePriority = 3;
    static constexpr std::int32_t kButtonSize = 44;
    static constexpr std::int32_t kButtonFontSize = 16;
    static constexpr std::int32_t kNodeHeight = 56;
    static constexpr std::int32_t kDetailLineHeight = 22;
    static constexpr std::int32_t kDetailFontSize = 18;
    // Runs drawn per detail line; a line with more draws only these.
    static constexpr std::size_t kRunsPerLine = 32;

    static std::shared_ptr<SkillTreeMenu> createDefault();

    SkillTreeMenu();
    ~SkillTreeMenu() override;

    // Shows the window on the current player's tree: the node buttons made
    // afresh, the first branch with nodes and its first node selected. False,
    // changing nothing, while shown, without a world or a player, with the
    // tree switched off, or for a tree without nodes or groups.
    virtual bool open();
    // Hides the window and drops a pending confirmation; `restoreFocus`
    // gives the controller focus back to the magic window. Nothing while hidden.
    virtual void close(bool restoreFocus);

    // Places the panel, the node area, the detail pane and the buttons for a
    // logical screen of that size (each raised to at least 1).
    void layout(std::int32_t width, std::int32_t height);
    // Places the node buttons of the shown branch, clamps the scroll (first
    // bringing the selected node fully into view when asked) and shows the
    // buttons lying wholly inside the node area.
    void layoutNodes(bool keepSelectionVisible);
    // The detail text (wrapped again only when it changed), the page state,
    // the learn button's caption and every node button's caption and look.
    void rebuildDetail();
    // Selects the node: first page, no confirmation, no message.
    void selectNode(std::size_t index);
    // The learn button and Confirm: the first confirmation shows the cost,
    // the second spends the point through the magic manager; a refusal
    // shows as the message line. Closes, spending nothing, when the world is
    // no longer the one the window opened for.
    void confirmLearn();
    // Selects the best node of the shown branch in the direction (one of dx,
    // dy is ±1), nodes scrolled out of view included.
    void moveSelection(std::int32_t dx, std::int32_t dy);
    // The next branch with nodes in the step's direction; none past the ends.
    void switchGroup(std::int32_t step);
    // Scrolls the node area by whole steps; drops a pending confirmation.
    void scrollTree(std::int32_t steps);
    void changeDetailPage(std::int32_t delta);

    // Draws the left part of the text, at most maxWidth wide, at (x, y);
    // never wrapped or shrunk, only cut on the right.
    void drawClippedText(CachedText& cache, const std::string& text, std::int32_t textX, std::int32_t textY,
                         std::int32_t maxWidth, std::int32_t fontSize, std::uint32_t colour);

    // Every pointer press lands here while shown.
    bool hitTest(int px, int py) override;
    bool onEvent(AEvent& event) override;
    bool onHandleUIAction(UIAction action) override;
    void onChildClick(std::shared_ptr<Element> sender) override;
    void draw() override;
    void drawOverlay() override;
    // Closes when the world changed under the window, else rebuilds the detail.
    void update() override;
    void relayout(int width, int height) override;

    // The number of pages of the detail text: at least 1.
    std::int32_t detailPageCount() const;
    // Detail lines a pane of that height shows: 1 below 96 pixels, else
    // (height − 52) / 22.
    static std::int32_t detailLinesPerPage(std::int32_t paneHeight);

    Rect panelRect;
    Rect treeRect;    // the node area
    Rect detailRect;  // the detail pane
    std::size_t selectedNode = 0;
    std::size_t groupIndex = 0;
    std::int32_t playerIndexAtOpen = -1;
    std::int32_t scrollY = 0;
    std::int32_t maxScrollY = 0;
    std::int32_t detailPage = 0;
    std::int32_t linesPerPage = 1;
    bool confirmPending = false;
    std::string message;     // the message line above the detail ("" none)
    std::string detailText;  // the text detailLines were wrapped from
    // One entry per tree node, in node order, made by open.
    std::vector<std::string> nodeIds;
    std::vector<std::string> nodeNames;
    std::vector<std::string> nodeIntros;
    std::vector<std::shared_ptr<FlatTextButton>> nodeButtons;
    std::shared_ptr<FlatTextButton> learnButton;
    std::shared_ptr<FlatTextButton> backButton;
    std::shared_ptr<FlatTextButton> scrollUpButton;
    std::shared_ptr<FlatTextButton> scrollDownButton;
    std::shared_ptr<FlatTextButton> previousGroupButton;
    std::shared_ptr<FlatTextButton> nextGroupButton;
    std::shared_ptr<FlatTextButton> previousPageButton;
    std::shared_ptr<FlatTextButton> nextPageButton;
    RichTextLayout detailLines;
    std::vector<CachedText> runCaches;  // kRunsPerLine per page line
    CachedText titleCache;
    CachedText skillPointsCache;
    CachedText nodeNameCache;
    CachedText statusCache;
    std::vector<CachedText> hintCaches;

private:
    // The player's tree as last refreshed, or null without a world, a
    // player or a magic manager.
    static const SkillTreeDefinition* liveTree();
    // The tree when the window's node lists still describe it and the
    // selection and branch lie inside it; null otherwise.
    const SkillTreeDefinition* shownTree() const;
    // The world still is the one the window opened for: no script runs,
    // input is on and the same character is played.
    bool playStateHolds() const;
    bool nodeInShownGroup(const SkillTreeDefinition& tree, std::size_t index) const;
    // The first node of the group in node order; the node count when none.
    static std::size_t firstNodeOfGroup(const SkillTreeDefinition& tree, std::size_t group);
    // `inner`: the panel's width inside its margins.
    void placeButtons(std::int32_t inner, bool groupButtonsShown);
    void makeNodeButtons(const SkillTreeDefinition& tree);
    std::string detailTextOf(const SkillTreeDefinition& tree, std::size_t index) const;
    void styleNodeButtons(const SkillTreeDefinition& tree);
    void drawConnectors(const SkillTreeDefinition& tree);
    void drawDetailLines();
};
