/*
 * Holds a compile-time table of surfaces and answers two lookups on it. findUISurface turns an id
 * into a row by plain indexing, which is correct only because a static assertion ties each row's
 * id to its index. uiSurfaceInputClass goes through that lookup and converts one attribute of the
 * row to the enum, with a logged fallback when there is no row. The table is constexpr, so the
 * lookups need no setup call and change no state of their own.
 */
#include "menus/control/surfaces/UISurfaceRegistry.h"

#include "platform/log/Log.h"

#include <cinttypes>

namespace {

// The second number in each attribute list decides wheel routing and must stay within 0 to 3, the
// values UISurfaceInputClass names, because it is cast without a check. Row 26, for example, has 2
// there and so counts as Panel, while row 28 has 3 and is DisplayOnly.
constexpr std::array<UISurfaceDescriptor, kUISurfaceCount> kSurfaces{{
    {0, "startup.resource-select", {0, 0, 0, 0, 0, 0, 2, 0}, "ResourceSelectScene: the pack list before a game"},
    {1, "startup.title", {0, 0, 0, 0, 0, 0, 2, 0}, "Title: the title scene"},
    {2, "title.team", {1, 1, 0, 0, 3, 2, 0, 1}, "Team: the team scene after the title"},
    {3, "video.playback", {2, 1, 0, 0, 3, 2, 0, 1}, "Video: startup and script videos (PlayMovie)"},
    {4, "controller-help", {2, 1, 0, 0, 3, 2, 0, 1}, "the controller help overlay"},
    {5, "system", {3, 1, 0, 0, 0, 0, 0, 0}, "System: the in-game system menu"},
    {6, "option", {2, 1, 0, 0, 0, 0, 0, 0}, "the settings pages"},
    {7, "save-load.title", {1, 1, 0, 0, 0, 0, 0, 0}, "the load list of the title"},
    {8, "save-load.system", {3, 1, 0, 0, 0, 0, 0, 0}, "the save and load list of the system menu"},
    {9, "global.yes-no", {2, 1, 0, 0, 0, 0, 0, 0}, "the yes/no box"},
    {10, "dialog", {3, 1, 0, 0, 3, 2, 0, 1}, "Dialog: talk texts (Talk, Say)"},
    {11, "choice", {3, 1, 0, 0, 0, 0, 0, 0}, "ChooseMenu: script choices (Choose, Select)"},
    {12, "paper", {3, 1, 0, 0, 3, 2, 0, 1}, "PaperMenu: letters and books"},
    {13, "skill-tree", {3, 1, 0, 0, 3, 2, 0, 1}, "SkillTreeMenu"},
    {14, "attribute-points", {3, 1, 0, 0, 3, 2, 0, 1}, "AttributePointMenu"},
    {15, "buy-sell", {3, 1, 0, 0, 0, 0, 0, 0}, "BuySellMenu: shops (BuyGoods, SellGoods)"},
    {16, "gamble.normal", {3, 1, 0, 0, 0, 0, 0, 0}, "GambleMenu, whatever game it shows"},
    {17, "gamble.dice", {3, 1, 0, 0, 3, 2, 0, 1}, "GambleMenu: the dice duel"},
    {18, "gamble.fish", {3, 1, 0, 0, 3, 2, 0, 1}, "GambleMenu: fishing"},
    {19, "partner-equipment", {3, 1, 0, 0, 0, 0, 0, 0}, "PartnerEquipMenu"},
    {20, "rpg.state", {3, 2, 1, 0, 1, 0, 1, 0}, "StateMenu"},
    {21, "rpg.equipment", {3, 2, 1, 0, 1, 0, 1, 0}, "EquipMenu"},
    {22, "rpg.practice", {3, 2, 1, 0, 1, 0, 1, 0}, "PracticeMenu"},
    {23, "rpg.goods", {3, 2, 1, 0, 1, 0, 1, 0}, "GoodsMenu"},
    {24, "rpg.magic", {3, 2, 1, 0, 1, 0, 1, 0}, "MagicMenu"},
    {25, "rpg.memo", {3, 2, 1, 0, 1, 0, 1, 0}, "MemoMenu"},
    {26, "hud.bottom", {3, 2, 1, 1, 1, 0, 1, 0}, "BottomMenu: the quick slots and toolbar"},
    {27, "hud.top", {3, 2, 1, 1, 1, 0, 1, 0}, "TopMenu: the toolbar of the top-buttons layout"},
    {28, "hud.column", {3, 3, 2, 1, 3, 2, 2, 2}, "ColumnMenu: the status columns"},
    {29, "partner-head", {3, 2, 1, 1, 1, 0, 1, 0}, "PartnerHeadMenu: the partner portraits"},
    {30, "map-thumbnail", {3, 2, 1, 0, 1, 0, 1, 0}, "MapThumbnailMenu"},
    {31, "system-notice", {5, 3, 2, 1, 3, 2, 2, 2}, "SystemNotice: system notices"},
    {32, "message", {5, 3, 2, 1, 3, 2, 2, 2}, "MsgBox and script messages"},
    {33, "timer", {5, 3, 2, 1, 3, 2, 2, 2}, "TimerMenu: the countdown"},
    {34, "tooltip", {5, 3, 2, 1, 3, 2, 2, 2}, "ToolTip: goods and magic tooltips"},
    {35, "npc-info", {5, 3, 2, 1, 3, 2, 2, 2}, "NpcInfoPanel"},
    {36, "mobile.joystick", {4, 2, 1, 1, 2, 2, 2, 3}, "JoystickPanel: the touch joystick"},
    {37, "mobile.skills", {4, 2, 1, 1, 2, 2, 2, 3}, "SkillsPanel: the touch skill buttons"},
    {38, "loading-text-overlay", {5, 1, 0, 0, 3, 2, 2, 2}, "the loading text over the world"},
}};

// Every row stands at its own index.
constexpr bool rowsIndexed()
{
    for (std::size_t n = 0; n < kSurfaces.size(); ++n)
        if (kSurfaces[n].id != static_cast<UISurfaceId>(n))
            return false;
    return true;
}
// Stops the build when a row is inserted, removed or reordered without renumbering. It also
// catches a table shorter than kUISurfaceCount: the array fills the missing tail with default rows
// whose id is 0, which cannot match their index.
static_assert(rowsIndexed());

}  // namespace

const UISurfaceDescriptor* findUISurface(UISurfaceId id)
{
    // The range test runs on the signed 64-bit id, before the cast below could turn a negative id
    // into a huge index.
    if (id < 0 || id >= kUISurfaceCount)
        return nullptr;
    // Points into the static table, so the result stays valid for the whole run and the caller
    // does not own it.
    return &kSurfaces[static_cast<std::size_t>(id)];
}

UISurfaceInputClass uiSurfaceInputClass(UISurfaceId id)
{
    const UISurfaceDescriptor* surface = findUISurface(id);
    if (!surface) {
        // PRId64 matches UISurfaceId being std::int64_t; changing that alias means changing this
        // format too.
        logMessage("UISurfaceRegistry: no surface %" PRId64 "; taken as display-only\n", id);
        return UISurfaceInputClass::DisplayOnly;
    }
    // Attribute 2 of the table, counted from 1.
    return static_cast<UISurfaceInputClass>(surface->attributes[1]);
}
