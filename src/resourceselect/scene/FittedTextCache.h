#pragma once

#include "engine/image/ImageHandle.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

// One text fitted into a width: its image and the image's size.
struct FittedTextImage {
    Image image;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The selection scene's rendered texts by key. A download's progress line
// changes every frame, so an unbounded map would keep a texture per frame;
// the cache keeps the 512 texts used last and frees the others' textures
// as they fall out. Main thread only (the images are renderer textures).
class FittedTextCache {
public:
    static constexpr std::size_t kCapacity = 512;

    // The entry under the key, now the most recently used; nothing on a miss.
    std::optional<FittedTextImage> find(const std::string& key);
    // Stores (or replaces) the entry as the most recently used and drops
    // the least recently used one beyond the capacity.
    void insert(const std::string& key, FittedTextImage entry);
    void clear();
    std::size_t size() const { return index_.size(); }
    bool contains(const std::string& key) const { return index_.count(key) != 0; }

    // The keys from the most to the least recently used (tests read them).
    template <class Visit>
    void forEachKey(Visit visit) const
    {
        for (const auto& [key, entry] : order_)
            visit(std::string_view(key));
    }

private:
    using Order = std::list<std::pair<std::string, FittedTextImage>>;
    Order order_;  // front: used last
    std::unordered_map<std::string, Order::iterator> index_;
};
