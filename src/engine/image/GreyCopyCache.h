#pragma once

#include "ImageHandle.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>

// The grey copies of images, made once per image and kept while the image
// lives. Keyed by the image's texture; each entry holds the image only
// weakly, so the cache never keeps a source alive, and an entry whose source
// has gone is dropped at the next frame start (expire) or when it is next
// looked up. Main thread only (the facade serialises other callers).
class GreyCopyCache {
public:
    // More entries than this and the next miss empties the whole cache.
    static constexpr std::size_t kMaxEntries = 4096;

    using MakeGreyCopy = std::function<Image(const Image& source)>;

    // The cached grey copy of `source`, or a new one from `make`, stored when
    // one was made. Empty for an empty source or when `make` fails.
    Image getOrCreate(const Image& source, const MakeGreyCopy& make);

    // Drops every entry whose source image has no owners left.
    void expire();
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<SDL_Texture> source;
        Image greyCopy;
    };
    std::unordered_map<const SDL_Texture*, Entry> entries_;
};
