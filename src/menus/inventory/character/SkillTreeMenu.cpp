#include "menus/inventory/character/SkillTreeMenu.h"

std::shared_ptr<SkillTreeMenu> SkillTreeMenu::createDefault()
{
    return nullptr;
}

SkillTreeMenu::SkillTreeMenu()
{
    name = "SkillTreeMenu";
}

SkillTreeMenu::~SkillTreeMenu() = default;

void SkillTreeMenu::close(bool) {}

bool SkillTreeMenu::open()
{
    return false;
}
