#include "menus/dialogs/paper/PaperMenu.h"

std::shared_ptr<PaperMenu> PaperMenu::createDefault()
{
    return nullptr;
}

PaperMenu::PaperMenu()
{
    name = "PaperMenu";
}

PaperMenu::~PaperMenu() = default;

void PaperMenu::close() {}
