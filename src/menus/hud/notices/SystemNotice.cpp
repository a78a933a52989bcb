#include "menus/hud/notices/SystemNotice.h"

std::shared_ptr<SystemNotice> SystemNotice::createDefault(std::int32_t /*mode*/)
{
    return nullptr;
}

SystemNotice::SystemNotice(std::int32_t mode)
{
    name = mode == 1 ? "ScriptMessages" : "SystemNotice";
    mode_ = mode;
}

SystemNotice::~SystemNotice() = default;

std::int32_t SystemNotice::mode() const
{
    return mode_;
}

void SystemNotice::push(const std::string&, std::int32_t) {}
