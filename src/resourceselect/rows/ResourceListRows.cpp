/*
 * Builds the pack list from the resource manager's entries and diagnostics, orders it and turns it
 * into card contents. buildLocalResourceRows makes a row for each playable entry, sorts those,
 * then adds rows for manifests that produced no entry. A row's broken flag and error text are
 * settled here, and resourcePackItems later relies on them to choose the subtitle. Ids and keys
 * are compared in lower case throughout.
 */
#include "resourceselect/rows/ResourceListRow.h"

#include "platform/text/StringUtils.h"
#include "resources/ResourceManager.h"
#include "resources/catalog/ResourceCatalogRecords.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <unordered_set>

namespace resource_rows_detail {

constexpr const char* kDuplicateIdCode = "resource.catalog.duplicate_game_id";
constexpr std::array<const char*, 3> kInvalidManifestCodes = {
    "resource.catalog.discovered_manifest_invalid",
    "resource.catalog.root_manifest_invalid",
    "resource.catalog.supplemental_manifest_invalid",
};
constexpr std::int32_t kErrorSeverity = 2;
// Kept in lower case, because it is compared with a lowered file name.
constexpr const char* kManifestName = "game_profile.ini";

bool isInvalidManifestCode(const std::string& code)
{
    return std::find(kInvalidManifestCodes.begin(), kInvalidManifestCodes.end(), code) !=
           kInvalidManifestCodes.end();
}

// Empty keys match nothing, not even each other, so a diagnostic without a key cannot mark an
// unrelated entry.
bool sameKey(const std::string& a, const std::string& b)
{
    return !a.empty() && toLowerCopy(a) == toLowerCopy(b);
}

// The first error diagnostic that names the entry's key decides its text.
void applyEntryDiagnostic(const ResourceManager& manager, const ResourceEntry& entry, ResourceListRow& row)
{
    for (const ResourceCatalogDiagnostic& diagnostic : manager.diagnostics()) {
        if (diagnostic.severity != kErrorSeverity || !sameKey(diagnostic.entryKey, entry.entryKey))
            continue;
        // Runs after the activation check in localRow, so this text replaces the reason found
        // there.
        row.broken = true;
        row.errorText = diagnostic.code == kDuplicateIdCode ? "Game.Id 重复；请删除重复资源或修改自定义资源 ID"
                                                            : "资源配置错误；请检查 game_profile.ini";
        return;
    }
}

ResourceListRow localRow(const ResourceManager& manager, std::int32_t index)
{
    const ResourceEntry& entry = manager.entries()[static_cast<std::size_t>(index)];
    ResourceListRow row;
    row.localIndex = index;
    row.id = entry.profile.id;
    row.name = entry.profile.name.empty() ? std::string("未命名资源") : entry.profile.name;
    row.authorLine = entry.authorLine();
    row.localVersion = entry.profile.version;
    row.recent = entry.recent;
    row.engineTooOld = entry.engineCompatibility.status == EngineCompatibilityStatus::EngineTooOld;
    std::string reason;
    // An engine that is too old also blocks activation, but it has its own flag; such a row counts
    // as broken only if a diagnostic names it.
    if (!manager.checkActivatable(index, &reason) && !row.engineTooOld) {
        row.broken = true;
        row.errorText = reason;
    }
    applyEntryDiagnostic(manager, entry, row);
    return row;
}

ResourceListRow invalidManifestRow(const ResourceCatalogDiagnostic& diagnostic)
{
    ResourceListRow row;
    row.broken = true;
    const std::string path = diagnostic.path.generic_string();
    // The catalog names the manifest file; the row is named by its folder.
    std::filesystem::path folder = diagnostic.path;
    // For "packs/demo/game_profile.ini" this gives "packs/demo", and the row is named "demo". A
    // path that does not end in the manifest name is taken as the folder itself.
    if (toLowerCopy(folder.filename().generic_string()) == kManifestName)
        folder = folder.parent_path();
    const std::string last = folder.filename().generic_string();
    // The last part is empty for an empty path or one ending in a separator, hence the substitute
    // name.
    row.name = last.empty() ? std::string("无效资源") : last;
    row.errorText = "无法读取有效的 game_profile.ini";
    if (!path.empty())
        row.errorText += "：" + path;
    return row;
}

// Looks through all entries, playable or not, for one that a diagnostic's key belongs to.
bool hasEntryWithKey(const ResourceManager& manager, const std::string& key)
{
    return std::any_of(manager.entries().begin(), manager.entries().end(),
                       [&](const ResourceEntry& entry) { return sameKey(key, entry.entryKey); });
}

}  // namespace resource_rows_detail

// Lower ranks sort first: "TOLM" gives 1, while an unknown or empty id gives 4.
int gameTypeRank(std::string_view id)
{
    const std::string lower = toLowerCopy(id);
    if (lower == "vesk2")
        return 0;
    if (lower == "tolm")
        return 1;
    if (lower == "lorun")
        return 2;
    if (lower == "tolm_player_revision")
        return 3;
    return 4;
}

std::vector<ResourceListRow> buildLocalResourceRows(const ResourceManager& manager)
{
    namespace detail = resource_rows_detail;
    std::vector<ResourceListRow> rows;
    const auto count = static_cast<std::int32_t>(manager.entries().size());
    // The index is the position in the manager's entries, not in the rows, so the two drift apart
    // once an entry is skipped.
    for (std::int32_t i = 0; i < count; ++i) {
        if (!manager.entries()[static_cast<std::size_t>(i)].isPlayable())
            continue;
        rows.push_back(detail::localRow(manager, i));
    }
    // Sorted before the unreadable manifests are added, so those stay at the end in the order of
    // their diagnostics.
    sortResourceRows(rows, 0);
    for (const ResourceCatalogDiagnostic& diagnostic : manager.diagnostics()) {
        if (diagnostic.severity != detail::kErrorSeverity || !detail::isInvalidManifestCode(diagnostic.code))
            continue;
        // An entry with this key already exists; for those that have a row, localRow has applied
        // the diagnostic, and a second row would repeat it.
        if (detail::hasEntryWithKey(manager, diagnostic.entryKey))
            continue;
        rows.push_back(detail::invalidManifestRow(diagnostic));
    }
    return rows;
}

void sortResourceRows(std::vector<ResourceListRow>& rows, std::size_t from)
{
    // Nothing to order, and an offset past the end would make an invalid iterator.
    if (from >= rows.size())
        return;
    std::stable_sort(rows.begin() + static_cast<std::ptrdiff_t>(from), rows.end(),
                     [](const ResourceListRow& a, const ResourceListRow& b) {
                         // Recency outweighs rank: a recent pack with an unknown id comes before a
                         // "vesk2" pack that is not recent. Equal rows keep their order, which is
                         // how catalog order survives among online rows.
                         if (a.recent != b.recent)
                             return a.recent;
                         return gameTypeRank(a.id) < gameTypeRank(b.id);
                     });
}

// With both parts empty the line reads "作者：未声明    版本：未声明".
std::string cardSubtitle(const std::string& authorLine, const std::string& version)
{
    std::string text = authorLine.empty() ? std::string("作者：未声明") : authorLine;
    text += "    版本：";
    text += version.empty() ? std::string("未声明") : version;
    return text;
}

std::vector<ResourcePackItem> resourcePackItems(const std::vector<ResourceListRow>& rows)
{
    std::vector<ResourcePackItem> items;
    items.reserve(rows.size());
    for (const ResourceListRow& row : rows) {
        ResourcePackItem item;
        item.title = row.name;
        // Tested first, because unreadable manifests also have index -1 and would otherwise be
        // shown as packs that are not installed.
        if (row.broken)
            item.subtitle = "资源配置错误 · 不能进入";
        else if (row.localIndex >= 0)
            item.subtitle = cardSubtitle(row.authorLine, row.localVersion);
        else
            item.subtitle = cardSubtitle(row.authorLine, row.onlineVersion) + "    未安装";
        item.recent = row.recent;
        // Only online rows qualify; the broken test rules out unreadable manifests, which share
        // their index of -1.
        item.installable = row.localIndex < 0 && !row.broken;
        items.push_back(std::move(item));
    }
    return items;
}

std::int32_t rowIndexForKey(const std::vector<ResourceListRow>& rows, const std::string& lowerKey)
{
    // Without this, an empty key would match the first row that has no id, such as an unreadable
    // manifest's. The result is also 0 for an empty list, so the caller must check that a row
    // exists.
    if (lowerKey.empty())
        return 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (toLowerCopy(rows[i].id) == lowerKey)
            return static_cast<std::int32_t>(i);
    }
    return 0;
}
