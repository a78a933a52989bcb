/*
 * Builds the list of fonts a player can choose from and loads the bytes for a chosen one. The list
 * is read from an ini file under the engine folder, and entries that are incomplete, repeated or
 * point outside that folder are dropped. Loading goes through the same list, so an id can only
 * reach a file that passed those checks. The final selection ranks the active pack's font first,
 * then the listed font with the engine font as fallback, then the engine font alone.
 */
#include "engine/text/FontSelection.h"

#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourceExistence.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

namespace {

constexpr std::int32_t kFontListLimit = 65536;
constexpr std::int32_t kFontFileLimit = 33554432;  // 32 MiB
// Caps the entries read, so a huge Count in the ini file cannot make the loop run long.
constexpr std::int64_t kMaxListedFonts = 64;
constexpr const char* kDefaultFontId = "default";
constexpr const char* kPackFont = "font/font.ttf";
constexpr const char* kEngineFont = "engine/font/font.ttf";

// A listed file must stay below "engine/": relative, no drive or folder
// escapes, "/" separators only.
bool isSafeListedFile(const std::string& file)
{
    if (file.empty() || file.find(':') != std::string::npos || file.find('\\') != std::string::npos)
        return false;
    const std::filesystem::path path(file);
    if (path.has_root_directory() || path.has_root_name())
        return false;
    // Whole path parts are compared: "font/../../x.ttf" is refused, while "font/a..b.ttf" passes.
    return std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

bool isListed(const std::vector<FontListEntry>& fonts, const std::string& id)
{
    return std::any_of(fonts.begin(), fonts.end(), [&](const FontListEntry& entry) { return entry.id == id; });
}

// True when the bytes open as a font (the test font is closed again).
bool opensAsFont(const FileBuffer& bytes, std::int32_t size)
{
    // The stream reads the caller's bytes in place and the font reads the stream, so the font is
    // closed first and the stream second, while the bytes are still alive.
    SDL_IOStream* stream = SDL_IOFromConstMem(bytes.get(), static_cast<std::size_t>(size));
    if (!stream)
        return false;
    TTF_Font* font = TTF_OpenFontIO(stream, false, 20.0f);
    const bool opened = font != nullptr;
    if (font)
        TTF_CloseFont(font);
    SDL_CloseIO(stream);
    return opened;
}

}  // namespace

std::vector<FontListEntry> listAvailableFonts()
{
    // The default entry is always first and has an empty file, so the result is never empty even
    // when the ini file cannot be read.
    std::vector<FontListEntry> fonts{{kDefaultFontId, "默认字体", ""}};
    FileBuffer text;
    std::int32_t size = 0;
    if (!File::readCollectionFileWithLimit("engine/font/fonts.ini", text, size, kFontListLimit))
        return fonts;
    const INIReader ini = INIReader::fromText(text.get());
    // Count = 3 reads Font0 to Font2, a missing or negative Count reads none, and 500 is cut to
    // 64.
    const std::int64_t count = std::min(ini.getInteger("Fonts", "Count", 0), kMaxListedFonts);
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string section = "Font" + std::to_string(i);
        FontListEntry entry{ini.getString(section, "Id", ""), ini.getString(section, "Name", ""),
                            ini.getString(section, "File", "")};
        // A bad entry is skipped without ending the loop. For a repeated id the first entry wins,
        // and the default id cannot be redefined.
        if (entry.id.empty() || entry.name.empty() || entry.id == kDefaultFontId || !isSafeListedFile(entry.file) ||
            isListed(fonts, entry.id))
            continue;
        fonts.push_back(std::move(entry));
    }
    return fonts;
}

bool loadListedFontData(const std::string& id, FileBuffer& bytes, std::int32_t& size)
{
    bytes.reset();
    size = 0;
    for (const FontListEntry& entry : listAvailableFonts()) {
        // The empty file rules out the default entry, so asking for the default id returns false.
        if (entry.id != id || entry.file.empty())
            continue;
        FileBuffer candidate;
        std::int32_t candidateSize = 0;
        // The outputs are filled only after the candidate opens as a font, so on false they stay
        // empty.
        if (File::readCollectionFileWithLimit("engine/" + entry.file, candidate, candidateSize, kFontFileLimit) &&
            candidateSize > 0 && opensAsFont(candidate, candidateSize)) {
            bytes = std::move(candidate);
            size = candidateSize;
            return true;
        }
    }
    return false;
}

SelectedFontData loadSelectedFontData(const std::string& id, bool usePackFont)
{
    SelectedFontData selected;
    // A non-empty pack font is returned as it is, without a trial opening and without a fallback.
    if (usePackFont && File::readActivePackFileWithLimit(kPackFont, selected.primary, selected.primarySize,
                                                         kFontFileLimit) &&
        selected.primarySize > 0)
        return selected;
    // A failed or empty pack read must leave nothing behind before the engine font is read into
    // the same fields.
    selected.primary.reset();
    selected.primarySize = 0;
    File::readCollectionFileWithLimit(kEngineFont, selected.primary, selected.primarySize, kFontFileLimit);

    // A pack font that exists, even an unusable one, keeps the player's choice out.
    if (id == kDefaultFontId || (usePackFont && File::existsInActivePack(kPackFont)))
        return selected;
    FileBuffer listed;
    std::int32_t listedSize = 0;
    if (loadListedFontData(id, listed, listedSize)) {
        // The engine font moves to the fallback before primary is overwritten; in the other order
        // its bytes would be lost. The listed font then comes first, and the engine font supplies
        // the glyphs it lacks.
        selected.fallback = std::move(selected.primary);
        selected.fallbackSize = selected.primarySize;
        selected.primary = std::move(listed);
        selected.primarySize = listedSize;
        return selected;
    }
    logMessage("Font: selected font %s is unavailable; using the original font\n", id.c_str());
    return selected;
}
