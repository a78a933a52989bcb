// What the skill tree window does with pointer presses.
#include "menus/inventory/character/SkillTreeMenu.h"

bool SkillTreeMenu::hitTest(int, int)
{
    return true;
}
