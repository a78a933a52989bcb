#pragma once

// A catalog's entry list built in memory, for the walks over dependencies.

#include "resources/catalog/ResourceCatalogRecords.h"

#include <cstddef>
#include <string>
#include <vector>

namespace TestSupport {

struct TestCatalog {
    std::vector<ResourceCatalogEntry> entries;
    std::vector<bool> eligible;

    // Adds an eligible pack rooted at "/c/<n>" and answers its index.
    std::size_t add(const std::string& id, const std::string& dependencyId = "")
    {
        ResourceCatalogEntry entry;
        entry.key = "pack." + std::to_string(entries.size());
        entry.rootPath = "/c/" + std::to_string(entries.size());
        entry.manifestPath = entry.rootPath / "game_profile.ini";
        entry.profile.id = id;
        entry.profile.dependencyId = dependencyId;
        entry.primary = true;
        entries.push_back(std::move(entry));
        eligible.push_back(true);
        return entries.size() - 1;
    }
    std::size_t addTyped(const std::string& id, int32_t gameType, const std::string& dependencyId = "")
    {
        const std::size_t index = add(id, dependencyId);
        profile(index).gameType = gameType;
        profile(index).hasGameType = true;
        return index;
    }
    GameProfile& profile(std::size_t index) { return entries[index].profile; }

    // Packs "<prefix>0" ... "<prefix><length-1>", each depending on the
    // next; answers the index of the first.
    std::size_t addChain(const std::string& prefix, std::size_t length)
    {
        const std::size_t first = entries.size();
        for (std::size_t i = 0; i < length; ++i)
            add(prefix + std::to_string(i), i + 1 < length ? prefix + std::to_string(i + 1) : "");
        return first;
    }
};

}  // namespace TestSupport
