// The one list of every component type the registry offers. A new component
// class adds its registration here; the reference also keeps the class's
// object file in every program that links the component library.
#include "ui/components/buttons/Button.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/buttons/ChooseTextButton.h"
#include "ui/components/buttons/DragButton.h"
#include "ui/components/buttons/DragRoundButton.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/buttons/RoundButton.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/core/ComponentRegistry.h"
#include "ui/components/fades/FadeMask.h"
#include "ui/components/images/ColumnImage.h"
#include "ui/components/images/TransImage.h"
#include "ui/components/input/Joystick.h"
#include "ui/components/items/Item.h"
#include "ui/components/labels/Label.h"
#include "ui/components/labels/TalkLabel.h"
#include "ui/components/lists/ListBox.h"
#include "ui/components/lists/MemoText.h"
#include "ui/components/scroll/FlatScrollbar.h"
#include "ui/components/scroll/Scrollbar.h"
#include "ui/components/video/VideoPlayer.h"

// Runs on the registry that instance() is still building and passes it to one class after another.
// The order of the calls does not matter while the names differ, because the registry's map sorts
// by name; with a repeated name the later call would replace the earlier factory.
void ComponentRegistry::registerComponentTypes(ComponentRegistry& registry)
{
    ImageContainer::registerType(registry);
    Button::registerType(registry);
    TextButton::registerType(registry);
    FlatTextButton::registerType(registry);
    ChooseTextButton::registerType(registry);
    CheckBox::registerType(registry);
    RoundButton::registerType(registry);
    DragButton::registerType(registry);
    DragRoundButton::registerType(registry);
    Joystick::registerType(registry);
    Item::registerType(registry);
    Label::registerType(registry);
    TalkLabel::registerType(registry);
    Scrollbar::registerType(registry);
    FlatScrollbar::registerType(registry);
    ListBox::registerType(registry);
    MemoText::registerType(registry);
    // ColumnImage derives from ImageContainer and hides the inherited registerType with its own. A
    // derived class that declares none would still compile in this list, but the base's
    // registration would run in its place.
    ColumnImage::registerType(registry);
    TransImage::registerType(registry);
    // This stores a factory and builds nothing: FadeMask's constructor, which asks the engine for
    // its mask, runs when create is called.
    FadeMask::registerType(registry);
    VideoPlayer::registerType(registry);
}
