#pragma once

#include <cstdint>

// A change of the player's inventory, magics or state that a window may be
// showing. The inventory, the magic lists and the player announce each one
// through LiveWorld::announce when it happens; the live world hands it to
// its windows (the menu controller refreshes the window that shows it), so
// the model never knows the menus.
enum class WorldChange : std::uint8_t {
    BagGoods,            // the goods in the bag
    BottomGoods,         // the goods on the bottom bar
    WornGoods,           // the equipment worn, and what it adds to the player
    Money,               // the player's money
    PlayerStatus,        // the player's attributes, life, thew and mana
    StoredMagic,         // the magics in the store
    BottomMagic,         // the magics on the bottom bar
    PracticeMagic,       // the practised magic
    PracticeLevel,       // the practised magic's level
    PracticeExperience,  // the practised magic's experience
    KnownMagic,          // any magic the player knows (the equipment window's list)
};
