#pragma once

// Slot grids as the inventory windows use them: cells and a scroll bar
// built by ConfigDrivenPanel from a menu file written into a temporary
// pack, a window that hands its UI actions to a SlotGridController, and
// gamepad presses through the game's poll, one press and one release frame
// per button.
#include "MenuLoopFixture.h"
#include "MenuPackFixture.h"

#include "menus/control/slots/SlotGridController.h"
#include "ui/components/items/Item.h"
#include "ui/components/scroll/Scrollbar.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SlotTest {

// A window with a grid of cells from its menu file. Its hooks count their
// runs; its slot numbers follow the scroll bar as the goods window's do
// (numberOffset, as it was at binding, + Position x LineSize + position).
class GridWindow : public MenuTest::FocusWindow {
public:
    explicit GridWindow(std::string menuPath) : menuPath_(std::move(menuPath))
    {
        makeScene(640, 480);
        handler = [this](UIAction action) {
            primeCells();
            const bool taken = target ? target->handleUIAction(action) : grid.handleUIAction(action);
            answers.push_back(taken);
            pointerResets.push_back(pointerStateWasReset());
            return taken;
        };
        rebuild();
    }

    // Builds the cells and the scroll bar afresh from the menu file, as a
    // window's init does.
    void rebuild()
    {
        if (panel)
            removeChild(panel);
        panel = MenuTest::MenuPack::loadPanel(menuPath_);
        addChild(panel);
        cells.clear();
        for (int n = 0;; ++n) {
            const auto component = panel->getComponent("slot" + std::to_string(n));
            if (!component)
                break;
            cells.push_back(std::dynamic_pointer_cast<Item>(component));
        }
        scrollbar = std::dynamic_pointer_cast<Scrollbar>(panel->getComponent("scroll"));
    }

    SlotGridBinding makeBinding()
    {
        SlotGridBinding binding;
        binding.namePrefix = "slot-";
        binding.slots = cells;
        binding.scrollbar = scrollbar;
        // The page of this binding's own scroll bar, and the offset of the
        // content it was bound for.
        binding.slotNumber = [bar = scrollbar, offset = numberOffset](std::int32_t position) {
            const std::int64_t page = bar ? std::int64_t{bar->position} * bar->lineSize : 0;
            return static_cast<std::int32_t>(offset + page + position);
        };
        binding.confirm = [this](std::int32_t number, std::int32_t position) {
            calls.push_back("confirm " + std::to_string(number) + " " + std::to_string(position));
        };
        binding.secondary = [this](std::int32_t number, std::int32_t position) {
            calls.push_back("secondary " + std::to_string(number) + " " + std::to_string(position));
        };
        binding.tertiary = [this](std::int32_t number, std::int32_t position) {
            calls.push_back("tertiary " + std::to_string(number) + " " + std::to_string(position));
        };
        binding.beforeFocusChange = [this] { ++beforeFocusChanges; };
        binding.afterPageChange = [this] { ++afterPageChanges; };
        return binding;
    }

    // Whether an action reset the cells' pointer state: cell 5 is pressed
    // and hovered by the mouse and its long-press timer stands at -1 when
    // the action arrives, and is read right after it (the frame's own
    // pointer pass would reset it later).
    void primeCells()
    {
        if (cells.size() <= 5 || !cells[5])
            return;
        cells[5]->pressId = Element::kMousePointer;
        cells[5]->hoverId = Element::kMousePointer;
        cells[5]->enterTime = -1;
    }
    bool pointerStateWasReset() const
    {
        return cells[5]->pressId == Element::kNoPointer && cells[5]->hoverId == Element::kNoPointer &&
               cells[5]->enterTime != -1;
    }

    void resetCounts()
    {
        beforeFocusChanges = 0;
        afterPageChanges = 0;
        answers.clear();
        pointerResets.clear();
        calls.clear();
    }

    SlotGridController grid;
    // Receives the actions instead of the grid when set.
    ControllerActionTarget* target = nullptr;
    std::shared_ptr<ConfigDrivenPanel> panel;
    std::vector<std::shared_ptr<Item>> cells;
    std::shared_ptr<Scrollbar> scrollbar;
    std::int64_t numberOffset = 0;
    int beforeFocusChanges = 0;
    int afterPageChanges = 0;
    std::vector<bool> answers;
    std::vector<bool> pointerResets;
    std::vector<std::string> calls;

private:
    std::string menuPath_;
};

class SlotGridTest : public MenuTest::MenuLoopTest {
protected:
    static constexpr const char* kMenu = "ini\\ui\\grid\\grid.menu.ini";

    // A menu of `count` cells, 40 x 40 in rows of `perRow` 48 pixels apart
    // from (20, 20), and a scroll bar with these [Init] keys.
    void writeGridMenu(int count, int perRow, const MenuTest::IniKeys& scrollKeys)
    {
        std::vector<MenuTest::IniSection> sections;
        for (int n = 0; n < count; ++n) {
            const std::string file = "ini\\ui\\grid\\slot" + std::to_string(n) + ".ini";
            pack.writeBounds(file, 20 + 48 * (n % perRow), 20 + 48 * (n / perRow), 40, 40);
            sections.push_back(MenuTest::menuComponent(n + 1, "Item", "slot" + std::to_string(n), file));
        }
        pack.writeBounds("ini\\ui\\grid\\scroll.ini", 260, 20, 12, 150, scrollKeys);
        sections.push_back(MenuTest::menuComponent(count + 1, "Scrollbar", "scroll", "ini\\ui\\grid\\scroll.ini"));
        pack.writeIni(kMenu, sections);
    }

    // Ten cells, four to a row, paged by a scroll bar over rows 0 to 5.
    std::shared_ptr<GridWindow> tenSlotWindow()
    {
        writeGridMenu(10, 4, {{"Min", "0"}, {"Max", "5"}, {"Position", "0"}, {"LineSize", "4"}, {"PageSize", "12"}});
        auto window = std::make_shared<GridWindow>(kMenu);
        EXPECT_EQ(window->cells.size(), 10u);
        EXPECT_NE(window->scrollbar, nullptr);
        return window;
    }

    // A pad button, or a trigger pulled all the way.
    struct PadInput {
        bool trigger = false;
        int code = 0;  // SDL_GamepadButton or SDL_GamepadAxis
    };
    static PadInput button(SDL_GamepadButton code) { return {false, code}; }
    static PadInput trigger(SDL_GamepadAxis code) { return {true, code}; }

    // One pad press per step: `before` runs as the press goes in, `check`
    // after the frame of its release was drawn (a shoulder button, which
    // also serves in button combinations, acts when it is released).
    struct Press {
        PadInput input;
        std::function<void()> before;
        std::function<void()> check;
    };
    void runPresses(const std::shared_ptr<Element>& window, const std::vector<Press>& presses)
    {
        const auto set = [this](const PadInput& input, bool down) {
            if (input.trigger)
                pad->setTrigger(static_cast<SDL_GamepadAxis>(input.code), down ? 1.0f : 0.0f);
            else
                pad->setButton(static_cast<SDL_GamepadButton>(input.code), down);
        };
        std::vector<Frame> frames;
        for (const Press& step : presses) {
            frames.push_back({[step, set] {
                                  if (step.before)
                                      step.before();
                                  set(step.input, true);
                              },
                              {}});
            frames.push_back({[step, set] { set(step.input, false); }, step.check});
        }
        runFrames(window, frames);
    }

    MenuTest::MenuPack pack;
};

}  // namespace SlotTest
