#pragma once

#include "resourceselect/packlist/ResourcePackItem.h"
#include "update/artifacts/InstalledResourceArtifacts.h"
#include "update/catalog/Catalog.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ResourceManager;

// One row of the pack list: a local pack, an unreadable pack folder or a
// game of the online catalog. Row index = card index.
struct ResourceListRow {
    std::int32_t localIndex = -1;  // index in ResourceManager::entries; -1 without a local pack
    std::string id;
    std::string name;
    std::string authorLine;
    std::string localVersion;
    std::string onlineVersion;
    std::string onlineDescription;
    std::string errorText;  // why the row cannot be entered
    bool inCatalog = false;
    bool localNewer = false;
    bool needsDownload = false;
    bool engineTooOld = false;
    bool needsProgramUpdate = false;
    bool recent = false;
    bool broken = false;
};

// Family packs first: "vesk2" 0, "tolm" 1, "lorun" 2,
// "tolm_player_revision" 3, any other id 4 (ASCII case ignored).
int gameTypeRank(std::string_view id);

// The rows of the manager's local packs (ResourceOnly packs left out) and
// of its unreadable manifests, in list order.
std::vector<ResourceListRow> buildLocalResourceRows(const ResourceManager& manager);

// Stable: recent rows first, then by gameTypeRank, else as they came.
void sortResourceRows(std::vector<ResourceListRow>& rows, std::size_t from);

// The card's second line for an author line and a version.
std::string cardSubtitle(const std::string& authorLine, const std::string& version);

// What each row's card shows.
std::vector<ResourcePackItem> resourcePackItems(const std::vector<ResourceListRow>& rows);

// The row to select for a lower-cased id: the first with that id, else 0.
std::int32_t rowIndexForKey(const std::vector<ResourceListRow>& rows, const std::string& lowerKey);

// The catalog half of the rows: each local row the catalog lists learns its
// online version and whether it can be downloaded or updated; each catalog
// game that is neither installed (in any case, ResourceOnly packs included)
// nor ResourceOnly is appended as an online-only row, in catalog id order,
// and the appended rows are ranked (sortAppendedRows).
void mergeCatalogRows(std::vector<ResourceListRow>& rows, const ResourceManager& manager,
                      const OnlineUpdate::Catalog& catalog, const OnlineUpdate::InstalledResourceArtifactMap& installed);

// Ranks the rows from `from` on; all rows when one of them is
// "tolm_player_revision", whose place among the family packs matters more
// than keeping the online rows last.
void sortAppendedRows(std::vector<ResourceListRow>& rows, std::size_t from);
