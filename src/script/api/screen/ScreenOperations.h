#pragma once

#include <cstdint>
#include <optional>
#include <string>

class LiveWorld;

// The scripts' screen: the camera, fades, lights, colours and the map's
// screen switches.
namespace ScreenOperations {

// ---- Screen, camera, colour and fades ----

// Without a camera, weather or world state the operation that needs it
// does nothing.

// MoveScreen: a blocking directional move of the camera. With the
// normalised MoveScreen profile and a speed given, exactly `distance`
// units (nothing for 0 or less); otherwise distance + 1 units at the
// speed (1 when none, at most 1000; nothing for a negative distance or
// speed). The world's input is off during the move and as before after.
void moveScreen(LiveWorld& world, std::int32_t direction, std::int32_t distance, std::optional<std::int32_t> speed);

// MoveScreenEx: a blocking move to the tile; below 0 keeps the camera's
// own column or row. Returns at once when the camera stands there.
// Nothing for a negative speed.
void moveScreenTo(LiveWorld& world, std::int32_t x, std::int32_t y, std::int32_t speed);

// SetMapPos: the view stops following and is placed at the tile (with
// the camera's fixed placing offset), inside the map.
void setMapPos(LiveWorld& world, std::int32_t x, std::int32_t y);

// SetPlayerScn and the restore of a saved game: the view follows the
// character the player controls, else the player; with `snap` it jumps
// there at once.
void centerCamera(LiveWorld& world, bool snap);

// DisableMapScroll / EnableMapScroll: following stops; following starts
// again with the follow target kept, and the view jumps there.
void disableMapScroll(LiveWorld& world);
void enableMapScroll(LiveWorld& world);

// FadeIn / FadeOut: block until the screen is fully lit, or down to the
// fade level; at once when there is nothing to fade.
void fadeIn(LiveWorld& world);
void fadeOut(LiveWorld& world);

// SetFadeLum, SetMainLum, SetMapTime: stored in the world state (a save
// keeps them) and applied to the weather.
void setFadeLum(LiveWorld& world, std::int32_t level);
void setMainLum(LiveWorld& world, std::int32_t level);
void setMapTime(LiveWorld& world, std::int32_t time);

// The tint word of ChangeASFColor and ChangeMapColor: the low 8 bits of
// each channel as 0xRRGGBB, except black, which is Global::kGreyTint
// (the world draws the grey copy of the image).
std::uint32_t tintWord(std::int32_t red, std::int32_t green, std::int32_t blue);

// ChangeASFColor: the tint of characters, objects and effects.
void changeSpriteColor(LiveWorld& world, std::int32_t red, std::int32_t green, std::int32_t blue);

// ChangeMapColor: the tint of the map's tiles.
void changeMapColor(LiveWorld& world, std::int32_t red, std::int32_t green, std::int32_t blue);

// ChangeMapColorPlus: "#RRGGBB" or "RRGGBB" (later characters ignored),
// empty or "#000000" white. False, logged and the colour kept, for any
// other text.
bool changeScreenColor(LiveWorld& world, const std::string& text);

// OpenWaterEffect / CloseWaterEffect.
void setWaterEffect(LiveWorld& world, bool on);

// SetShowMapPos.
void setShowMapPos(LiveWorld& world, bool on);

}  // namespace ScreenOperations
