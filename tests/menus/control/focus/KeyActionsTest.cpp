// Keys become UI actions through the engine's event pump: real SDL key
// events, the game's event observer, and a window that turns key-downs into
// actions from its raw-event handler.
#include "MenuLoopFixture.h"

#include <optional>

namespace {

using MenuTest::FocusWindow;

class KeyActionsTest : public MenuTest::MenuLoopTest {};

TEST_F(KeyActionsTest, KeysAsOneTable)
{
    struct Case {
        SDL_Scancode key;
        bool down;
        bool repeat;
        bool lettersDisabled;
        std::optional<UIAction> action;
    };
    const std::optional<UIAction> none;
    const Case cases[] = {
        // The directions act on the first press and on every repeat.
        {SDL_SCANCODE_W, true, false, false, UIAction::Up},
        {SDL_SCANCODE_W, true, true, false, UIAction::Up},
        {SDL_SCANCODE_UP, true, true, false, UIAction::Up},
        {SDL_SCANCODE_S, true, true, false, UIAction::Down},
        {SDL_SCANCODE_DOWN, true, false, false, UIAction::Down},
        {SDL_SCANCODE_A, true, true, false, UIAction::Left},
        {SDL_SCANCODE_LEFT, true, true, false, UIAction::Left},
        {SDL_SCANCODE_D, true, false, false, UIAction::Right},
        {SDL_SCANCODE_RIGHT, true, true, false, UIAction::Right},
        // Confirm and Cancel only on the first key-down.
        {SDL_SCANCODE_RETURN, true, false, false, UIAction::Confirm},
        {SDL_SCANCODE_RETURN, true, true, false, none},
        {SDL_SCANCODE_SPACE, true, false, false, UIAction::Confirm},
        {SDL_SCANCODE_SPACE, true, true, false, none},
        {SDL_SCANCODE_ESCAPE, true, false, false, UIAction::Cancel},
        {SDL_SCANCODE_ESCAPE, true, true, false, none},
        // The letters switch silences W, A, S and D, not the arrows.
        {SDL_SCANCODE_W, true, false, true, none},
        {SDL_SCANCODE_A, true, true, true, none},
        {SDL_SCANCODE_S, true, false, true, none},
        {SDL_SCANCODE_D, true, false, true, none},
        {SDL_SCANCODE_UP, true, false, true, UIAction::Up},
        {SDL_SCANCODE_LEFT, true, true, true, UIAction::Left},
        {SDL_SCANCODE_RETURN, true, false, true, UIAction::Confirm},
        // Key-ups never act.
        {SDL_SCANCODE_W, false, false, false, none},
        {SDL_SCANCODE_UP, false, false, false, none},
        {SDL_SCANCODE_RETURN, false, false, false, none},
        {SDL_SCANCODE_ESCAPE, false, false, false, none},
        // Other keys give nothing.
        {SDL_SCANCODE_Q, true, false, false, none},
        {SDL_SCANCODE_F1, true, false, false, none},
        {SDL_SCANCODE_KP_8, true, false, false, none},
    };

    auto window = std::make_shared<FocusWindow>();
    window->handler = [](UIAction) { return true; };
    std::vector<Frame> frames;
    for (const Case& c : cases) {
        frames.push_back({[&window, c] {
                              window->lettersDisabled = c.lettersDisabled;
                              window->received.clear();
                              setGlobalInputMode(InputMode::Pointer);
                              MenuTest::pushKey(c.key, c.down, c.repeat);
                          },
                          [&window, c] {
                              SCOPED_TRACE(testing::Message() << "scancode " << c.key << (c.down ? " down" : " up")
                                                              << (c.repeat ? " repeat" : "")
                                                              << (c.lettersDisabled ? " letters off" : ""));
                              if (c.action) {
                                  EXPECT_EQ(window->received, std::vector<UIAction>{*c.action});
                              } else {
                                  EXPECT_TRUE(window->received.empty());
                              }
                              // Every key-down means the keyboard; a key-up changes nothing.
                              EXPECT_EQ(globalInputMode(), c.down ? InputMode::Keyboard : InputMode::Pointer);
                              EXPECT_EQ(uiActionSource(), InputMode::None);
                          }});
    }
    runFrames(window, std::move(frames));
}

TEST_F(KeyActionsTest, TheMappingLooksAtTheTypeOnlyWhenAskedTo)
{
    AEvent up;
    up.type = AEventType::KeyUp;
    up.id = SDL_SCANCODE_ESCAPE;
    UIAction action = UIAction::ScrollRight;
    EXPECT_TRUE(keyToUIAction(up, action, false));
    EXPECT_EQ(action, UIAction::Cancel);
    action = UIAction::ScrollRight;
    EXPECT_FALSE(keyDownToUIAction(up, action, false));
    EXPECT_EQ(action, UIAction::ScrollRight) << "untouched when nothing maps";

    // The window's answer is the dispatch's answer, and the source is the
    // keyboard only while the window handles it.
    FocusWindow window;
    InputMode sourceSeen = InputMode::None;
    window.handler = [&sourceSeen](UIAction) {
        sourceSeen = uiActionSource();
        return false;
    };
    AEvent down = up;
    down.type = AEventType::KeyDown;
    EXPECT_FALSE(dispatchKeyAsUIAction(down, window, false));
    EXPECT_EQ(sourceSeen, InputMode::Keyboard);
    EXPECT_EQ(uiActionSource(), InputMode::None);
    EXPECT_EQ(globalInputMode(), InputMode::Keyboard);
}

}  // namespace
