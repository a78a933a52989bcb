/*
 * Keeps one optional access in a function-local static, created on first use, which install
 * overwrites, remove empties and current copies out.
 */
#include "ui/components/panels/MenuWorldAccess.h"

#include <utility>

namespace {

std::optional<MenuWorldAccess>& installedAccess()
{
    static std::optional<MenuWorldAccess> access;
    return access;
}

}  // namespace

void MenuWorldAccess::install(MenuWorldAccess access)
{
    installedAccess() = std::move(access);
}

void MenuWorldAccess::remove()
{
    installedAccess().reset();
}

std::optional<MenuWorldAccess> MenuWorldAccess::current()
{
    return installedAccess();
}
