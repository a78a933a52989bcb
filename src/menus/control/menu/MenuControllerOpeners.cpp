// The skill tree, attribute point and paper windows, opened when a window
// or a script asks. A missing window is made on first use.
#include "menus/control/MenuController.h"

#include "engine/Engine.h"
#include "magic/manager/MagicManager.h"
#include "menus/dialogs/paper/PaperMenu.h"
#include "menus/inventory/character/SkillTreeMenu.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "menus/inventory/points/AttributePointMenu.h"
#include "player/skilltree/SkillTreeDefinition.h"
#include "ui/components/containers/Panel.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

namespace {

// The world takes menu requests: no script runs and input is on.
const Global* requestableWorld(const LiveWorld* game)
{
    // Null stands for a refusal, so callers get the check and the global state in one step.
    if (!game || game->isScriptRunning())
        return nullptr;
    const Global* global = game->global();
    return global && global->canInput ? global : nullptr;
}

}  // namespace

// The openers call this after their refusal checks and just before open(). A refused request thus
// leaves a running transfer and held pointers alone, and an accepted one starts without input left
// over from the world.
void MenuController::prepareModalControls()
{
    releaseWorldInput();
    cancelTransferAndHideToolTip();
    capturedPointers_.clear();
    cancelPointers();
}

// The controller itself stands in when there is no root panel, so a new window still gets a
// parent.
Element& MenuController::requestedWindowHolder()
{
    if (uiRoot)
        return *uiRoot;
    return *this;
}

bool MenuController::openSkillTreeMenu()
{
    LiveWorld* game = LiveWorld::current();
    const Global* global = requestableWorld(game);
    // A non-null global also proves that game is not null, so the lines below use game without
    // another check.
    if (!global || isModalMenuActive() || !global->skillTreeEnabled)
        return false;
    // A tree without nodes has nothing to show, so the window is not even made.
    if (!game->magicManager() || game->magicManager()->skillTree().nodes.empty())
        return false;
    // Made once and then reused. When the factory is missing or returns null the member stays
    // null, and the next request tries again.
    if (!skillTreeMenu) {
        skillTreeMenu = factories_.skillTreeMenu ? factories_.skillTreeMenu() : nullptr;
        if (!skillTreeMenu)
            return false;
        requestedWindowHolder().addChild(skillTreeMenu);
    }
    prepareModalControls();
    const bool opened = skillTreeMenu->open();
    // The button that opened the window must not act again in it.
    if (engine)
        engine->resetActionStates();
    return opened;
}

bool MenuController::openAttributePointMenu(const std::shared_ptr<Element>& opener,
                                            const std::shared_ptr<Element>& returnFocus)
{
    LiveWorld* game = LiveWorld::current();
    const Global* global = requestableWorld(game);
    if (!global || isModalMenuActive() || !global->attributePointRules.enabled)
        return false;
    // Points go to the player only.
    if (equipMenu && equipMenu->selectedPartner())
        return false;
    if (!attributePointMenu) {
        attributePointMenu = factories_.attributePointMenu ? factories_.attributePointMenu() : nullptr;
        if (!attributePointMenu)
            return false;
        requestedWindowHolder().addChild(attributePointMenu);
    }
    prepareModalControls();
    // The result is kept until the action states are reset: that happens even when open() refuses,
    // since the controls were already prepared.
    const bool opened = attributePointMenu->open(opener, returnFocus);
    if (engine)
        engine->resetActionStates();
    return opened;
}

void MenuController::openPaper(std::int32_t kind, const std::vector<std::string>& pages)
{
    // Kinds 1 to 3 are accepted; 0, 4 and an empty page list are ignored without touching the
    // controls.
    if (kind < 1 || kind > 3 || pages.empty())
        return;
    // Unlike the two openers above, a paper does not ask whether a script runs or a modal window
    // is active, so a script can show one. A paper already on screen keeps its pages and the new
    // request is dropped; a hidden one is opened again.
    if (!paperMenu) {
        paperMenu = factories_.paperMenu ? factories_.paperMenu() : nullptr;
        if (!paperMenu)
            return;
        requestedWindowHolder().addChild(paperMenu);
    } else if (paperMenu->visible) {
        return;
    }
    prepareModalControls();
    paperMenu->open(kind, pages);
    if (engine)
        engine->resetActionStates();
}
