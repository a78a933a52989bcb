/*
 * Builds a menu world whose windows record the input that reaches them and answer it as a test has
 * set them to. RoutingWorld passes routingWorldOptions to MenuWorld, and those options swap in the
 * recording factories and the recording controller. Windows and controller write to the world's
 * single log, so a test can read the order of calls across all of them. The log is fetched through
 * a function because the options are put together before the world that owns it exists.
 */
#pragma once

// The menu world for the input routing tests: the doubles of MenuWorld.h,
// with the windows that take actions, wheel steps and the F4 key noting
// them in the log ("goods.scrollBy(2)", "attributePoints.action(5)"), and a
// controller that notes the system menu instead of running it.
// Header-only.
#include "MenuWorld.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace TestSupport {

// Notes every action it gets and answers `takeActions`; with
// `leaveOnAction` it gives its focus up first, as a scope at its edge does.
template <typename Base>
class ActionNoting : public Base {
public:
    using Base::Base;
    // Notes the action by its number. The optional loss of focus comes before the return, so the
    // caller gets its answer from a window that may no longer have focus.
    bool onHandleUIAction(UIAction action) override
    {
        this->note("action(" + std::to_string(static_cast<int>(action)) + ")");
        // Decided at compile time, so the template also fits windows without leaveControllerFocus;
        // for those, `leaveOnAction` has no effect.
        if constexpr (requires(Base& window) { window.leaveControllerFocus(); }) {
            if (leaveOnAction) {
                // Cleared before leaving, so it works for one action only and must be set again
                // for the next.
                leaveOnAction = false;
                this->leaveControllerFocus();
            }
        }
        return takeActions;
    }
    // False by default: the window notes the action but reports it as not taken.
    bool takeActions = false;
    bool leaveOnAction = false;
};

// stepsCall("scrollBy", -2) gives "scrollBy(-2)"; the sign is kept, so the log shows the direction
// as well.
inline std::string stepsCall(const char* operation, std::int32_t steps)
{
    return std::string(operation) + "(" + std::to_string(steps) + ")";
}

class RoutedGoods : public ActionNoting<GoodsDouble> {
public:
    using ActionNoting::ActionNoting;
    // Always reports the step as taken, whether or not there is anything to scroll.
    bool scrollBy(std::int32_t steps) override
    {
        note(stepsCall("scrollBy", steps));
        return true;
    }
};

class RoutedMagic : public ActionNoting<MagicDouble> {
public:
    using ActionNoting::ActionNoting;
    bool scrollBy(std::int32_t steps) override
    {
        note(stepsCall("scrollBy", steps));
        return true;
    }
};

class RoutedEquip : public ActionNoting<EquipDouble> {
public:
    using ActionNoting::ActionNoting;
    // The equipment window scrolls its magic list through an operation of its own, so the log
    // tells it apart from the scrollBy of the goods and magic windows.
    bool scrollMagicList(std::int32_t steps) override
    {
        note(stepsCall("scrollMagicList", steps));
        return true;
    }
};

class RoutedMemo : public ActionNoting<MemoDouble> {
public:
    using ActionNoting::ActionNoting;
    bool scrollByWheel(std::int32_t steps) override
    {
        note(stepsCall("scrollByWheel", steps));
        return true;
    }
};

class RoutedPartnerHeads : public PartnerHeadDouble {
public:
    using PartnerHeadDouble::PartnerHeadDouble;
    bool openFirstPartnerEquipment() override
    {
        note("openFirstPartnerEquipment");
        return opensEquipment;
    }
    // The answer given to the caller; set it to false to play a party with no equipment window to
    // open.
    bool opensEquipment = true;
};

class RoutedToolTip : public ToolTipDouble {
public:
    using ToolTipDouble::ToolTipDouble;
    // Overrides handleUIAction itself, not the onHandleUIAction hook that ActionNoting uses, so
    // the tooltip has its own noting and its own `takeActions`.
    bool handleUIAction(UIAction action) override
    {
        note("action(" + std::to_string(static_cast<int>(action)) + ")");
        return takeActions;
    }
    // `owner` and `anchor` are inherited; a test sets them to say which window and element the
    // tooltip belongs to.
    std::shared_ptr<Element> ownerMenu() override { return owner; }
    std::shared_ptr<Element> sourceElement() override { return anchor; }
    bool takeActions = false;
};

// A window that notes the wheel events it gets through the raw dispatch.
template <typename Base>
class WheelNoting : public Base {
public:
    using Base::Base;
    // Reports the event as handled. The wheel steps travel in the event's id, and the casts bring
    // them back as a signed number: an id holding -1 as an unsigned 64-bit value is noted as
    // "wheel(-1)".
    bool onHandleMouseWheel(AEvent& event) override
    {
        this->note("wheel(" + std::to_string(static_cast<std::int32_t>(static_cast<std::int64_t>(event.id))) + ")");
        return true;
    }
};

// Notes the system menu instead of running its loop.
class RoutedController : public MenuController {
public:
    RoutedController(WindowFactories factories, MenuCallLog& log) : MenuController(std::move(factories)), log_(log) {}
    void openSystemMenu(std::int32_t mode) override { log_.add("openSystemMenu(" + std::to_string(mode) + ")"); }

private:
    // Borrowed from the world, so the log must outlive the controller.
    MenuCallLog& log_;
};

struct RoutingOptions {
    std::function<void(Global&)> configure;
    // Runs after the routing doubles are in place, so it can replace any of them; it may be left
    // empty.
    std::function<void(MenuController::WindowFactories&)> adjust;
};

// MenuWorld's options with the routing doubles in the windows' places.
// `logOf` answers the world's log once the world stands.
inline MenuWorld::Options routingWorldOptions(std::function<MenuCallLog&()> logOf, RoutingOptions extra = {})
{
    MenuWorld::Options options;
    options.configure = extra.configure;
    // Copies `logOf` and `extra`, because this function runs after routingWorldOptions has
    // returned.
    options.adjust = [logOf, extra](MenuController::WindowFactories& made) {
        MenuCallLog& log = logOf();
        // Hides the window as it is made, whatever its constructor set, and passes the same
        // pointer on. A test then shows just the windows it needs.
        const auto hidden = [](auto window) {
            window->visible = 0;
            return window;
        };
        // The slot is placed from the window's own corner, 20 in from the left and the top and 40
        // by 40 in size, so a test can aim at it from kRightWindow. The factory's reference to
        // `log` stays good after this function ends because it refers to the world's log itself.
        made.goodsMenu = [&log, hidden] {
            auto window = std::make_shared<WheelNoting<RoutedGoods>>(log, "goods", MenuWorld::kRightWindow);
            window->addSlot({MenuWorld::kRightWindow.x + 20, MenuWorld::kRightWindow.y + 20, 40, 40});
            return hidden(window);
        };
        made.magicMenu = [&log, hidden] {
            auto window = std::make_shared<WheelNoting<RoutedMagic>>(log, "magic", MenuWorld::kRightWindow);
            window->addSlot({MenuWorld::kRightWindow.x + 20, MenuWorld::kRightWindow.y + 20, 40, 40});
            return hidden(window);
        };
        made.memoMenu = [&log, hidden] {
            auto window = std::make_shared<WheelNoting<RoutedMemo>>(log, "memo", MenuWorld::kRightWindow);
            window->addSlot({MenuWorld::kRightWindow.x + 20, MenuWorld::kRightWindow.y + 20, 40, 40});
            return hidden(window);
        };
        made.equipMenu = [&log, hidden] {
            auto window = std::make_shared<WheelNoting<RoutedEquip>>(log, "equip", MenuWorld::kLeftWindow);
            window->addSlot({MenuWorld::kLeftWindow.x + 20, MenuWorld::kLeftWindow.y + 20, 40, 40});
            return hidden(window);
        };
        made.stateMenu = [&log, hidden] {
            auto window = std::make_shared<WheelNoting<ActionNoting<StateDouble>>>(log, "state", MenuWorld::kLeftWindow);
            window->addSlot({MenuWorld::kLeftWindow.x + 20, MenuWorld::kLeftWindow.y + 20, 40, 40});
            return hidden(window);
        };
        // Not hidden here, unlike the windows above; the portraits keep the visibility their
        // constructor gives them.
        made.partnerHeadMenu = [&log] {
            auto heads = std::make_shared<WheelNoting<RoutedPartnerHeads>>(log, "partnerHeads", MenuWorld::kPartnerHeads);
            heads->addSlot({MenuWorld::kPartnerHeads.x + 5, MenuWorld::kPartnerHeads.y + 5, 30, 30});
            return heads;
        };
        made.toolTip = [&log, hidden] { return hidden(std::make_shared<WheelNoting<RoutedToolTip>>(log, "toolTip", Rect{})); };
        made.attributePointMenu = [&log, hidden] {
            return hidden(std::make_shared<ActionNoting<AttributePointDouble>>(log, "attributePoints", MenuWorld::kMiddleWindow));
        };
        made.skillTreeMenu = [&log, hidden] {
            return hidden(std::make_shared<ActionNoting<SkillTreeDouble>>(log, "skillTree", MenuWorld::kMiddleWindow));
        };
        made.paperMenu = [&log, hidden] {
            return hidden(std::make_shared<ActionNoting<PaperDouble>>(log, "paper", MenuWorld::kMiddleWindow));
        };
        // Needs no hiding in the factory, because createMenus hides the dialog itself; the same
        // goes for the buy-sell and partner equipment windows below.
        made.dialog = [&log] { return std::make_shared<WheelNoting<WindowDouble<Dialog>>>(log, "dialog", MenuWorld::kMiddleWindow); };
        made.buySellMenu = [&log] {
            return std::make_shared<WheelNoting<WindowDouble<BuySellMenu>>>(log, "buySell", MenuWorld::kMiddleWindow);
        };
        made.columnMenu = [&log] {
            return std::make_shared<WheelNoting<WindowDouble<ColumnMenu>>>(log, "column", Rect{0, 40, 640, 20});
        };
        made.partnerEquipMenu = [&log] {
            auto window = std::make_shared<WheelNoting<PartnerEquipDouble>>(log, "partnerEquip", MenuWorld::kMiddleWindow);
            window->addSlot({MenuWorld::kMiddleWindow.x + 20, MenuWorld::kMiddleWindow.y + 20, 40, 40});
            return window;
        };
        // Comes last so that a test's own factories win over the ones set above.
        if (extra.adjust)
            extra.adjust(made);
    };
    options.makeController = [logOf](MenuController::WindowFactories factories) {
        return std::make_shared<RoutedController>(std::move(factories), logOf());
    };
    return options;
}

// A MenuWorld with the routing doubles.
class RoutingWorld {
public:
    // The factories run inside the world's constructor, once its log stands.
    explicit RoutingWorld(RoutingOptions extra = {})
        : world(routingWorldOptions([this]() -> MenuCallLog& { return world.log; }, std::move(extra)))
    {
    }

    MenuController& controller() { return world.controller(); }
    MenuCallLog& log() { return world.log; }
    // The window must be of the asked type or derived from it.
    // as<RoutedGoods>(controller().goodsMenu) works although the object is a
    // WheelNoting<RoutedGoods>.
    template <typename Window>
    Window& as(const auto& pointer)
    {
        auto* window = dynamic_cast<Window*>(pointer.get());
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // The functions given to it refer back to this object and its log, so a RoutingWorld has to
    // stay where it was built.
    MenuWorld world;
};

}  // namespace TestSupport
