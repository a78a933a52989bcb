// The tints of sprites, tiles and the screen, and the small display
// switches; all of them are saved game state that the world draw reads.
#include "script/api/screen/ScreenOperations.h"

#include "platform/log/Log.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

std::uint32_t ScreenOperations::tintWord(std::int32_t red, std::int32_t green, std::int32_t blue)
{
    const auto r = static_cast<std::uint32_t>(red) & 0xFFu;
    const auto g = static_cast<std::uint32_t>(green) & 0xFFu;
    const auto b = static_cast<std::uint32_t>(blue) & 0xFFu;
    // A black tint would blank every sprite; black asks for the grey copy.
    if (r == 0 && g == 0 && b == 0)
        return Global::kGreyTint;
    return r << 16 | g << 8 | b;
}

void ScreenOperations::changeSpriteColor(LiveWorld& world, std::int32_t red, std::int32_t green, std::int32_t blue)
{
    if (Global* global = world.global())
        global->spriteTint = tintWord(red, green, blue);
}

void ScreenOperations::changeMapColor(LiveWorld& world, std::int32_t red, std::int32_t green, std::int32_t blue)
{
    if (Global* global = world.global())
        global->tileTint = tintWord(red, green, blue);
}

bool ScreenOperations::changeScreenColor(LiveWorld& world, const std::string& text)
{
    Global* global = world.global();
    if (!global)
        return false;
    if (global->setScreenColorText(text))
        return true;
    logMessage("ChangeMapColorPlus: invalid RGB color.\n");
    return false;
}

void ScreenOperations::setWaterEffect(LiveWorld& world, bool on)
{
    if (Global* global = world.global())
        global->waterEnabled = on;
}

void ScreenOperations::setShowMapPos(LiveWorld& world, bool on)
{
    if (Global* global = world.global())
        global->scriptShowMapPos = on;
}
