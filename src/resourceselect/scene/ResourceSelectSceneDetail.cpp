#include "resourceselect/scene/ResourceSelectScene.h"

#include "resourceselect/packlist/DescriptionScrollbar.h"
#include "resourceselect/scene/ScenePlacement.h"

// The detail panel of the selected pack.

int ResourceSelectScene::layoutDetailTitle(int /*width*/)
{
    return 0;
}

void ResourceSelectScene::drawDetailPanel() {}

bool ResourceSelectScene::handleDescriptionTouch(const AEvent& /*event*/)
{
    return false;
}

void ResourceSelectScene::resetDescriptionLayout()
{
    descriptionPointer_ = kNoPointer;
    if (descriptionScrollbar_)
        setElementShown(*descriptionScrollbar_, false);
}

bool ResourceSelectScene::isShownRowRemovable() const
{
    return false;
}
