#include "resourceselect/scene/ResourceSelectScene.h"

#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "resourceselect/scene/ScenePlacement.h"
#include "ui/components/buttons/FlatTextButton.h"

// Members that the scene's save transfer
// owns. Until each of those arrives it is answered here in
// its simplest form, so the dialogs and overlays can show, hide and refresh
// the controls the way they will.

bool ResourceSelectScene::importTargetHasSaves() const
{
    return false;  // the save transfer checks the target slot folder
}

void ResourceSelectScene::finishSaveTransfer(const GameLoading::ExclusiveLoadingCompletion&)
{
    // The save transfer words its own outcome; until it does, its dialog closes.
    dialogMode_ = DialogMode::None;
    updateDialogButtons();
    setMainControlsShown(true);
    focusEntry("save-management");
    switchListHighlightOn();
}
