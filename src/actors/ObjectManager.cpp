#include "actors/ObjectManager.h"

ObjectManager::ObjectManager()
{
    setPriority(kPriority);
}
