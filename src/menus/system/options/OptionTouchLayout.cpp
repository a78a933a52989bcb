// The more-settings row "touchLayoutButton": the touch layout editor, run
// over the panel while a game shows its touch controls, with the touch
// panels of play hidden meanwhile and laid out from the settings after.
#include "menus/system/options/Option.h"
#include "menus/system/options/touch/TouchLayoutEditor.h"

#include "world/LiveWorld.h"

#include <memory>

void Option::openTouchLayoutEditor()
{
    LiveWorld* world = LiveWorld::current();
    if (!world || !world->hasGameController() || !world->areTouchControlsVisible())
        return;
    const auto editor = std::make_shared<TouchLayoutEditor>(*world, fallbackButtonStyle);
    world->beginTouchLayoutEditing();
    addChild(editor);
    editor->run();  // 1 applied, 2 cancelled: the game takes the settings either way
    removeChild(editor);
    world->endTouchLayoutEditing();
    refreshMoreSettings();
    configureFocus("touchLayoutButton");
}
