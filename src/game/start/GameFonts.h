#pragma once

#include "engine/sprites/IMPImage.h"

// The game's text font and mouse cursor. A pack's own "font/font.ttf" wins;
// otherwise the engine font of the assets collection is used, read again
// only when a pack font had replaced it. A font chosen in the settings
// stands in for the engine font in packs without a font of their own.
class GameFonts {
public:
    static constexpr const char* kEngineFont = "engine/font/font.ttf";
    static constexpr const char* kPackFont = "font/font.ttf";
    static constexpr const char* kAsfCursor = "asf\\ui\\common\\mouse.asf";
    static constexpr const char* kMpcCursor = "mpc\\ui\\common\\mouse.mpc";

    // Loads the engine font unless it is already the engine's font; a
    // missing font is logged and the game goes on without one.
    void loadEngineFont();
    // The pack's fonts and then its cursor (at start and after every pack switch).
    void loadFontsAndCursor();

    // True while the engine font of the assets collection is the current font.
    bool engineFontLoaded() const { return engineFontLoaded_; }

    // The pack's cursor sprite: the ASF one, else the MPC one, else empty.
    static IMPImagePtr loadCursorImage();

private:
    // The pack's own font; false when it has none.
    bool loadPackFont();
    // The font named in the settings, for packs without their own.
    void loadSettingsFont();

    bool engineFontLoaded_ = false;
};
