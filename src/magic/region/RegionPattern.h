#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

// One hit of a hand-drawn launch pattern: a pixel offset from the origin
// cell and the delay of the animation frame it comes from.
struct RegionPoint {
    float x = 0.0f;          // pixels to the right of the origin
    float y = 0.0f;          // pixels below the origin
    std::int32_t delay = 0;  // milliseconds, at least 0
};

// The points of a region file, one list per direction 0..7 once loaded;
// no list at all before a load and after a failed one.
//
// Every effect embeds a copy of its magic, so copies share the loaded lists
// (they never change after the load) instead of duplicating up to a quarter
// of a million points per effect.
class RegionPattern {
public:
    using List = std::vector<RegionPoint>;

    bool empty() const { return !lists_ || lists_->empty(); }
    std::size_t size() const { return lists_ ? lists_->size() : 0; }
    const List& operator[](std::size_t index) const { return (*lists_)[index]; }
    std::vector<List>::const_iterator begin() const { return lists_ ? lists_->begin() : noLists().begin(); }
    std::vector<List>::const_iterator end() const { return lists_ ? lists_->end() : noLists().end(); }
    // Two patterns share the same loaded lists.
    bool sharesWith(const RegionPattern& other) const { return lists_ == other.lists_; }

    void clear() { lists_.reset(); }
    void assign(std::vector<List> lists) { lists_ = std::make_shared<const std::vector<List>>(std::move(lists)); }

private:
    static const std::vector<List>& noLists()
    {
        static const std::vector<List> none;
        return none;
    }

    std::shared_ptr<const std::vector<List>> lists_;
};

// Reads a region file (a resource path, "ini\magic\" + the magic's
// RegionFile) into `pattern`: 8 lists on success; no list and false on any
// failure. Nothing is logged here; the file layer reports a file it cannot
// open.
bool loadRegionPattern(std::string_view path, RegionPattern& pattern);
