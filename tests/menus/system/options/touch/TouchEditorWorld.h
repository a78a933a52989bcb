#pragma once

// The touch layout editor over the menu world of the sample pack, its game
// controller showing the touch controls: the editor made as the settings
// panel makes it, its buttons clicked as the button reports them, its own
// modal run driven frame by frame with real SDL input, and the pointer
// events it listens to. Header-only.
#include "../OptionFixture.h"
#include "RenderedPicture.h"

#include "game/GameController.h"
#include "game/controller/touch/JoystickPanel.h"
#include "menus/system/options/touch/TouchLayoutEditor.h"
#include "ui/element/ElementFlags.h"
#include "ui/element/ElementState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TouchEditorTest {

using OptionTest::Frame;

class TouchEditorTest : public OptionTest::OptionFixture {
protected:
    static constexpr std::uint32_t kRanOut = 0x8000;

    // The world with its touch controls shown, and the editor over it.
    void startEditor()
    {
        startWorld();
        controller = world->game().gameController();
        ASSERT_TRUE(controller);
        if (!controller->joystickPanel)
            controller->createTouchPanels();
        controller->setTouchControlsVisible(true);
        editor = std::make_shared<TouchLayoutEditor>(world->game(), FlatTextButtonStyle{});
    }

    // A click as the button reports it to the editor.
    void click(std::size_t button)
    {
        const std::shared_ptr<FlatTextButton>& pressed = editor->buttons[button];
        pressed->flags |= ElementFlags::kClicked;
        editor->onChildClick(pressed);
    }
    std::string caption(std::size_t button) const { return editor->buttons[button]->caption.text; }
    bool enabled(std::size_t button) const { return editor->buttons[button]->inputEnabled != 0; }

    Rect shownRect(std::int32_t control) const
    {
        return editor->previewRectOf(editor->last.controlRects[static_cast<std::size_t>(control)]);
    }
    static int centreX(const Rect& r) { return r.x + r.w / 2; }
    static int centreY(const Rect& r) { return r.y + r.h / 2; }

    // A pointer event as the editor hears it.
    void pointer(std::uint32_t type, std::uint64_t id, int px, int py, bool synthetic = false)
    {
        AEvent event;
        event.type = type;
        event.id = id;
        event.x = px;
        event.y = py;
        event.repeat = 1;
        event.synthetic = synthetic ? 1 : 0;
        editor->onPointerEvent(event);
    }
    void mouseDown(int px, int py) { pointer(AEventType::MouseButtonDown, 1, px, py); }
    void mouseUp(int px, int py) { pointer(AEventType::MouseButtonUp, 1, px, py); }

    // Runs the editor modally, 20 ms a frame: `input` before the frame's
    // poll, `check` after it is drawn; kRanOut when it still runs after the
    // last frame.
    std::uint32_t runEditor(std::vector<Frame> frames)
    {
        std::size_t next = 0;
        Element::setEventObserverHook([](const AEvent& event, Engine* hookEngine) { observeInputEvent(event, hookEngine); });
        Element::setAfterEventsHook([](Engine* hookEngine) { return pollGamepadUIActions(hookEngine); });
        Element::setFrameBeginHook([this](Engine*) { clock().advance(20); });
        Element::setAfterDrawHook([&](Engine*) {
            const std::size_t frame = next++;
            if (frame < frames.size() && frames[frame].check)
                frames[frame].check();
            if (next >= frames.size()) {
                if (editor->running)
                    editor->exitLoop(kRanOut);
                return;
            }
            if (editor->running && frames[next].input)
                frames[next].input();
        });
        if (!frames.empty() && frames[0].input)
            frames[0].input();
        const std::uint32_t result = editor->run();
        Element::setAfterDrawHook({});
        Element::setFrameBeginHook({});
        Element::setAfterEventsHook({});
        Element::setEventObserverHook({});
        return result;
    }

    std::shared_ptr<GameController> controller;
    std::shared_ptr<TouchLayoutEditor> editor;
};

}  // namespace TouchEditorTest
