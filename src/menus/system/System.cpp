/*
 * Keeps a mode number for a named panel, while its factory returns null.
 */
#include "menus/system/System.h"

std::shared_ptr<System> System::createDefault(std::int32_t /*mode*/)
{
    return nullptr;
}

System::System(std::int32_t mode)
{
    name = "System";
    mode_ = mode;
}

System::~System() = default;

std::int32_t System::mode() const
{
    return mode_;
}
