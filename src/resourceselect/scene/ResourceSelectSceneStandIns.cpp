#include "resourceselect/scene/ResourceSelectScene.h"

#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "platform/text/SemanticVersion.h"
#include "resources/profile/ProgramVersion.h"
#include "resourceselect/scene/ScenePlacement.h"
#include "ui/components/buttons/FlatTextButton.h"

// Members that the scene's program update and save transfer
// own. Until each of those arrives it is answered here in
// its simplest form, so the dialogs and overlays can show, hide and refresh
// the controls the way they will.

void ResourceSelectScene::refreshProgramActionButton()
{
    if (programActionButton_)
        setElementState(*programActionButton_, false, false);  // no program release yet
}

bool ResourceSelectScene::importTargetHasSaves() const
{
    return false;  // the save transfer checks the target slot folder
}

bool ResourceSelectScene::programReleaseOffered() const
{
    // The program update puts the offered release first among the items;
    // until the application catalog arrives, "newer" is read from it.
    if (installRequest_.confirmationItems.empty())
        return false;
    const SemanticVersion offered = parseSemanticVersion(installRequest_.confirmationItems.front().version);
    const SemanticVersion program = parseSemanticVersion(kProgramVersion);
    return offered.status == SemanticVersionStatus::Ok && compareSemanticVersions(offered, program) > 0;
}
