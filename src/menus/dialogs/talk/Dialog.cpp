#include "menus/dialogs/talk/Dialog.h"

std::shared_ptr<Dialog> Dialog::createDefault()
{
    return nullptr;
}

Dialog::Dialog()
{
    name = "Dialog";
}

Dialog::~Dialog() = default;
