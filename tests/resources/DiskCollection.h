#pragma once

// An assets collection on disk for catalog tests: packs are folders with a
// "game_profile.ini" written from a few lines of INI text.

#include "resources/catalog/ResourceCatalogRecords.h"

#include "TempDir.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport {

struct DiskCollection {
    TempDir temp;

    const std::filesystem::path& root() const { return temp.path(); }
    std::filesystem::path operator/(const std::string& relative) const { return temp / relative; }

    // A pack in `folder` with Game.Id `id` and further manifest lines.
    std::filesystem::path pack(const std::string& folder, const std::string& id, const std::string& more = "") const
    {
        temp.writeFile(folder + "/game_profile.ini", "[Game]\nId=" + id + "\n" + more);
        return temp / folder;
    }
    void resources(const std::string& text) const { temp.writeFile("resources.ini", text); }
};

inline std::vector<ResourceCatalogDiagnostic> withCode(const std::vector<ResourceCatalogDiagnostic>& diagnostics,
                                                       const std::string& code)
{
    std::vector<ResourceCatalogDiagnostic> found;
    std::copy_if(diagnostics.begin(), diagnostics.end(), std::back_inserter(found),
                 [&](const ResourceCatalogDiagnostic& d) { return d.code == code; });
    return found;
}

}  // namespace TestSupport
