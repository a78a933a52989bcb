// The partner equipment window's life cycle and what it shows: the two
// layouts (the theme's menu file, or the controls built in code), the
// drawing of the code-built window, the partner, its parts and its texts.
#include "menus/inventory/equip/PartnerEquipMenu.h"

#include "engine/Engine.h"
#include "menus/control/MenuController.h"
#include "npc/core/NPC.h"
#include "platform/routing/ResourceExistence.h"
#include "platform/text/StringUtils.h"
#include "player/goods/Goods.h"
#include "player/partners/PartnerManager.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/items/Item.h"
#include "ui/components/labels/Label.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <array>
#include <utility>

namespace {

// The captions under the parts, in part order.
constexpr std::array<const char*, PartnerEquipMenu::kPartCount> kPartCaptions{"头", "颈", "身", "背",
                                                                             "手", "腕", "脚"};
constexpr const char* kCloseCaption = "关闭";

// The code-built layout, relative to the window.
constexpr Rect kTitleRect{18, 14, 220, 24};
constexpr Rect kAttributeRect{18, 48, 264, 92};
constexpr Rect kCloseRect{200, 304, 70, 30};
constexpr std::int32_t kSlotLeft = 30;
constexpr std::int32_t kSlotTop = 162;
constexpr std::int32_t kSlotStepX = 54;
// The row step must stay larger than the caption's end: 45 plus 18 is 63 below the slot's top,
// which leaves 3 pixels before the next row at 66.
constexpr std::int32_t kSlotStepY = 66;
constexpr std::int32_t kSlotColumns = 4;
constexpr std::int32_t kCaptionGap = 45;
constexpr std::int32_t kCaptionHeight = 18;
constexpr std::int32_t kTitleFont = 20;
constexpr std::int32_t kAttributeFont = 16;
constexpr std::int32_t kSlotFont = 14;
constexpr std::int32_t kCloseFont = 16;
// The theme panel's nine-slice corners: source and drawn size.
constexpr std::int32_t kThemeNineSlice = 128;
constexpr std::int32_t kThemeNineSliceWidth = 20;

// Colours, 0xAARRGGBB.
constexpr std::uint32_t kTitleColour = 0xFFFFD37Fu;
constexpr std::uint32_t kTextColour = 0xFFFFFFFFu;
constexpr std::uint32_t kCaptionColour = 0xFFD8D0B8u;
constexpr std::uint32_t kThemeTextColour = 0xFF234F43u;

// The fills of the code-built window.
struct PartnerEquipFill {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t alpha;
};
// An alpha of 230 out of 255 is about 90 percent, so the window is not fully opaque, while the
// edge lines use 255.
constexpr PartnerEquipFill kWindowFill{26, 22, 18, 230};
constexpr PartnerEquipFill kTopLineFill{215, 166, 78, 255};
constexpr PartnerEquipFill kBottomLineFill{76, 52, 36, 255};
constexpr PartnerEquipFill kSlotFill{52, 43, 34, 235};
constexpr PartnerEquipFill kSlotLineFill{128, 104, 66, 255};
constexpr PartnerEquipFill kCloseFill{72, 55, 36, 230};

// Takes 64-bit values so that callers can add offsets to 32-bit positions without overflow;
// clamping happens only at the engine call. A width made negative by an inset, such as 3 - 4,
// draws nothing.
void fillPartnerEquipRect(Engine& engine, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                          const PartnerEquipFill& fill)
{
    if (width <= 0 || height <= 0)
        return;
    engine.fillRect(ComponentIni::clampToInt32(x), ComponentIni::clampToInt32(y), ComponentIni::clampToInt32(width),
                    ComponentIni::clampToInt32(height), fill.red, fill.green, fill.blue, fill.alpha);
}

// The seven attribute lines of a menu file's labels "partner" + key.
struct PartnerStatLine {
    const char* component;
    std::string text;
};

}  // namespace

std::shared_ptr<PartnerEquipMenu> PartnerEquipMenu::createDefault()
{
    return std::make_shared<PartnerEquipMenu>();
}

// Runs init before any shared_ptr owns the object, so nothing reached from init during
// construction may need a shared pointer to this window. The window starts hidden and is shown by
// setPartner.
PartnerEquipMenu::PartnerEquipMenu()
{
    name = "PartnerEquipMenu";
    setPriority(0);
    visible = 0;
    PartnerEquipMenu::init();
}

PartnerEquipMenu::~PartnerEquipMenu()
{
    // The world may be going down with the window: nothing here reaches
    // the menu controller any more.
    tearingDown_ = true;
    PartnerEquipMenu::freeResource();
}

// Returns an owning pointer, so the controller stays alive while the caller uses it. Null during
// teardown or without a live world; callers must test it.
std::shared_ptr<MenuController> PartnerEquipMenu::menus() const
{
    if (tearingDown_)
        return nullptr;
    LiveWorld* game = LiveWorld::current();
    return game ? game->menuController() : nullptr;
}

bool PartnerEquipMenu::themeActive() const
{
    const LiveWorld* game = LiveWorld::current();
    return game && game->global() && game->global()->varneoThemeActive;
}

// Can be called again to rebuild the window, for it frees everything first. Layout and controller
// focus come after the build because they work on the children, and refresh comes last because it
// needs both the slot items and the restored partner.
void PartnerEquipMenu::init()
{
    // A rebuild never loses the partner shown; the menu file's window
    // section frees the window once more.
    std::shared_ptr<NPC> kept = shownPartner_;
    PartnerEquipMenu::freeResource();
    // The menu file is tried first. If the theme is on but its file is absent, the window is built
    // in code and still takes the theme's colours and panel image.
    if (!buildFromThemeMenu())
        buildInCode(themeActive());
    // Must follow both the free and the build, since releaseParts clears shownPartner_; restored
    // any earlier, the partner could be lost again.
    shownPartner_ = std::move(kept);
    applyChildLayout(-1);
    configureControllerFocus();
    refresh();
}

// A false result comes before anything is loaded or changed, so buildInCode starts from the
// freshly freed window. The slot captions are not set here and stay null in this layout.
bool PartnerEquipMenu::buildFromThemeMenu()
{
    if (!LiveWorld::current() || !themeActive() || !File::exists(kThemeMenuPath))
        return false;
    loadMenu(kThemeMenuPath);
    // A control that is absent from the file or of another type gives null here and in the lookups
    // below. That is allowed, and is why the rest of the class tests these pointers before use.
    titleLabel = std::dynamic_pointer_cast<Label>(getComponent("titleLabel"));
    attributeLabel = std::dynamic_pointer_cast<Label>(getComponent("attributeLabel"));
    closeButton = std::dynamic_pointer_cast<TextButton>(getComponent("closeButton"));
    for (std::int32_t part = 0; part < kPartCount; ++part) {
        // Component names count from one while parts count from zero: part 0 is "item1" and part 6
        // is "item7".
        auto item = std::dynamic_pointer_cast<Item>(getComponent("item" + std::to_string(part + 1)));
        if (item)
            configureSlotItem(*item);
        slotItems[static_cast<std::size_t>(part)] = std::move(item);
    }
    return true;
}

// The theme changes the colours, the panel image, the slot drawing and the class of the close
// button. Positions and sizes are the same with and without it.
void PartnerEquipMenu::buildInCode(bool theme)
{
    x = 0;
    y = 0;
    w = kWindowWidth;
    h = kWindowHeight;
    designWidth = kWindowWidth;
    designHeight = kWindowHeight;
    keepAspect = false;
    stretch = false;
    align = alRightCenter;
    alignX = kWindowAlignX;
    baseX = 0;
    baseY = 0;
    hasBase = true;
    // Called once the size, alignment and base fields above are set, because it works from them.
    applyAlignment();
    if (theme) {
        image = BaseComponent::loadImage(kThemePanelImage);
        stretch = true;
        nineSlice = kThemeNineSlice;
        nineSliceWidth = kThemeNineSliceWidth;
    }
    const std::uint32_t textColour = theme ? kThemeTextColour : kTextColour;
    titleLabel = addLabel(kTitleRect, kTitleFont, theme ? kThemeTextColour : kTitleColour, "");
    attributeLabel = addLabel(kAttributeRect, kAttributeFont, textColour, "");
    attributeLabel->autoNextLine = true;
    for (std::int32_t part = 0; part < kPartCount; ++part) {
        const auto index = static_cast<std::size_t>(part);
        std::shared_ptr<Item> item = addSlotItem(part, theme);
        // The caption is placed from the item's own position, so the item must be made first. For
        // part 0 at 30, 162 the caption starts at 30, 207.
        slotCaptions[index] = addLabel(Rect{item->x, item->y + kCaptionGap, kSlotSize, kCaptionHeight}, kSlotFont,
                                       theme ? kThemeTextColour : kCaptionColour, kPartCaptions[index]);
        // The move empties the local pointer, so it has to come after the caption has read the
        // item's position.
        slotItems[index] = std::move(item);
    }
    closeButton = addCloseButton(theme);
}

std::shared_ptr<Label> PartnerEquipMenu::addLabel(const Rect& rect, std::int32_t fontSize, std::uint32_t colour,
                                                  const std::string& text)
{
    auto label = std::make_shared<Label>();
    label->x = rect.x;
    label->y = rect.y;
    label->w = rect.w;
    label->h = rect.h;
    label->fontSize = fontSize;
    label->color = colour;
    // Takes the label out of hit testing, so text lying near or over a control does not catch the
    // pointer.
    label->hitTestable = 0;
    label->setText(text);
    addChild(label);
    return label;
}

std::shared_ptr<Item> PartnerEquipMenu::addSlotItem(std::int32_t part, bool theme)
{
    auto item = std::make_shared<Item>();
    // The same names as in the menu file, so a lookup by name works in either layout.
    item->name = "item" + std::to_string(part + 1);
    // Parts fill rows of four. Part 5 has column 5 % 4 = 1 and row 5 / 4 = 1, which puts it at x
    // 30 + 54 = 84 and y 162 + 66 = 228.
    item->x = kSlotLeft + kSlotStepX * (part % kSlotColumns);
    item->y = kSlotTop + kSlotStepY * (part / kSlotColumns);
    item->w = kSlotSize;
    item->h = kSlotSize;
    item->fontSize = kSlotFont;
    // With the theme the item draws its own slot; without it, draw() paints the slot's background.
    item->drawSlot = theme;
    configureSlotItem(*item);
    addChild(item);
    return item;
}

// Returned as the base type, so the rest of the class treats both kinds of button alike. The
// caption stays white even under the theme, unlike the labels.
std::shared_ptr<TextButton> PartnerEquipMenu::addCloseButton(bool theme)
{
    std::shared_ptr<TextButton> button =
        theme ? std::make_shared<FlatTextButton>() : std::make_shared<TextButton>();
    button->name = "closeButton";
    button->x = kCloseRect.x;
    button->y = kCloseRect.y;
    button->w = kCloseRect.w;
    button->h = kCloseRect.h;
    button->setFontSize(kCloseFont);
    button->setColor(kTextColour);
    button->setText(kCloseCaption);
    addChild(button);
    return button;
}

// Both layouts pass their slots through here, so a slot behaves the same whether it came from the
// menu file or from code.
void PartnerEquipMenu::configureSlotItem(Item& item)
{
    // A part takes drops of bag cells and is never dragged itself; the
    // controller and the transfer know it by its part.
    item.dragSourceKind = kPlayerGoodsKind;
    item.dragSourceIndex = -1;
    item.pressGestures = true;
    item.draggable = 0;
    item.dropTarget = 1;
    item.centerImageByDefault();
}

// Lets go from the outside in: the router and the two controllers are released while the slots
// still exist, then the tooltip, the parts, and last the base classes' resources. It also runs
// from init during construction, so each step must cope with a window that was never built.
void PartnerEquipMenu::freeResource()
{
    paneRouter.clear();
    bagController.unbind();
    equipmentController.unbind();
    hideToolTip();
    releaseParts();
    Panel::freeResource();
    ConfigDrivenPanel::freeResource();
}

// Drops the partner along with the controls, so a caller that wants to go on showing the same
// partner has to keep its own copy, as init does.
void PartnerEquipMenu::releaseParts()
{
    shownPartner_.reset();
    titleLabel.reset();
    attributeLabel.reset();
    closeButton.reset();
    slotItems.fill(nullptr);
    slotCaptions.fill(nullptr);
    slotGoods.fill(nullptr);
}

void PartnerEquipMenu::draw()
{
    if (!visible || !engine)
        return;
    // When the theme's panel image is drawn, it replaces all the fills below. If drawing it fails,
    // the plain fills still give the window a background.
    if (themeActive() && drawImage(Rect{x, y, w, h}, true))
        return;
    const std::int64_t left = x;
    const std::int64_t top = y;
    fillPartnerEquipRect(*engine, left, top, w, h, kWindowFill);
    // Both lines are inset by 2 pixels. For a window 300 wide at x 100, the line starts at 102 and
    // is 296 wide, so it stops 2 short of the right edge at 400. The bottom line starts 4 above
    // the lower edge and is 2 high, leaving the same margin.
    fillPartnerEquipRect(*engine, left + 2, top + 2, std::int64_t{w} - 4, 2, kTopLineFill);
    fillPartnerEquipRect(*engine, left + 2, top + h - 4, std::int64_t{w} - 4, 2, kBottomLineFill);
    for (const std::shared_ptr<Item>& item : slotItems) {
        if (!item)
            continue;
        // No window offset is added, so by the time of drawing the child's x and y must be in the
        // same coordinates as the window's own.
        fillPartnerEquipRect(*engine, item->x, item->y, item->w, item->h, kSlotFill);
        fillPartnerEquipRect(*engine, std::int64_t{item->x} + 1, std::int64_t{item->y} + 1, std::int64_t{item->w} - 2,
                             1, kSlotLineFill);
    }
    if (closeButton)
        fillPartnerEquipRect(*engine, closeButton->x, closeButton->y, closeButton->w, closeButton->h, kCloseFill);
}

void PartnerEquipMenu::update()
{
    ConfigDrivenPanel::update();
    // An NPC can stop being a partner while its window is open. The shared pointer keeps the
    // object valid for this test, and the window then closes itself.
    if (visible && shownPartner_ && LiveWorld::current() && !PartnerManager::isPartner(*shownPartner_))
        closeWindow(true);
}

// Null or an NPC that cannot be equipped hides the window, but the pointer is stored all the same
// and the slots are refreshed from it.
void PartnerEquipMenu::setPartner(const std::shared_ptr<NPC>& shownPartner)
{
    // A transfer begun for one partner must not be finished on another, so it is cancelled before
    // the pointer changes. Setting the same partner again leaves a running transfer alone.
    if (shownPartner != shownPartner_)
        resetTransferState();
    shownPartner_ = shownPartner;
    const bool shown = shownPartner && shownPartner->isPartnerSystemPartner() && shownPartner->canEquipAsPartner();
    visible = shown ? 1 : 0;
    refresh();
    // Comes after visible is set and the slots are filled, so the router chooses its pane from the
    // window's final state.
    if (shown)
        paneRouter.activateFirstAvailable();
}

std::shared_ptr<NPC> PartnerEquipMenu::partner()
{
    return shownPartner_;
}

void PartnerEquipMenu::refresh()
{
    for (std::int32_t part = 0; part < kPartCount; ++part)
        refreshSlot(part);
    refreshStats();
}

// Clears the slot first and fills it afterwards, so a missing partner or a bare part leaves no old
// icon, count or goods behind. An index out of range is ignored.
void PartnerEquipMenu::refreshSlot(std::int32_t part)
{
    if (part < 0 || part >= kPartCount)
        return;
    const auto index = static_cast<std::size_t>(part);
    const std::shared_ptr<Item>& item = slotItems[index];
    if (item) {
        item->image.reset();
        item->setText("");
    }
    slotGoods[index].reset();
    if (!shownPartner_)
        return;
    // The string is what loadFromIni reads the goods from, and an empty one means nothing is worn.
    // A new Goods object is made at each refresh, so a pointer kept from before refers to the
    // former object.
    const std::string worn = shownPartner_->equipmentInSlot(part);
    if (worn.empty())
        return;
    // Kept even when the file does not load: the part is worn all the same,
    // and its tooltip still has a source.
    auto goods = std::make_shared<Goods>();
    goods->loadFromIni(worn);
    slotGoods[index] = goods;
    if (item) {
        item->image = goods->loadIcon();
        item->setText("1");
    }
}

// Serves two layouts: separate labels when the window has a "partnerlevel" component, otherwise
// one text in attributeLabel. The title is set before that choice and falls back to the default
// without a partner.
void PartnerEquipMenu::refreshStats()
{
    NPC* shown = shownPartner_.get();
    if (titleLabel)
        titleLabel->setText(shown ? shown->Name : kDefaultTitle);
    if (getComponent("partnerlevel")) {
        if (!shown)
            return;
        const std::array<PartnerStatLine, 7> lines{{
            {"partnerlevel", formatString("等级 %d", shown->Level)},
            {"partnerlife", formatString("生命 %d/%d", shown->Life, shown->lifeMax())},
            {"partnerthew", formatString("体力 %d/%d", shown->Thew, shown->thewMax())},
            {"partnermana", formatString("内力 %d/%d", shown->Mana, shown->manaMax())},
            {"partnerattack", formatString("攻击 %d", shown->attack())},
            {"partnerdefend", formatString("防御 %d", shown->defend())},
            {"partnerevade", formatString("身法 %d", shown->evade())},
        }};
        for (const PartnerStatLine& line : lines)
            if (const auto label = std::dynamic_pointer_cast<Label>(getComponent(line.component)))
                label->setText(line.text);
        return;
    }
    if (!attributeLabel)
        return;
    if (!shown) {
        attributeLabel->setText("");
        return;
    }
    // Three <enter> marks divide the text into four lines. The ten numbers must follow the order
    // of the format, where mana comes before thew, the reverse of the label list above.
    attributeLabel->setText(formatString("等级 %d<enter>生命 %d/%d  内力 %d/%d<enter>体力 %d/%d<enter>攻击 %d  防御 %d  闪避 %d",
                                         shown->Level, shown->Life, shown->lifeMax(), shown->Mana, shown->manaMax(),
                                         shown->Thew, shown->thewMax(), shown->attack(), shown->defend(),
                                         shown->evade()));
}

// The selection is refreshed even when there is no controller to cancel anything, so the window's
// marks do not depend on one being present.
void PartnerEquipMenu::resetTransferState()
{
    if (const std::shared_ptr<MenuController> controller = menus())
        controller->cancelTransferAndHideToolTip();
    refreshTransferSelection();
}
