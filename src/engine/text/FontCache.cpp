/*
 * Opens fonts on demand from a primary source and an optional fallback, and keeps one primary and
 * at most one fallback for each requested size. A lookup that misses opens the primary, attaches
 * the fallback and then stores the pair. Fonts of all sizes read through shared streams, and
 * memory streams read bytes the cache owns, so teardown must go fonts, then streams, then bytes.
 * Changing the source closes every font, so pointers handed out earlier must not be used
 * afterwards.
 */
#include "engine/text/FontCache.h"

#include "platform/log/Log.h"

#include <new>
#include <utility>

FontCache::~FontCache()
{
    release();
}

bool FontCache::setData(FileBuffer primary, int primarySize, FileBuffer fallback, int fallbackSize)
{
    if (!primary || primarySize <= 0)
        return false;
    closeAllFonts();
    releaseFallbackSource();
    releasePrimarySource();
    // SDL reads this memory in place without copying it, so the bytes must outlive the stream.
    // They are kept only once the stream exists; moving the owner does not move the bytes.
    primaryStream_ = SDL_IOFromConstMem(primary.get(), static_cast<std::size_t>(primarySize));
    if (primaryStream_)
        primaryBytes_ = std::move(primary);
    if (fallback && fallbackSize > 0) {
        fallbackStream_ = SDL_IOFromConstMem(fallback.get(), static_cast<std::size_t>(fallbackSize));
        if (fallbackStream_)
            fallbackBytes_ = std::move(fallback);
    }
    return true;
}

void FontCache::setFile(const std::string& path)
{
    closeAllFonts();
    releaseFallbackSource();
    path_ = path;
    releasePrimarySource();
    primaryStream_ = SDL_IOFromFile(path.c_str(), "rb");
    if (!primaryStream_)
        logMessage("there is no fontData\n");
}

TTF_Font* FontCache::fontForSize(int size)
{
    if (size < 1)
        return nullptr;
    if (const auto found = fonts_.find(size); found != fonts_.end())
        return found->second;
    TTF_Font* font = openPrimary(size);
    if (!font)
        return nullptr;
    attachFallback(font, size);
    try {
        fonts_.emplace(size, font);
    } catch (const std::bad_alloc&) {
        // Uncached: close it with its fallback rather than lose track of them.
        if (const auto fallback = fallbacks_.find(size); fallback != fallbacks_.end()) {
            TTF_CloseFont(font);
            TTF_CloseFont(fallback->second);
            fallbacks_.erase(fallback);
        } else {
            TTF_CloseFont(font);
        }
        return nullptr;
    }
    return font;
}

TTF_Font* FontCache::openPrimary(int size)
{
    if (primaryStream_) {
        // Every size shares the stream; a font remembers where it started.
        if (SDL_SeekIO(primaryStream_, 0, SDL_IO_SEEK_SET) != 0)
            return nullptr;
        // Passing false leaves the stream open when the font closes, since the cache owns it and
        // other sizes still read from it.
        return TTF_OpenFontIO(primaryStream_, false, static_cast<float>(size));
    }
    if (path_.empty())
        return nullptr;
    return TTF_OpenFont(path_.c_str(), static_cast<float>(size));
}

void FontCache::attachFallback(TTF_Font* font, int size)
{
    // A fallback that is missing or fails is no error: the primary is then used alone.
    if (!fallbackStream_ || SDL_SeekIO(fallbackStream_, 0, SDL_IO_SEEK_SET) != 0)
        return;
    // A bitmap primary is drawn at its own height, and so must its fallback.
    const int fallbackSize = TTF_FontIsScalable(font) ? size : TTF_GetFontHeight(font);
    // With a 16-pixel bitmap primary requested at 24, the fallback opens at 16, so later scaling
    // to 24 enlarges both fonts' glyphs alike. It is still stored under 24, the key its primary
    // uses.
    TTF_Font* fallback = TTF_OpenFontIO(fallbackStream_, false, static_cast<float>(fallbackSize));
    if (!fallback)
        return;
    bool kept = false;
    if (TTF_AddFallbackFont(font, fallback)) {
        try {
            fallbacks_.emplace(size, fallback);
            kept = true;
        } catch (const std::bad_alloc&) {
            // Detach before closing, or the primary would keep pointing at a closed font.
            TTF_RemoveFallbackFont(font, fallback);
        }
    }
    if (!kept)
        TTF_CloseFont(fallback);
}

void FontCache::closeAllFonts()
{
    for (const auto& [size, font] : fonts_)
        TTF_CloseFont(font);
    fonts_.clear();
    for (const auto& [size, fallback] : fallbacks_)
        TTF_CloseFont(fallback);
    fallbacks_.clear();
}

void FontCache::releaseFallbackSource()
{
    // The null test and the reset to null let this run repeatedly, as when release is followed by
    // the destructor.
    if (fallbackStream_) {
        SDL_CloseIO(fallbackStream_);
        fallbackStream_ = nullptr;
    }
    fallbackBytes_.reset();
}

void FontCache::releasePrimarySource()
{
    if (primaryStream_) {
        SDL_CloseIO(primaryStream_);
        primaryStream_ = nullptr;
    }
    primaryBytes_.reset();
}

void FontCache::release()
{
    closeAllFonts();
    releaseFallbackSource();
    releasePrimarySource();
}
