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

void PaperMenu::open(std::int32_t, const std::vector<std::string>&) {}
