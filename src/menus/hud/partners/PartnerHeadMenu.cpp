/*
 * Builds the HUD's column of partner portraits with their level labels. init resets everything,
 * reads the layout as templates, hides the loaded components and builds a first column; update
 * then rebuilds it while the window is visible and the feature is on. A rebuild walks the partner
 * list, adds head and label pairs as needed, places them from top to bottom, hides the surplus and
 * last brings the focus entries into step. heads, levelLabels and shownPartners share one index,
 * which the focus entries and clicks also rely on.
 */
#include "menus/hud/partners/PartnerHeadMenu.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageFiles.h"
#include "engine/sprites/IMPImageTextures.h"
#include "menus/control/MenuController.h"
#include "menus/hud/bars/ColumnMenu.h"
#include "npc/core/NPC.h"
#include "platform/routing/ResourceExistence.h"
#include "player/partners/PartnerManager.h"
#include "ui/components/items/Item.h"
#include "ui/components/labels/Label.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

// Positions are summed in 64 bits and narrowed here, so extreme layout values saturate instead of
// overflowing.
std::int32_t clampToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A whole base-10 number from 0 to the limit, or nothing.
bool parseSpacing(const std::string& text, std::int32_t& spacing)
{
    // from_chars stops quietly at the first foreign character, so the whole text must be consumed:
    // "12px" yields 12 but is refused. On failure the caller's spacing keeps its value.
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || value < 0 ||
        value > PartnerHeadMenu::kMaxSpacing)
        return false;
    spacing = value;
    return true;
}

// A non-null result also proves that the world exists, which refreshHeads relies on when it uses
// game after testing only global.
const Global* headsGlobal(const LiveWorld* game)
{
    return game ? game->global() : nullptr;
}

}  // namespace

std::shared_ptr<PartnerHeadMenu> PartnerHeadMenu::createDefault()
{
    return std::make_shared<PartnerHeadMenu>();
}

PartnerHeadMenu::PartnerHeadMenu()
{
    name = kElementName;
    visible = 1;
    focusScope.setFollowsInputMode(true);
    PartnerHeadMenu::init();
}

PartnerHeadMenu::~PartnerHeadMenu()
{
    PartnerHeadMenu::freeResource();
}

void PartnerHeadMenu::init()
{
    // Starting from an empty window makes init repeatable; otherwise a second load would add its
    // components beside the old ones.
    PartnerHeadMenu::freeResource();
    hitTestable = 0;
    x = 0;
    y = 0;
    w = kWindowWidth;
    h = kWindowHeight;
    align = alNone;
    alignX = 0;
    alignY = 0;
    headTemplateRect = kDefaultHeadRect;
    levelTemplateRect = kDefaultLevelRect;
    headSpacing = kDefaultSpacing;
    levelFontSize = kDefaultLevelFontSize;
    levelColor = 0xFFFFFFFFu;
    stretchPortraits = false;

    const LiveWorld* game = LiveWorld::current();
    const Global* global = headsGlobal(game);
    // The shared loader's redirect reads the theme's copy.
    if (File::exists(kMenuPath) || (global && global->varneoThemeActive && File::exists(kThemeMenuPath))) {
        loadMenu(kMenuPath);
        // Set again so that it holds whatever the load did to it.
        hitTestable = 0;
        readTemplates();
    }
    // The layout's components are only templates.
    for (const std::shared_ptr<Element>& child : children) {
        // This must run before refreshHeads, because the column's own heads and labels become
        // children too and would be hidden and disabled with the templates.
        child->visible = 0;
        child->inputEnabled = 0;
    }
    refreshHeads();
}

void PartnerHeadMenu::readTemplates()
{
    if (const auto head = std::dynamic_pointer_cast<Item>(getComponent("head"))) {
        headTemplateRect = {head->x, head->y, head->w, head->h};
        // Stretching needs a template with a real size; without one the portraits keep their
        // natural size.
        stretchPortraits = head->stretch && head->w >= 1 && head->h > 0;
    }
    if (const auto level = std::dynamic_pointer_cast<Label>(getComponent("level"))) {
        levelTemplateRect = {level->x, level->y, level->w, level->h};
        levelFontSize = level->fontSize;
        levelColor = level->color;
    }
    for (const ComponentRecord& record : componentRecords)
        if (record.name == "head") {
            // The result can be ignored, since a missing or bad value leaves the default spacing
            // in place. Only the first "head" record counts.
            parseSpacing(record.spacingY, headSpacing);
            break;
        }
}

void PartnerHeadMenu::freeResource()
{
    focusScope.clear();
    controllerFocused = false;
    // These vectors share their elements with the child list, so removeAllChildren below has to
    // drop them as well.
    heads.clear();
    levelLabels.clear();
    shownPartners.clear();
    // This list must go together with the scope's entries. If it stayed,
    // synchronizeControllerFocus could find the same partners again, return early and leave the
    // scope empty.
    registeredPartners.clear();
    portraitCache.clear();
    ConfigDrivenPanel::freeResource();
    removeAllChildren();
}

void PartnerHeadMenu::ensureHeadSlots(std::size_t count)
{
    // Heads and labels grow in pairs, which keeps both vectors parallel. Slots are not removed
    // here; surplus ones are hidden and reused.
    while (heads.size() < count) {
        auto head = std::make_shared<Item>();
        head->x = headTemplateRect.x;
        head->y = headTemplateRect.y;
        head->w = headTemplateRect.w;
        head->h = headTemplateRect.h;
        head->hitTestable = 1;
        head->draggable = 0;
        head->dropTarget = 0;
        head->centerImage = false;
        head->centerImageSet = true;
        head->stretch = false;
        head->frameIndex = -1;
        head->visible = 0;
        addChild(head);
        heads.push_back(head);

        auto label = std::make_shared<Label>();
        label->x = levelTemplateRect.x;
        label->y = levelTemplateRect.y;
        label->w = levelTemplateRect.w;
        label->h = levelTemplateRect.h;
        label->fontSize = levelFontSize;
        label->color = levelColor;
        label->hitTestable = 0;
        label->visible = 0;
        addChild(label);
        levelLabels.push_back(label);
    }
}

IMPImagePtr PartnerHeadMenu::portraitFor(const std::string& partnerName)
{
    const auto cached = portraitCache.find(partnerName);
    if (cached != portraitCache.end())
        return cached->second;
    // The file layer refuses a name that would lead out of the pack.
    IMPImagePtr portrait = IMP::createIMPImage(std::string(kPortraitFolder) + partnerName + ".asf", false);
    // Null is stored as well, so a partner without a portrait does not cost a file read in every
    // frame.
    portraitCache.emplace(partnerName, portrait);
    return portrait;
}

void PartnerHeadMenu::hideHead(std::size_t k)
{
    heads[k]->visible = 0;
    levelLabels[k]->visible = 0;
    levelLabels[k]->setText("");
}

void PartnerHeadMenu::placeHead(std::size_t k, const std::shared_ptr<NPC>& partner, const IMPImagePtr& portrait,
                                std::int64_t top)
{
    int naturalWidth = kFallbackPortraitSize;
    int naturalHeight = kFallbackPortraitSize;
    const Image frame = IMP::getFrame(portrait, 0);
    if (!frame || !engine->getImageSize(frame, naturalWidth, naturalHeight)) {
        // Both are set again because a failed size query may have written to them.
        naturalWidth = kFallbackPortraitSize;
        naturalHeight = kFallbackPortraitSize;
    }
    Item& head = *heads[k];
    head.visible = 1;
    head.inputEnabled = partner->isEquippablePartner() ? 1 : 0;
    head.image = portrait;
    head.stretch = stretchPortraits;
    head.x = headTemplateRect.x;
    head.y = clampToInt32(top);
    head.w = stretchPortraits ? headTemplateRect.w : naturalWidth;
    head.h = stretchPortraits ? headTemplateRect.h : naturalHeight;

    // The text is decided before it is set, so an unchanged level lays
    // nothing out again.
    Label& label = *levelLabels[k];
    // The label hangs on the head as placed, not on the template's size. With the default
    // rectangles, an unstretched 40 by 48 portrait at 5, 5 puts it at x 5 + 40 + 3 = 48 and y 5 +
    // 48 - 12 = 41.
    label.x = clampToInt32(std::int64_t{head.x} + head.w + levelTemplateRect.x);
    label.y = clampToInt32(std::int64_t{head.y} + head.h + levelTemplateRect.y);
    label.w = levelTemplateRect.w;
    label.h = levelTemplateRect.h;
    const bool showsLevel = partner->CanLevelUp > 0;
    label.visible = showsLevel ? 1 : 0;
    label.setText(showsLevel ? "LV" + std::to_string(partner->Level) : std::string());

    // The width only grows within one rebuild; refreshHeads resets it first. A label from 48 with
    // width 64 ends at 112 and leaves the default 160, while a portrait 100 wide gives 5 + 100 + 3
    // + 64 = 172.
    w = clampToInt32(std::max<std::int64_t>(w, std::int64_t{label.x} + label.w));
}

void PartnerHeadMenu::refreshHeads()
{
    // With the feature off this list stays empty, so the code at the end hides every head and
    // drops the focus entries.
    shownPartners.clear();
    LiveWorld* game = LiveWorld::current();
    const Global* global = headsGlobal(game);
    if (global && global->partnerHeadMenu) {
        w = kWindowWidth;
        std::int64_t top = headTemplateRect.y;
        const std::shared_ptr<MenuController> menus = game->menuController();
        // Under the theme the column starts below the column menu: a menu at y 10 with height 200
        // and a template y of 5 give 215.
        if (global->varneoThemeActive && menus && menus->columnMenu)
            top = std::int64_t{menus->columnMenu->y} + menus->columnMenu->h + headTemplateRect.y;
        PartnerManager* partnerManager = game->partnerManager();
        const std::vector<std::shared_ptr<NPC>> partners =
            partnerManager ? partnerManager->partners() : std::vector<std::shared_ptr<NPC>>{};
        for (const std::shared_ptr<NPC>& partner : partners) {
            if (!partner || partner->Name.empty())
                continue;
            const IMPImagePtr portrait = portraitFor(partner->Name);
            if (!portrait)
                continue;
            // The slot number counts shown partners, not positions in the party. If the second of
            // three has no portrait, the third gets slot 1 and no gap appears.
            const std::size_t k = shownPartners.size();
            ensureHeadSlots(k + 1);
            placeHead(k, partner, portrait, top);
            shownPartners.push_back(partner);
            // Uses the height that placeHead has just set: a 48-pixel head at 5 with spacing 2
            // puts the next one at 55.
            top += std::int64_t{headSpacing} + heads[k]->h;
        }
        h = clampToInt32(top + headSpacing);
    }
    for (std::size_t k = shownPartners.size(); k < heads.size(); ++k)
        hideHead(k);
    // Comes last because the entries are built from the finished shownPartners and heads.
    synchronizeControllerFocus();
}

void PartnerHeadMenu::update()
{
    const Global* global = headsGlobal(LiveWorld::current());
    if (visible && global && global->partnerHeadMenu)
        refreshHeads();
    ConfigDrivenPanel::update();
}

bool PartnerHeadMenu::onEvent(AEvent&)
{
    return false;
}

void PartnerHeadMenu::draw() {}

void PartnerHeadMenu::relayout(int width, int height)
{
    // Remembered so that focus is taken up again after the move only if the window had it. The
    // flag turns false when no entry can hold the focus.
    const bool hadFocus = controllerFocused;
    focusScope.deactivate();
    Panel::relayout(width, height);
    if (hadFocus)
        controllerFocused = focusScope.ensureFocus();
}
