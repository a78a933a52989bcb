#pragma once

#include "platform/files/reading/WholeFileRead.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <string>
#include <unordered_map>

// The engine's font source and the fonts opened from it.
//
// The source is a primary font (a file, or bytes the cache owns) and an
// optional fallback font (bytes the cache owns) that supplies the glyphs
// the primary lacks. Fonts are opened lazily, once per pixel size, and kept
// until the source changes. Main thread only: nothing here is locked.
class FontCache {
public:
    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Takes both buffers over. Missing primary bytes or a size <= 0 change
    // nothing (the fallback handed over is freed); false then.
    bool setData(FileBuffer primary, int primarySize, FileBuffer fallback, int fallbackSize);
    // The file becomes the primary source. When it cannot be opened now it
    // is still kept: each size then tries the path itself.
    void setFile(const std::string& path);

    // The primary font at `size` pixels with the fallback attached; null for
    // a size below 1 or when the font does not open (nothing is cached, so
    // the next call tries again).
    TTF_Font* fontForSize(int size);
    bool hasOpenFonts() const { return !fonts_.empty() || !fallbacks_.empty(); }

    // Closes every opened font: the primaries first, then their fallbacks.
    void closeAllFonts();
    // Closes the fallback stream and frees its bytes.
    void releaseFallbackSource();
    // Everything: opened fonts, the fallback source, the primary stream and
    // its bytes. The path stays (it holds no resource).
    void release();

private:
    TTF_Font* openPrimary(int size);
    void attachFallback(TTF_Font* font, int size);
    void releasePrimarySource();

    std::string path_;
    FileBuffer primaryBytes_;
    SDL_IOStream* primaryStream_ = nullptr;  // wins over the path when both are set
    FileBuffer fallbackBytes_;
    SDL_IOStream* fallbackStream_ = nullptr;
    std::unordered_map<int, TTF_Font*> fonts_;      // pixel size -> primary font
    std::unordered_map<int, TTF_Font*> fallbacks_;  // pixel size -> fallback attached to it
};
