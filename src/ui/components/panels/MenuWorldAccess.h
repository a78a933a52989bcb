#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// What the menu windows need of the live game world, without the ui layer
// knowing the game: the game installs one access while a world exists (its
// game manager's constructor installs it, its destructor removes it) and
// tests install doubles. No access installed means no world is running, as
// on the title screen before a game.
//
// Main thread only, like the menus that ask.
struct MenuWorldAccess {
    // Whether the world's alternative interface theme is on and its files
    // exist; menu files under "ini\ui\" are then looked for in its folder.
    using ThemePredicate = std::function<bool()>;
    // The value of a player binding key ("player.level", ...); 0 for any
    // key the world does not know.
    using BindingFunction = std::function<std::int32_t(const std::string& key)>;

    ThemePredicate themeActive;  // empty: the theme is off
    BindingFunction bindingValue;  // empty: bound labels keep their text

    // Replaces the installed access.
    static void install(MenuWorldAccess access);
    // Removes it: from now on no world exists for the menus.
    static void remove();
    // A copy of the installed access, or nothing without a world. Callers
    // work on the copy, so a callback may replace or remove the access.
    static std::optional<MenuWorldAccess> current();
};
