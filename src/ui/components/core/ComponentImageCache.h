#pragma once

#include "engine/sprites/IMPImage.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

// The pictures of the UI components, decoded once and shared: the many menus,
// buttons and slots that show the same picture hold one IMPImage. An entry
// stays while anything shows its picture and until the next purge after
// that; a picture that fails to load is never stored, so a later request
// tries the file again. Main thread only.
class ComponentImageCache {
public:
    // The process-wide cache, made on first use and destroyed at exit.
    static ComponentImageCache& instance();

    // The picture of a resource path; null for an empty path or one that
    // cannot be loaded.
    IMPImagePtr load(const std::string& resourcePath);
    // Drops every entry whose picture only the cache holds.
    void purge();

    // The key a resource path is cached under: the file the file layer
    // resolves it to, or the collection root and the path when it resolves to
    // none, so one path under two packs or collections is two entries.
    static std::string keyFor(std::string_view resourcePath);
    bool contains(const std::string& key) const { return images_.count(key) != 0; }
    std::size_t size() const { return images_.size(); }

private:
    // Keys in byte order.
    std::map<std::string, IMPImagePtr> images_;
};
