/*
 * Adds what the online catalog knows to the pack list. mergeCatalogRows first completes the rows
 * that have a local pack, then appends rows for catalog games without one, and hands the result to
 * sortAppendedRows. Both kinds of row get their download flags from the same planner call in
 * applyPlan.
 */
#include "resourceselect/rows/ResourceListRow.h"

#include "platform/text/SemanticVersion.h"
#include "platform/text/StringUtils.h"
#include "resources/ResourceManager.h"
#include "update/planning/ResourceDownloadPlanner.h"

#include <algorithm>
#include <set>

namespace resource_catalog_rows_detail {

constexpr const char* kEngineVersion = "1.2.7";

// True only for a strictly higher local version; if either text does not parse, the answer is
// false.
bool isNewer(const std::string& local, const std::string& online)
{
    const SemanticVersion a = parseSemanticVersion(local);
    const SemanticVersion b = parseSemanticVersion(online);
    return a.status == SemanticVersionStatus::Ok && b.status == SemanticVersionStatus::Ok &&
           compareSemanticVersions(a, b) > 0;
}

void applyPlan(ResourceListRow& row, const OnlineUpdate::Catalog& catalog,
               const OnlineUpdate::InstalledResourceArtifactMap& installed)
{
    using OnlineUpdate::ResourceDownloadPlanStatus;
    const OnlineUpdate::ResourceDownloadPlan plan = OnlineUpdate::planResourceDownload(
        catalog, row.id, kEngineVersion, installed, OnlineUpdate::RequestedResourceDownloadMode::Automatic);
    // A plan can succeed with no steps, which means there is nothing to fetch, so the row offers
    // no download.
    row.needsDownload = plan.status == ResourceDownloadPlanStatus::Planned && !plan.steps.empty();
    row.needsProgramUpdate = plan.status == ResourceDownloadPlanStatus::EngineTooOld;
}

std::string catalogAuthorLine(const std::string& author)
{
    // An empty author stays empty, so that cardSubtitle can put in its own text; "原版" is shown
    // without the prefix.
    if (author.empty() || author == "原版")
        return author;
    return "作者：" + author;
}

}  // namespace resource_catalog_rows_detail

void mergeCatalogRows(std::vector<ResourceListRow>& rows, const ResourceManager& manager,
                      const OnlineUpdate::Catalog& catalog, const OnlineUpdate::InstalledResourceArtifactMap& installed)
{
    namespace detail = resource_catalog_rows_detail;
    for (ResourceListRow& row : rows) {
        // Rows of unreadable manifests have index -1 and no id, so there is nothing to look up.
        if (row.localIndex < 0 || row.id.empty())
            continue;
        const auto found = catalog.resources.find(toLowerCopy(row.id));
        if (found == catalog.resources.end())
            continue;
        row.inCatalog = true;
        row.onlineVersion = found->second.version;
        row.onlineDescription = found->second.releaseNotes;
        row.localNewer = detail::isNewer(row.localVersion, row.onlineVersion);
        detail::applyPlan(row, catalog, installed);
    }

    // Collected from the manager's entries and not from the rows, because entries that are not
    // playable have no row and would otherwise be offered as not installed.
    std::set<std::string> localIds;
    for (const ResourceEntry& entry : manager.entries()) {
        if (!entry.profile.id.empty())
            localIds.insert(toLowerCopy(entry.profile.id));
    }
    // Remembered before appending, as the boundary between local and online rows: with five rows
    // present, sorting starts at index 5.
    const std::size_t appendedFrom = rows.size();
    for (const auto& [lowerId, entry] : catalog.resources) {
        if (entry.resourceOnly || localIds.count(lowerId) != 0)
            continue;
        ResourceListRow row;
        row.id = entry.id;
        row.name = entry.name.empty() ? entry.id : entry.name;
        row.authorLine = detail::catalogAuthorLine(entry.author);
        row.onlineVersion = entry.version;
        row.onlineDescription = entry.releaseNotes;
        row.inCatalog = true;
        detail::applyPlan(row, catalog, installed);
        rows.push_back(std::move(row));
    }
    sortAppendedRows(rows, appendedFrom);
}

void sortAppendedRows(std::vector<ResourceListRow>& rows, std::size_t from)
{
    // Looks through local and online rows alike. With five local and three online rows, a match
    // sorts all eight, otherwise just indexes 5 to 7.
    const bool revisionListed = std::any_of(rows.begin(), rows.end(), [](const ResourceListRow& row) {
        return toLowerCopy(row.id) == "tolm_player_revision";
    });
    sortResourceRows(rows, revisionListed ? 0 : from);
}
