/*
 * Gives each entry a key, then groups the entries by Game.Id and by save folder, reports shared
 * ids, settles the save namespaces and finally reports defaulted metadata. The groups hold indexes
 * into the builder's entries, so entries must not be added, removed or reordered while the groups
 * are in use. No step here drops an entry or fails; the outcome is the changed entries and the
 * diagnostics, which all pass through addEntryDiagnostic.
 */
#include "CatalogPaths.h"
#include "CatalogText.h"
#include "ResourceCatalogBuilder.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// The conflict checks of a finished discovery. Packs that share a Game.Id
// stay listed (the player must see them to resolve the clash) but are
// reported; packs that would share a save folder are given folders of their
// own, because two packs writing into one folder would overwrite each
// other's saves.

namespace fs = std::filesystem;

namespace {

using IndexGroups = std::map<std::string, std::vector<std::size_t>>;

// The key under which two namespaces name the same save folder.
std::string namespaceKey(std::string text)
{
    // Lower-cased so that folder names differing only in case count as one folder, as they are on
    // a file system that ignores case.
    return catalogLower(saveNamespaceFolderName(text));
}

// An entry key such as "path:a/b" is not a folder name, so it goes through the same conversion as
// a namespace before it becomes part of one.
std::string keyFolderName(const std::string& entryKey)
{
    std::string copy = entryKey;
    return saveNamespaceFolderName(copy);
}

void addEntryDiagnostic(ResourceCatalogBuilder& builder, const ResourceCatalogEntry& entry, int32_t severity,
                        std::string code, std::string message)
{
    builder.addDiagnostic(severity, std::move(code), std::move(message), entry.key, entry.profile.id,
                          entry.manifestPath);
}

void reportDuplicateIds(ResourceCatalogBuilder& builder, const IndexGroups& idGroups)
{
    // Members stand in catalog order, because checkConflicts adds the indexes in ascending order.
    for (const auto& [id, members] : idGroups) {
        if (members.size() < 2)
            continue;
        const std::string& firstKey = builder.entries[members.front()].key;
        // The first member is reported too: the clash blocks the whole group, not just the later
        // packs.
        for (const std::size_t index : members)
            addEntryDiagnostic(builder, builder.entries[index], CatalogSeverity::Error,
                               "resource.catalog.duplicate_game_id",
                               "Duplicate Game.Id conflicts with entry " + firstKey +
                                   "; neither resource can be activated until the conflict is resolved");
    }
}

// The first pack of a group keeps its namespace unless an earlier group
// already handed that folder out; every other pack gets its own key added,
// numbered while even that is taken.
void assignNamespace(ResourceCatalogEntry& entry, bool firstOfGroup, std::set<std::string>& usedNamespaces)
{
    const std::string source = saveNamespaceSource(entry);
    std::string name = source;
    std::string norm = namespaceKey(source);
    // The first of a group can still find its folder taken. Groups run in key order, so a pack of
    // group "hero" may have been moved to "hero--x" before the group that is itself named
    // "hero--x" gets its turn.
    if (!firstOfGroup || usedNamespaces.contains(norm)) {
        const std::string adjustedBase = source + "--" + keyFolderName(entry.key);
        name = adjustedBase;
        norm = namespaceKey(name);
        // Each number is added to adjustedBase and not to the last attempt. With "hero--x" and
        // "hero--x-2" taken, the result is "hero--x-3", not "hero--x-2-3".
        for (uint64_t n = 2; usedNamespaces.contains(norm); ++n) {
            name = adjustedBase + "-" + std::to_string(n);
            norm = namespaceKey(name);
        }
        entry.saveNamespaceAdjusted = true;
    }
    // The entry keeps the readable name, while the set stores the normalized key; comparing the
    // names themselves would miss folders that differ only in case.
    entry.saveNamespace = name;
    usedNamespaces.insert(norm);
}

void settleNamespaces(ResourceCatalogBuilder& builder, const IndexGroups& namespaceGroups)
{
    std::set<std::string> usedNamespaces;
    // Groups of one go through assignNamespace as well, because they must reserve their folder and
    // may need to give way to an earlier group. They raise no warning; an adjustment then shows
    // only in saveNamespaceAdjusted.
    for (const auto& [norm, members] : namespaceGroups) {
        for (std::size_t position = 0; position < members.size(); ++position) {
            ResourceCatalogEntry& entry = builder.entries[members[position]];
            assignNamespace(entry, position == 0, usedNamespaces);
            if (members.size() < 2)
                continue;
            // The text follows the flag and not the position, since the first member may have been
            // adjusted too.
            addEntryDiagnostic(builder, entry, CatalogSeverity::Warning, "resource.catalog.save_namespace_conflict",
                               entry.saveNamespaceAdjusted
                                   ? "Save namespace conflict retained with effective namespace " + entry.saveNamespace
                                   : "Save namespace conflict retained; first entry keeps namespace " +
                                         entry.saveNamespace);
        }
    }
}

void reportDefaultedMetadata(ResourceCatalogBuilder& builder, ResourceCatalogEntry& entry)
{
    const GameProfile& profile = entry.profile;
    for (const std::string& ratioKey : profile.invalidFrameRatioKeys)
        addEntryDiagnostic(builder, entry, CatalogSeverity::Warning,
                           "resource.catalog.action_release_frame_ratio_invalid",
                           "Invalid Combat." + ratioKey +
                               "; content dependency inheritance or the universal default will be used");
    // settleNamespaces has already run for each entry, so this acts only where the namespace is
    // still empty.
    if (entry.saveNamespace.empty())
        entry.saveNamespace = saveNamespaceSource(entry);
    if (profile.version.empty() || profile.releaseDate.empty())
        addEntryDiagnostic(builder, entry, CatalogSeverity::Warning, "resource.catalog.release_metadata_defaulted",
                           "Release version or date is missing; default labels will be shown");
    if (profile.cover.empty())
        addEntryDiagnostic(builder, entry, CatalogSeverity::Warning, "resource.catalog.cover_defaulted",
                           "Release cover is missing; the default cover will be shown");
    if (profile.descriptionFile.empty())
        addEntryDiagnostic(builder, entry, CatalogSeverity::Warning, "resource.catalog.description_defaulted",
                           "Release description is missing; the default description will be shown");
    // A missing UI profile is reported only when no base id is set either.
    if (profile.uiProfile.empty()) {
        if (profile.uiBaseId.empty())
            addEntryDiagnostic(builder, entry, CatalogSeverity::Warning, "resource.catalog.ui_defaulted",
                               "UI configuration is missing; the Game.Type/default UI will be used");
    } else {
        // canonicalUiProfile works on a copy, so the profile keeps the value from the manifest. An
        // empty result marks an unsupported name.
        std::string uiProfile = profile.uiProfile;
        if (canonicalUiProfile(uiProfile).empty())
            addEntryDiagnostic(builder, entry, CatalogSeverity::Warning, "resource.catalog.ui_profile_unsupported",
                               "Unsupported UI.Profile will be ignored and the default UI will be used");
    }
}

}  // namespace

void ResourceCatalogBuilder::checkConflicts()
{
    // Keys must be complete before the other passes, which put them into messages and adjusted
    // namespaces. A pack at "a/b" below the collection root gets "path:a/b"; the relative path is
    // worked out from the text alone, without touching the disk.
    for (ResourceCatalogEntry& entry : entries) {
        if (entry.key.empty())
            entry.key = "path:" + entry.rootPath.lexically_relative(collectionRoot).generic_string();
    }

    IndexGroups idGroups;
    IndexGroups namespaceGroups;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Trimmed and lower-cased, so " Hero" and "hero" clash. Packs without an id cannot clash
        // here but still take part in the namespace grouping below.
        const std::string idKey = catalogLower(catalogTrim(entries[i].profile.id));
        if (!idKey.empty())
            idGroups[idKey].push_back(i);
        namespaceGroups[namespaceKey(saveNamespaceSource(entries[i]))].push_back(i);
    }

    reportDuplicateIds(*this, idGroups);
    settleNamespaces(*this, namespaceGroups);
    for (ResourceCatalogEntry& entry : entries)
        reportDefaultedMetadata(*this, entry);
}
