// The one list of every component type the registry offers. A new component
// class adds its registration here; the reference also keeps the class's
// object file in every program that links the component library.
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/core/ComponentRegistry.h"
#include "ui/components/fades/FadeMask.h"
#include "ui/components/images/ColumnImage.h"
#include "ui/components/images/TransImage.h"
#include "ui/components/items/Item.h"
#include "ui/components/labels/Label.h"
#include "ui/components/labels/TalkLabel.h"
#include "ui/components/video/VideoPlayer.h"

void ComponentRegistry::registerComponentTypes(ComponentRegistry& registry)
{
    ImageContainer::registerType(registry);
    Item::registerType(registry);
    Label::registerType(registry);
    TalkLabel::registerType(registry);
    ColumnImage::registerType(registry);
    TransImage::registerType(registry);
    FadeMask::registerType(registry);
    VideoPlayer::registerType(registry);
}
