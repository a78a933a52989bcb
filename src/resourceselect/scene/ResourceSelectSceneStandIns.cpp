#include "resourceselect/scene/ResourceSelectScene.h"

#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "resourceselect/scene/ScenePlacement.h"
#include "ui/components/buttons/FlatTextButton.h"

// The settings page's refresh, answered here in its simplest form until the
// page arrives, so the overlay can show and hide its controls the way it will.

void ResourceSelectScene::refreshDisplaySettingsPage(bool shown)
{
    // Only the page's four action buttons until the page itself arrives.
    for (std::size_t index = 0; index < displaySettingsButtons_.size(); ++index) {
        if (displaySettingsButtons_[index])
            setElementState(*displaySettingsButtons_[index], shown && index >= 10, shown && index >= 10);
    }
}
