#pragma once

// A running game world for the menu tests: the game manager of
// WorldFixture.h with the real MenuController, the engine on the offscreen
// driver (640 x 480) with the sample font, the sample pack as the active
// pack, a fake clock, an optional virtual gamepad, and doubles of the
// in-game windows that note their calls in one log ("goods.refresh"); the
// windows that are built (the choice and gamble menus) are the real ones.
// Header-only, like WorldFixture.h.
//
//   TEST(GoodsWindowTest, OpensOnTheRightSide)
//   {
//       TestSupport::MenuWorld world;                     // windows made, all doubles
//       world.controller().toggleGoodsMenu();
//       EXPECT_TRUE(world.goods()->visible);
//       EXPECT_EQ(world.log.count("goods.refresh"), 1);
//   }
//
// - A later window replaces its double through Options::adjust (its real
//   factory), or a test subclasses a double to change one answer.
// - The participant doubles take the focus on their slots: one Item per
//   window by default, in every section; addSlot adds more, in a section.
//   Like the windows' focus scopes they enter again on the slot they had
//   (when it is in the section) and show the highlight only in gamepad
//   navigation.
//   The non-participant doubles note their close and hide calls.
// - Options::configure runs on the world state (the feature flags of
//   Global) before the windows are made; recreateMenus makes them again.
// - runFrames runs the game manager modally, one frame per entry, with the
//   game's input hooks installed (pad buttons become UI actions, keys the
//   input mode): `input` is pushed before the frame's poll, `check` runs
//   after the frame is drawn. The loop's end frees the world's windows (the
//   game manager's exit pass), so look at them in `check`.
// - The engine ends every poll with the mouse's own position: a test that
//   presses the mouse somewhere rests it there first (restMouseAt), or the
//   press is lost to that motion.
// - The world stays drawable: controller focus needs every ancestor of an
//   element drawable, the game manager included.

#include "FakeClock.h"
#include "Headless.h"
#include "SavedRouting.h"
#include "SdlInput.h"
#include "ScreenResize.h"
#include "VirtualGamepad.h"
#include "WorldFixture.h"

#include "engine/Engine.h"
#include "game/GameManager.h"
#include "menus/control/MenuController.h"
#include "menus/control/focus/Focusability.h"
#include "menus/control/focus/GamepadActions.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "menus/dialogs/choose/ChooseMenu.h"
#include "menus/dialogs/gamble/GambleMenu.h"
#include "menus/dialogs/message/MsgBox.h"
#include "menus/dialogs/paper/PaperMenu.h"
#include "menus/dialogs/talk/Dialog.h"
#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/bars/ColumnMenu.h"
#include "menus/hud/bars/TopMenu.h"
#include "menus/hud/map/MapThumbnailMenu.h"
#include "menus/hud/notices/SystemNotice.h"
#include "menus/hud/npcinfo/NpcInfoPanel.h"
#include "menus/hud/partners/PartnerHeadMenu.h"
#include "menus/hud/timer/TimerMenu.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/inventory/buysell/BuySellMenu.h"
#include "menus/inventory/character/MemoMenu.h"
#include "menus/inventory/character/SkillTreeMenu.h"
#include "menus/inventory/character/StateMenu.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "menus/inventory/equip/PartnerEquipMenu.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "menus/inventory/magic/PracticeMenu.h"
#include "menus/inventory/points/AttributePointMenu.h"
#include "menus/system/menu/System.h"
#include "platform/routing/RoutingState.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/items/Item.h"
#include "ui/components/labels/Label.h"
#include "ui/element/Element.h"
#include "world/global/Global.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// The calls of the window doubles, in order: "<window>.<operation>".
struct MenuCallLog {
    std::vector<std::string> calls;

    void add(std::string call) { calls.push_back(std::move(call)); }
    int count(const std::string& call) const
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    void clear() { calls.clear(); }
};

// A window double: a rectangle on the screen and a name in the log.
template <typename Window>
class WindowDouble : public Window {
public:
    template <typename... Args>
    WindowDouble(MenuCallLog& log, std::string logName, Rect rect, Args&&... args)
        : Window(std::forward<Args>(args)...), log_(log), logName_(std::move(logName))
    {
        this->x = rect.x;
        this->y = rect.y;
        this->w = rect.w;
        this->h = rect.h;
    }

    void note(const std::string& operation) { log_.add(logName_ + "." + operation); }
    const std::string& logName() const { return logName_; }

private:
    MenuCallLog& log_;
    std::string logName_;
};

// A focus participant double over the window's slots. A slot of section
// -1 belongs to every section; entering a section focuses the slot it had
// last when that is still focusable and in the section, else the
// section's first focusable slot.
template <typename Window>
class FocusDouble : public WindowDouble<Window> {
public:
    static constexpr std::int32_t kEverySection = -1;

    struct Slot {
        std::shared_ptr<Item> item;
        std::int32_t section = kEverySection;
    };

    template <typename... Args>
    FocusDouble(MenuCallLog& log, std::string logName, Rect rect, Args&&... args)
        : WindowDouble<Window>(log, std::move(logName), rect, std::forward<Args>(args)...)
    {
    }

    // An Item at the absolute rectangle, a child of the window.
    std::shared_ptr<Item> addSlot(Rect rect, std::int32_t section = kEverySection)
    {
        auto item = std::make_shared<Item>();
        item->name = this->logName() + "-slot" + std::to_string(slots.size());
        item->x = rect.x;
        item->y = rect.y;
        item->w = rect.w;
        item->h = rect.h;
        this->addChild(item);
        slots.push_back({item, section});
        return item;
    }

    bool enterControllerFocus(std::int32_t section) override
    {
        enteredSections.push_back(section);
        if (refuseFocus)
            return false;
        for (const Slot& slot : slots)
            if (slot.item == focused_ && (slot.section == kEverySection || slot.section == section) &&
                isElementFocusable(slot.item))
                return take(slot.item);
        for (const Slot& slot : slots)
            if ((slot.section == kEverySection || slot.section == section) && isElementFocusable(slot.item))
                return take(slot.item);
        return false;
    }
    bool hasControllerFocus() override { return active_ && focused_ && isElementFocusable(focused_); }
    void leaveControllerFocus() override
    {
        ++leaves;
        if (focused_)
            focused_->focusHighlight = 0;
        active_ = false;  // the slot is kept for the next entry
    }
    std::shared_ptr<Element> focusedElement() override { return active_ ? focused_ : nullptr; }
    std::vector<std::shared_ptr<Element>> focusableElements() override
    {
        std::vector<std::shared_ptr<Element>> elements;
        for (const Slot& slot : slots)
            if (isElementFocusable(slot.item))
                elements.push_back(slot.item);
        return elements;
    }
    bool focusElement(const std::shared_ptr<Element>& element) override
    {
        for (const Slot& slot : slots)
            if (slot.item == element && isElementFocusable(slot.item))
                return take(slot.item);
        return false;
    }
    bool ownsFocusTarget(const std::shared_ptr<Element>& element, std::int32_t section) override
    {
        for (const Slot& slot : slots)
            if (slot.item == element)
                return slot.section == section;
        return false;
    }

    std::vector<Slot> slots;
    std::vector<std::int32_t> enteredSections;  // every enterControllerFocus, refused or not
    int leaves = 0;
    bool refuseFocus = false;  // enterControllerFocus answers false

private:
    bool take(const std::shared_ptr<Item>& item)
    {
        if (focused_ && focused_ != item)
            focused_->focusHighlight = 0;
        focused_ = item;
        focused_->focusHighlight = isGamepadNavigationActiveNow() ? 1 : 0;
        active_ = true;
        return true;
    }

    std::shared_ptr<Item> focused_;
    bool active_ = false;
};

template <typename Window>
class TransferDouble : public FocusDouble<Window> {
public:
    using FocusDouble<Window>::FocusDouble;
    void refreshTransferSelection() override { this->note("refreshTransferSelection"); }
};

// ---- One double per window ----

// The six toggle buttons and the option button, as both bars carry them.
template <typename Bar>
void addToolbarButtons(Bar& bar)
{
    for (const char* name : {"stateBtn", "equipBtn", "xiulianBtn", "goodsBtn", "magicBtn", "notesBtn", "optionBtn"}) {
        auto button = std::make_shared<Button>();
        button->name = name;
        bar.components[name] = button;
    }
}

// Whether the bar's button of that name shows pressed; false without one.
inline bool isToolbarPressed(const ConfigDrivenPanel* bar, const std::string& name)
{
    const auto component = bar ? bar->getComponent(name) : nullptr;
    if (const auto box = std::dynamic_pointer_cast<CheckBox>(component))
        return box->ticked != 0;
    const auto button = std::dynamic_pointer_cast<Button>(component);
    return button && button->pressedState;
}

class StateDouble : public FocusDouble<StateMenu> {
public:
    using FocusDouble::FocusDouble;
    void refresh() override { note("refresh"); }
};

class MemoDouble : public FocusDouble<MemoMenu> {
public:
    using FocusDouble::FocusDouble;
    void setLineCount(std::int32_t lastLine) override { lineCounts.push_back(lastLine); }
    void scrollToTop() override { note("scrollToTop"); }
    std::vector<std::int32_t> lineCounts;
};

class EquipDouble : public TransferDouble<EquipMenu> {
public:
    using TransferDouble::TransferDouble;
    void refresh() override { note("refresh"); }
    void refreshMagicList() override { note("refreshMagicList"); }
    bool selectCharacter(const std::shared_ptr<NPC>& character, bool) override
    {
        note("selectCharacter");
        if (!acceptCharacter)
            return false;
        partner = character;
        return true;
    }
    std::shared_ptr<NPC> selectedPartner() override { return partner; }
    bool resetControllerFocus() override { return enterControllerFocus(0); }
    // The status labels that make it the equipment-and-status window.
    void addStatusLabel(const std::string& labelName = "labLife") { components[labelName] = std::make_shared<Label>(); }

    std::shared_ptr<NPC> partner;  // the partner it shows; null: the player
    bool acceptCharacter = true;
};

class PracticeDouble : public TransferDouble<PracticeMenu> {
public:
    using TransferDouble::TransferDouble;
    void refresh() override { note("refresh"); }
    void refreshLevelLabel() override { note("refreshLevelLabel"); }
    void refreshProgressLabel() override { note("refreshProgressLabel"); }
};

class GoodsDouble : public TransferDouble<GoodsMenu> {
public:
    using TransferDouble::TransferDouble;
    void refresh() override { note("refresh"); }
    void refreshMoney() override { note("refreshMoney"); }
    void cancelControllerTransfer() override { note("cancelControllerTransfer"); }
};

class MagicDouble : public TransferDouble<MagicMenu> {
public:
    using TransferDouble::TransferDouble;
    void refresh() override { note("refresh"); }
    void setViewedCharacter(const std::shared_ptr<NPC>& character) override { viewed = character; }
    std::shared_ptr<NPC> viewed;
    void cancelControllerTransfer() override { note("cancelControllerTransfer"); }
};

class BottomDouble : public TransferDouble<BottomMenu> {
public:
    template <typename... Args>
    explicit BottomDouble(Args&&... args) : TransferDouble(std::forward<Args>(args)...)
    {
        // The bar built itself from the pack: the double starts bare.
        BottomMenu::freeResource();
    }
    void refreshGoodsSlots() override { note("refreshGoodsSlots"); }
    void refreshMagicSlots() override { note("refreshMagicSlots"); }
    void refreshMagicSlot(std::int32_t slot) override { note("refreshMagicSlot(" + std::to_string(slot) + ")"); }
    // Its slots move as the menu controller moves between windows: no
    // action stays inside the double.
    bool onHandleUIAction(UIAction) override { return false; }
};

class TopDouble : public FocusDouble<TopMenu> {
public:
    using FocusDouble::FocusDouble;
};

class PartnerEquipDouble : public TransferDouble<PartnerEquipMenu> {
public:
    using TransferDouble::TransferDouble;
    std::shared_ptr<NPC> partner() override { return shownPartner; }
    void refresh() override { note("refresh"); }
    std::shared_ptr<NPC> shownPartner;
};

class PartnerHeadDouble : public FocusDouble<PartnerHeadMenu> {
public:
    using FocusDouble::FocusDouble;
    bool hasUsablePartner() override { return usablePartner; }
    bool takeControllerFocus() override { return enterControllerFocus(7); }
    bool usablePartner = true;
};

class MapThumbnailDouble : public FocusDouble<MapThumbnailMenu> {
public:
    using FocusDouble::FocusDouble;
    void setShown(bool shown) override
    {
        note(shown ? "show" : "hide");
        MapThumbnailMenu::setShown(shown);
    }
};

class ToolTipDouble : public WindowDouble<ToolTip> {
public:
    template <typename... Args>
    explicit ToolTipDouble(Args&&... args) : WindowDouble(std::forward<Args>(args)...)
    {
        // Nothing of the pack's layout: the double shows and takes nothing.
        ToolTip::freeResource();
    }
    void hideUnlessPinned() override
    {
        note("hideUnlessPinned");
        if (!pinned)
            visible = 0;
    }
    bool isPinned() override { return pinned; }
    void setSource(const std::shared_ptr<Element>& ownerWindow, const std::shared_ptr<Element>& anchorElement) override
    {
        owner = ownerWindow;
        anchor = anchorElement;
        visible = 1;
    }
    void setGoods(const std::shared_ptr<Goods>& shown, bool saleShown) override
    {
        goods = shown;
        sale = saleShown;
    }
    void setMagic(const std::shared_ptr<Magic>& shown, std::int32_t shownLevel) override
    {
        magic = shown;
        level = shownLevel;
    }
    void placeBeside(const std::shared_ptr<Element>&) override { note("placeBeside"); }
    bool hasDetailPages() override { return detailPages; }
    bool openDetailPages() override
    {
        note("openDetailPages");
        return detailAnswer;
    }
    bool handleUIAction(UIAction action) override
    {
        note("handleUIAction(" + std::to_string(static_cast<int>(action)) + ")");
        return detailPages && (action == UIAction::PageUp || action == UIAction::PageDown);
    }
    std::shared_ptr<Element> ownerMenu() override { return owner; }
    std::shared_ptr<Element> sourceElement() override { return anchor; }
    // Shown and hidden only as the tests say: the owner it keeps is its own.
    void update() override {}
    // `pinned` is the tooltip's own flag, which the tests set.
    bool detailPages = false;
    bool detailAnswer = false;
    std::shared_ptr<Element> owner;
    std::shared_ptr<Element> anchor;
    std::shared_ptr<Goods> goods;
    std::shared_ptr<Magic> magic;
    std::int32_t level = -1;
    bool sale = false;
};

// Both note what they were asked to show and for how long.
class MessageBoxDouble : public WindowDouble<MsgBox> {
public:
    using WindowDouble::WindowDouble;
    void setMessage(const std::string& text, std::int32_t durationMs) override { shown.emplace_back(text, durationMs); }
    std::vector<std::pair<std::string, std::int32_t>> shown;
};

// The real overlay, noting what it was given.
class SystemNoticeDouble : public WindowDouble<SystemNotice> {
public:
    using WindowDouble::WindowDouble;
    void push(const std::string& pushed, std::uint64_t durationMs) override
    {
        shown.emplace_back(pushed, static_cast<std::int32_t>(durationMs));
        SystemNotice::push(pushed, durationMs);
    }
    std::vector<std::pair<std::string, std::int32_t>> shown;
};

// The windows that close themselves: each notes the close and hides.
class SkillTreeDouble : public WindowDouble<SkillTreeMenu> {
public:
    using WindowDouble::WindowDouble;
    bool open() override
    {
        note("open");
        visible = 1;
        return true;
    }
    void close(bool restoreFocus) override
    {
        note(restoreFocus ? "close(restore)" : "close");
        visible = 0;
    }
};

class AttributePointDouble : public WindowDouble<AttributePointMenu> {
public:
    using WindowDouble::WindowDouble;
    bool open(const std::shared_ptr<Element>& openerWindow, const std::shared_ptr<Element>&) override
    {
        note("open");
        opener = openerWindow;
        visible = 1;
        return true;
    }
    std::shared_ptr<Element> opener;
    void close(bool restoreFocus) override
    {
        note(restoreFocus ? "close(restore)" : "close");
        visible = 0;
    }
};

class PaperDouble : public WindowDouble<PaperMenu> {
public:
    using WindowDouble::WindowDouble;
    void open(std::int32_t kind, const std::vector<std::string>& texts) override
    {
        note("open(" + std::to_string(kind) + "," + std::to_string(texts.size()) + ")");
        visible = 1;
    }
    void close() override
    {
        note("close");
        visible = 0;
    }
};

// ---- The world ----

class MenuWorld {
    // Made before the world, in this order: the clock its timers read, the
    // pack roots and the engine.
    EngineTest::FakeClock clock_;
    SavedRouting savedRouting_;
    bool engineStarted_ = false;

public:
    static constexpr int kScreenWidth = 640;
    static constexpr int kScreenHeight = 480;
    static constexpr std::uint64_t kFrameMs = 20;

    // Where the doubles stand on the 640 x 480 screen: the left windows
    // (state, equipment, practice) on the left, the right ones (goods,
    // magic, memo) on the right, the bars at the top and bottom, the
    // partner portraits on the left above the bottom bar, the map and the
    // partner equipment in the middle.
    static constexpr Rect kLeftWindow{20, 60, 240, 300};
    static constexpr Rect kRightWindow{380, 60, 240, 300};
    static constexpr Rect kBottomBar{0, 420, 640, 60};
    static constexpr Rect kTopBar{0, 0, 640, 40};
    static constexpr Rect kPartnerHeads{0, 370, 120, 40};
    static constexpr Rect kMiddleWindow{170, 80, 300, 280};

    struct Options {
        // Replaces window factories (a real window, a subclassed double).
        std::function<void(MenuController::WindowFactories&)> adjust;
        // Sets the world state before the windows are made.
        std::function<void(Global&)> configure;
        // False leaves the windows unmade (createMenus not run).
        bool createMenus = true;
        // Makes the controller from the factories (a subclass); empty: the
        // MenuController itself.
        std::function<std::shared_ptr<MenuController>(MenuController::WindowFactories)> makeController;
        // Makes the game manager (a recording subclass); empty: the GameManager itself.
        GameWorld::MakeManager makeManager;
        // The logical screen; the doubles keep their 640 x 480 places.
        int screenWidth = kScreenWidth;
        int screenHeight = kScreenHeight;
        // Changes the world's other children (a world without a player).
        std::function<void(GameManager::ChildFactories&)> adjustChildren;
    };

    MenuWorld() : MenuWorld(Options{}) {}
    explicit MenuWorld(const Options& options)
    {
        File::setCollectionRoot(sampleAssetsRoot().string() + "/");
        File::setActivePackRoot((sampleAssetsRoot() / "sample").string() + "/");
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        int width = options.screenWidth;
        int height = options.screenHeight;
        engineStarted_ = engine.init("menu world", width, height, FullScreenMode::Windowed,
                                     FullScreenSolutionMode::FixedResolution, 0) == 0;
        EXPECT_TRUE(engineStarted_) << "the offscreen engine did not start";
        Element::resetGlobals();
        resetControllerInput();
#ifdef VESKARA_SAMPLE_FONT
        engine.setFontFile(VESKARA_SAMPLE_FONT);
#endif
        factories = doubleFactories(log);
        if (options.adjust)
            options.adjust(factories);
        world = std::make_unique<GameWorld>(40, 80, [this, &options](GameManager::ChildFactories& children) {
            children.menuController = [this, &options] {
                return options.makeController ? options.makeController(factories)
                                              : std::make_shared<MenuController>(factories);
            };
            if (options.adjustChildren)
                options.adjustChildren(children);
        }, options.makeManager);
        if (options.configure)
            options.configure(global());
        if (options.createMenus)
            recreateMenus();
    }
    ~MenuWorld()
    {
        Element::setEventObserverHook({});
        Element::setAfterEventsHook({});
        Element::setAfterDrawHook({});
        world.reset();
        pad.reset();
        resetControllerInput();
        Element::resetGlobals();
        if (engineStarted_)
            engine.shutdown();
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        savedRouting_.restore();
    }
    MenuWorld(const MenuWorld&) = delete;
    MenuWorld& operator=(const MenuWorld&) = delete;

    // Doubles of the windows (the choice and gamble menus are the real
    // ones), each on its place of the screen with one slot (the
    // participants) and the toolbar buttons (the bars). The windows that
    // open on request start hidden, as the windows do; those the controller
    // hides itself (dialog, buy-sell, map, partner equipment) start shown,
    // so that its hiding shows.
    static MenuController::WindowFactories doubleFactories(MenuCallLog& log)
    {
        MenuController::WindowFactories made;
        const auto closed = [](auto window) {
            window->visible = 0;
            return window;
        };
        const auto withSlot = [closed](auto window, Rect slot) {
            window->addSlot(slot);
            return closed(window);
        };
        const Rect leftSlot{kLeftWindow.x + 20, kLeftWindow.y + 20, 40, 40};
        const Rect rightSlot{kRightWindow.x + 20, kRightWindow.y + 20, 40, 40};
        const Rect middleSlot{kMiddleWindow.x + 20, kMiddleWindow.y + 20, 40, 40};
        made.messageBox = [&log] { return std::make_shared<MessageBoxDouble>(log, "messageBox", Rect{}); };
        made.systemNotice = [&log](std::int32_t mode) {
            return std::make_shared<SystemNoticeDouble>(log, mode == 1 ? "scriptMessages" : "systemNotice", Rect{},
                                                        mode);
        };
        made.stateMenu = [&log, withSlot, leftSlot] {
            return withSlot(std::make_shared<StateDouble>(log, "state", kLeftWindow), leftSlot);
        };
        made.toolTip = [&log, closed] { return closed(std::make_shared<ToolTipDouble>(log, "toolTip", Rect{})); };
        made.memoMenu = [&log, withSlot, rightSlot] {
            return withSlot(std::make_shared<MemoDouble>(log, "memo", kRightWindow), rightSlot);
        };
        made.equipMenu = [&log, withSlot, leftSlot] {
            return withSlot(std::make_shared<EquipDouble>(log, "equip", kLeftWindow), leftSlot);
        };
        made.practiceMenu = [&log, withSlot, leftSlot] {
            return withSlot(std::make_shared<PracticeDouble>(log, "practice", kLeftWindow), leftSlot);
        };
        made.goodsMenu = [&log, withSlot, rightSlot] {
            return withSlot(std::make_shared<GoodsDouble>(log, "goods", kRightWindow), rightSlot);
        };
        made.magicMenu = [&log, withSlot, rightSlot] {
            return withSlot(std::make_shared<MagicDouble>(log, "magic", kRightWindow), rightSlot);
        };
        made.bottomMenu = [&log] {
            auto bar = std::make_shared<BottomDouble>(log, "bottom", kBottomBar);
            bar->addSlot(Rect{kBottomBar.x + 200, kBottomBar.y + 10, 40, 40});
            addToolbarButtons(*bar);
            return bar;
        };
        made.topMenu = [&log] {
            auto bar = std::make_shared<TopDouble>(log, "top", kTopBar);
            bar->addSlot(Rect{kTopBar.x + 200, kTopBar.y + 5, 30, 30});
            addToolbarButtons(*bar);
            return bar;
        };
        made.columnMenu = [&log] {
            auto columns = std::make_shared<WindowDouble<ColumnMenu>>(log, "column", Rect{});
            columns->freeResource();  // built from the pack: the double starts bare
            return columns;
        };
        made.dialog = [&log] { return std::make_shared<WindowDouble<Dialog>>(log, "dialog", kMiddleWindow); };
        // The real choice menu, built from the sample pack's menu file.
        made.chooseMenu = &ChooseMenu::createDefault;
        made.timerMenu = [&log] { return std::make_shared<WindowDouble<TimerMenu>>(log, "timer", Rect{}); };
        made.buySellMenu = [&log] {
            auto shop = std::make_shared<WindowDouble<BuySellMenu>>(log, "buySell", kMiddleWindow);
            shop->visible = 1;  // the shop hides itself when built
            return shop;
        };
        made.mapThumbnailMenu = [&log, middleSlot] {
            auto map = std::make_shared<MapThumbnailDouble>(log, "map", kMiddleWindow);
            map->addSlot(middleSlot);
            return map;
        };
        // The real gamble menu, in its built-in layout.
        made.gambleMenu = &GambleMenu::createDefault;
        made.paperMenu = [&log, closed] { return closed(std::make_shared<PaperDouble>(log, "paper", kMiddleWindow)); };
        made.skillTreeMenu = [&log, closed] {
            return closed(std::make_shared<SkillTreeDouble>(log, "skillTree", kMiddleWindow));
        };
        made.attributePointMenu = [&log, closed] {
            return closed(std::make_shared<AttributePointDouble>(log, "attributePoints", kMiddleWindow));
        };
        made.partnerEquipMenu = [&log, middleSlot] {
            auto window = std::make_shared<PartnerEquipDouble>(log, "partnerEquip", kMiddleWindow);
            window->addSlot(middleSlot);
            return window;
        };
        made.partnerHeadMenu = [&log] {
            auto heads = std::make_shared<PartnerHeadDouble>(log, "partnerHeads", kPartnerHeads);
            heads->addSlot(Rect{kPartnerHeads.x + 5, kPartnerHeads.y + 5, 30, 30});
            return heads;
        };
        // The real information bar: it draws only over a targeted or hovered character.
        made.npcInfoPanel = &NpcInfoPanel::createDefault;
        made.systemMenu = [&log](std::int32_t mode) {
            return std::make_shared<WindowDouble<System>>(log, "system", Rect{0, 0, kScreenWidth, kScreenHeight},
                                                          mode);
        };
        return made;
    }

    GameManager& game() { return *world->manager; }
    MenuController& controller() { return *world->manager->menuController(); }
    Global& global() { return *world->manager->global(); }
    EngineTest::FakeClock& clock() { return clock_; }

    // The windows as the doubles they are (null when absent or replaced).
    std::shared_ptr<StateDouble> state() { return as<StateDouble>(controller().stateMenu); }
    std::shared_ptr<MemoDouble> memo() { return as<MemoDouble>(controller().memoMenu); }
    std::shared_ptr<EquipDouble> equip() { return as<EquipDouble>(controller().equipMenu); }
    std::shared_ptr<PracticeDouble> practice() { return as<PracticeDouble>(controller().practiceMenu); }
    std::shared_ptr<GoodsDouble> goods() { return as<GoodsDouble>(controller().goodsMenu); }
    std::shared_ptr<MagicDouble> magic() { return as<MagicDouble>(controller().magicMenu); }
    std::shared_ptr<BottomDouble> bottom() { return as<BottomDouble>(controller().bottomMenu); }
    std::shared_ptr<TopDouble> top() { return as<TopDouble>(controller().topMenu); }
    std::shared_ptr<PartnerEquipDouble> partnerEquip() { return as<PartnerEquipDouble>(controller().partnerEquipMenu); }
    std::shared_ptr<PartnerHeadDouble> partnerHeads() { return as<PartnerHeadDouble>(controller().partnerHeadMenu); }
    std::shared_ptr<MapThumbnailDouble> map() { return as<MapThumbnailDouble>(controller().mapThumbnailMenu); }
    std::shared_ptr<ToolTipDouble> toolTip() { return as<ToolTipDouble>(controller().toolTip); }
    std::shared_ptr<MessageBoxDouble> messageBox() { return as<MessageBoxDouble>(controller().messageBox); }
    std::shared_ptr<SystemNoticeDouble> systemNotice() { return as<SystemNoticeDouble>(controller().systemNotice); }
    std::shared_ptr<SkillTreeDouble> skillTree() { return as<SkillTreeDouble>(controller().skillTreeMenu); }
    std::shared_ptr<AttributePointDouble> attributePoints()
    {
        return as<AttributePointDouble>(controller().attributePointMenu);
    }
    std::shared_ptr<PaperDouble> paper() { return as<PaperDouble>(controller().paperMenu); }

    // Makes the windows again (the game manager's menu initialisation).
    void recreateMenus() { EXPECT_TRUE(world->manager->initMenus()); }

    // Plugs a virtual gamepad in and makes it the engine's active one.
    void connectPad()
    {
        pad = std::make_unique<EngineTest::VirtualGamepad>("Menu World Pad");
        ASSERT_TRUE(pad->ok()) << SDL_GetError();
        engine.pumpEvents();
        pad->setButton(SDL_GAMEPAD_BUTTON_BACK, true);
        engine.pumpEvents();
        pad->setButton(SDL_GAMEPAD_BUTTON_BACK, false);
        engine.pumpEvents();
    }

    // A new logical screen size, as the display settings give it; the loop
    // hears of it in its next frame.
    void resizeScreen(int width, int height)
    {
        TestSupport::resizeLogicalScreen(engine, width, height);
    }

    struct Frame {
        std::function<void()> input;
        std::function<void()> check;
    };

    // A left drag with the mouse from one point onto another (resting,
    // pressing, moving off the press, onto the target), released there,
    // and one frame more.
    static std::vector<Frame> mouseDragFrames(int fromX, int fromY, int toX, int toY)
    {
        return {
            {[=] { TestSupport::restMouseAt(fromX, fromY); }, {}},
            {[=] { TestSupport::pushMouseButton(true, fromX, fromY); }, {}},
            {[=] { TestSupport::restMouseAt(fromX + 6, fromY); }, {}},
            {[=] { TestSupport::restMouseAt(toX, toY); }, {}},
            {[=] { TestSupport::pushMouseButton(false, toX, toY); }, {}},
            {{}, {}},
        };
    }

    // Runs the game manager's loop for one frame per entry (see above).
    void runFrames(std::vector<Frame> frames)
    {
        if (frames.empty())
            return;
        frames_ = std::move(frames);
        next_ = 0;
        Element::setEventObserverHook([](const AEvent& event, Engine* hookEngine) { observeInputEvent(event, hookEngine); });
        Element::setAfterEventsHook([](Engine* hookEngine) { return pollGamepadUIActions(hookEngine); });
        Element::setFrameBeginHook([this](Engine*) { clock_.advance(kFrameMs); });
        Element::setAfterDrawHook([this](Engine*) { afterFrame(); });
        if (frames_[0].input)
            frames_[0].input();
        world->manager->run();
        Element::setAfterDrawHook({});
        Element::setFrameBeginHook({});
        Element::setAfterEventsHook({});
        Element::setEventObserverHook({});
        EXPECT_EQ(next_, frames_.size()) << "the loop ended before its last frame";
    }

    Engine& engine = Engine::getInstance();
    MenuCallLog log;
    MenuController::WindowFactories factories;
    std::unique_ptr<GameWorld> world;
    std::unique_ptr<EngineTest::VirtualGamepad> pad;

private:
    template <typename Double, typename Window>
    static std::shared_ptr<Double> as(const std::shared_ptr<Window>& window)
    {
        return std::dynamic_pointer_cast<Double>(window);
    }

    void afterFrame()
    {
        const std::size_t frame = next_++;
        if (frame < frames_.size() && frames_[frame].check)
            frames_[frame].check();
        if (next_ >= frames_.size()) {
            world->manager->exitLoop(0);
            return;
        }
        // A check that ran a nested loop (a modal view) has seen its frames
        // go by: their inputs were given there, and none is given twice.
        if (next_ == frame + 1 && frames_[next_].input)
            frames_[next_].input();
    }

    std::vector<Frame> frames_;
    std::size_t next_ = 0;
};

}  // namespace TestSupport
