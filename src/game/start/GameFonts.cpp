/*
 * Hands the engine its text font and cursor, taken from the active pack, the assets collection or
 * the settings. Fonts are tried in a fixed order and each one that loads replaces the one before,
 * so a failed read leaves the earlier font in use. engineFontLoaded_ tells whether the
 * collection's font is the current one; code that installs another font must clear it, or a later
 * loadEngineFont would return without restoring it.
 */
#include "game/start/GameFonts.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageFiles.h"
#include "engine/text/FontSelection.h"
#include "platform/config/Config.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourceExistence.h"
#include "resources/ResourceManager.h"

#include <utility>

namespace game_fonts_detail {

constexpr const char* kDefaultFontName = "default";

// The bytes go to the engine alone: a font of the pack or of the
// collection has no fallback.
void useFontAlone(FileBuffer bytes, std::int32_t size)
{
    Engine::getInstance().setFontData(std::move(bytes), size, nullptr, 0);
}

}  // namespace game_fonts_detail

void GameFonts::loadEngineFont()
{
    if (engineFontLoaded_)
        return;
    FileBuffer bytes;
    std::int32_t size = 0;
    if (File::readCollectionFile(kEngineFont, bytes, size) && size > 0) {
        game_fonts_detail::useFontAlone(std::move(bytes), size);
        engineFontLoaded_ = true;
        logMessage("Game: loaded bundled engine font\n");
        return;
    }
    logMessage("Game: engine font is unavailable (%s); continuing without a font\n", kEngineFont);
}

bool GameFonts::loadPackFont()
{
    if (!ResourceManager::instance().hasActivePack())
        return false;
    FileBuffer bytes;
    std::int32_t size = 0;
    // An empty file counts as no font, so the caller falls back to the engine font.
    if (!File::readActivePackFile(kPackFont, bytes, size) || size <= 0)
        return false;
    game_fonts_detail::useFontAlone(std::move(bytes), size);
    engineFontLoaded_ = false;
    logMessage("Game: loaded active resource font\n");
    return true;
}

void GameFonts::loadSettingsFont()
{
    const std::string& name = Config::settings().font;
    // Asks whether the pack's font file exists, not whether it was loaded: a pack font that could
    // not be read still keeps the settings font out.
    if (name == game_fonts_detail::kDefaultFontName || File::existsInActivePack(kPackFont))
        return;
    SelectedFontData data = loadSelectedFontData(name, true);
    if (!data.primary || data.primarySize <= 0)
        return;
    Engine::getInstance().setFontData(std::move(data.primary), data.primarySize, std::move(data.fallback),
                                      data.fallbackSize);
    engineFontLoaded_ = false;
}

void GameFonts::loadFontsAndCursor()
{
    logMessage("Init Game Font\n");
    if (!loadPackFont())
        loadEngineFont();
    // Comes after the engine font, which stays in use when the chosen font cannot be loaded.
    loadSettingsFont();
    logMessage("Init Cursor\n");
    Engine::getInstance().setCursorAnimation(loadCursorImage());
}

IMPImagePtr GameFonts::loadCursorImage()
{
    IMPImagePtr cursor = IMP::createIMPImage(kAsfCursor, false);
    if (!cursor)
        cursor = IMP::createIMPImage(kMpcCursor, false);
    return cursor;
}
