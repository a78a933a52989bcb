// A text image in a font given for one call only (a font of the pack's own
// for one label, say): opened from the caller's bytes, used and closed.
#include "engine/core/EngineBase.h"

#include "engine/text/GlyphScaling.h"

#include <SDL3/SDL_iostream.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

struct FontCloser {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using FontHandle = std::unique_ptr<TTF_Font, FontCloser>;

// The font closes its stream; a font that does not open closes it at once.
FontHandle openFontFromBytes(const void* bytes, int length, int size)
{
    SDL_IOStream* stream = SDL_IOFromConstMem(bytes, static_cast<std::size_t>(length));
    if (!stream)
        return {};
    return FontHandle(TTF_OpenFontIO(stream, true, static_cast<float>(size)));
}

// Where the text wraps, in the font's own pixels; 0: only at line breaks.
// A bitmap font draws at its own height, so the width shrinks with it.
int wrapWidthFor(TTF_Font* font, int wrapWidth, int size)
{
    const int height = TTF_GetFontHeight(font);
    if (!TTF_FontIsScalable(font) && height > 0) {
        if (wrapWidth < 1)
            return 0;
        return static_cast<int>(std::max<std::int64_t>(1, std::int64_t{wrapWidth} * height / size));
    }
    return std::max(wrapWidth, 0);
}

}  // namespace

Image EngineBase::createTextImageWithFont(const void* fontBytes, int fontLength, std::string_view text, int size,
                                          std::uint32_t colour, int wrapWidth, const void* fallbackBytes,
                                          int fallbackLength)
{
    if (!fontBytes || fontLength <= 0 || text.empty() || size <= 0)
        return {};
    FontHandle font = openFontFromBytes(fontBytes, fontLength, size);
    if (!font)
        return {};
    FontHandle fallback;
    if (fallbackBytes && fallbackLength > 0) {
        const int fallbackSize = TTF_FontIsScalable(font.get()) ? size : TTF_GetFontHeight(font.get());
        fallback = openFontFromBytes(fallbackBytes, fallbackLength, fallbackSize);
        if (fallback && !TTF_AddFallbackFont(font.get(), fallback.get()))
            fallback.reset();
    }

    const SDL_Color textColour = opaqueTextColour(colour);
    const int wrap = wrapWidthFor(font.get(), wrapWidth, size);
    SurfaceHandle surface = makeSurfaceHandle(
        wrap > 0 ? TTF_RenderText_Blended_Wrapped(font.get(), text.data(), text.size(), textColour, wrap)
                 : TTF_RenderText_Blended(font.get(), text.data(), text.size(), textColour));
    Image image = imageFromTextSurface(font.get(), scaleGlyphSurface(font.get(), std::move(surface), size), colour);
    font.reset();  // the primary before its fallback
    return image;
}
