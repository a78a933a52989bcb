/*
 * Works out which packs go when one pack is deleted, and in what order, without removing anything
 * itself. Each catalog entry becomes a node at the same index, so results index straight back into
 * entries_. The removal spreads from the chosen node to packs left without a provider; if one of
 * those cannot be deleted the plan stops there, otherwise resource-only packs that nothing else
 * needs are added and the set is ordered dependants first. The resulting items, with the state of
 * each save folder, are what deletePacks checks again and carries out.
 */
#include "PackDeletionPlan.h"

#include "PackSaveFolders.h"
#include "ResourceManagerText.h"
#include "platform/routing/ResourcePath.h"
#include "resources/ResourceManager.h"
#include "resources/collection/ResourceFolders.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Plain comparison is enough because deletionNodes lower-cases both sides. A pack without a
// Game.Id has an empty id and is needed by nobody.
bool needs(const PackDeletionNode& node, const std::string& id)
{
    return !id.empty() && std::find(node.needs.begin(), node.needs.end(), id) != node.needs.end();
}

// A pack joins the removal when one of its needs has providers and every
// provider goes; a need nobody provides was never met and changes nothing.
bool losesANeed(const std::vector<PackDeletionNode>& nodes, const std::vector<bool>& removed,
                const PackDeletionNode& node)
{
    for (const std::string& need : node.needs) {
        bool provided = false;
        bool allRemoved = true;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].id != need)
                continue;
            provided = true;
            // Several entries may share one id: if nodes 1 and 4 both provide "base" and 1 alone
            // goes, the need is still met by 4.
            allRemoved = allRemoved && removed[i];
        }
        if (provided && allRemoved)
            return true;
    }
    return false;
}

void cascadeToDependants(const std::vector<PackDeletionNode>& nodes, std::vector<bool>& removed)
{
    // One pass is not enough, since a mark can affect a node already passed. If 0 needs 1, 1 needs
    // 2 and 2 is removed, the first pass marks 1, the second marks 0 and the third finds nothing.
    // Marks are only added here, so the loop ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (!removed[i] && losesANeed(nodes, removed, nodes[i])) {
                removed[i] = true;
                grew = true;
            }
        }
    }
}

// Resource-only packs that the removed packs need go along, as long as no
// remaining pack needs them. Marks the ones taken along in `library`.
void takeLibrariesAlong(const std::vector<PackDeletionNode>& nodes, std::vector<bool>& removed,
                        std::vector<bool>& library)
{
    // First takes too much on purpose: libraries of libraries are followed, without asking yet who
    // else needs them.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (!removed[i])
                continue;
            for (std::size_t j = 0; j < nodes.size(); ++j) {
                if (!removed[j] && nodes[j].resourceOnly && nodes[j].deletable && needs(nodes[i], nodes[j].id)) {
                    removed[j] = library[j] = true;
                    grew = true;
                }
            }
        }
    }
    // Then gives back what a remaining pack needs. A library given back counts as remaining, so
    // its own needs return as well: if a kept pack needs L1 and L1 needs L2, both come back. Only
    // nodes marked in `library` can return, which leaves the chosen pack and its dependants in the
    // removal.
    for (bool shrank = true; shrank;) {
        shrank = false;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (removed[i])
                continue;
            for (std::size_t j = 0; j < nodes.size(); ++j) {
                if (removed[j] && library[j] && needs(nodes[i], nodes[j].id)) {
                    removed[j] = false;
                    shrank = true;
                }
            }
        }
    }
}

bool neededByAnotherRemoved(const std::vector<PackDeletionNode>& nodes, const std::vector<bool>& removed,
                            std::size_t index)
{
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // The pack itself is skipped, so one that lists its own id does not hold itself back.
        if (i != index && removed[i] && needs(nodes[i], nodes[index].id))
            return true;
    }
    return false;
}

// Dependants first: the lowest-index pack that no other removed pack needs;
// in a cycle, the highest index.
std::vector<std::size_t> deletionOrder(const std::vector<PackDeletionNode>& nodes, std::vector<bool> removed)
{
    std::vector<std::size_t> order;
    for (;;) {
        // nodes.size() stands for "none found" in both variables; if highest keeps it, nothing is
        // left to order.
        std::size_t next = nodes.size();
        std::size_t highest = nodes.size();
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (!removed[i])
                continue;
            highest = i;
            if (next == nodes.size() && !neededByAnotherRemoved(nodes, removed, i))
                next = i;
        }
        if (highest == nodes.size())
            return order;
        // If packs 1 and 2 both need library 0, the order is 1, 2, 0. If 0 and 1 need each other,
        // no pack is free, so 1 is taken and then 0. deletePacks stops at the first folder it
        // cannot remove, and outside a cycle this order means the packs still on disk have not
        // lost a need to the removal.
        const std::size_t taken = next != nodes.size() ? next : highest;
        removed[taken] = false;
        order.push_back(taken);
    }
}

// Asks the file system at the time of the call, so the answer for one entry can change between two
// calls.
bool isFolderDeletable(const std::string& writableRoot, const ResourceEntry& entry)
{
    fs::path canonical;
    return !writableRoot.empty() && isDirectChildDirectory(writableRoot, entry.rootPath, canonical);
}

std::vector<PackDeletionNode> deletionNodes(const std::vector<ResourceEntry>& entries, const std::string& writableRoot)
{
    std::vector<PackDeletionNode> nodes;
    nodes.reserve(entries.size());
    for (const ResourceEntry& entry : entries) {
        PackDeletionNode node;
        node.id = asciiLowerCopy(entry.profile.id);
        for (const std::string& dependency : entry.profile.dependencyIds())
            node.needs.push_back(asciiLowerCopy(dependency));
        // The UI base counts as a need like any dependency, so removing the pack that provides it
        // takes this one along.
        const std::string uiBase = trimWhitespace(entry.profile.uiBaseId);
        if (!uiBase.empty())
            node.needs.push_back(asciiLowerCopy(uiBase));
        node.resourceOnly = entry.profile.resourceOnly;
        node.deletable = isFolderDeletable(writableRoot, entry);
        nodes.push_back(std::move(node));
    }
    return nodes;
}

// The item of one planned pack with the state of its save folder.
ResourceDeletionItem deletionItem(const ResourceEntry& entry, const fs::path& saveRoot)
{
    ResourceDeletionItem item;
    item.gameId = entry.profile.id;
    item.packName = entry.displayName();
    item.version = entry.profile.version;
    item.rootPath = entry.rootPath;
    item.resourceOnly = entry.profile.resourceOnly;
    // The save layer writes its folders in lower case, so that is the name
    // on disk even when the namespace has capital letters.
    if (!item.resourceOnly)
        item.saveFolder = asciiLowerCopy(safeFolderName(entry.saveNamespace));
    if (saveRoot.empty() || !isValidSaveFolderName(item.saveFolder))
        return item;
    const fs::path folder = saveRoot / item.saveFolder;
    std::error_code error;
    if (!pathExists(folder, error) || error)
        return item;
    // Set before the child test: a save folder that exists but is, say, a link is recorded as
    // existing and not a real child, and deletePacks then refuses to delete saves for the plan.
    item.saveFolderExists = true;
    fs::path canonical;
    item.saveFolderIsRealChild = isDirectChildDirectory(saveRoot, folder, canonical);
    // The size is counted only for a real child, so the walk does not start from a link or outside
    // the save root.
    if (item.saveFolderIsRealChild)
        item.saveBytes = directoryContentBytes(canonical);
    return item;
}

}  // namespace

PackDeletionOrder orderPackDeletion(const std::vector<PackDeletionNode>& nodes, std::size_t chosen)
{
    PackDeletionOrder result;
    if (chosen >= nodes.size())
        return result;
    std::vector<bool> removed(nodes.size(), false);
    removed[chosen] = true;
    cascadeToDependants(nodes, removed);
    // Checked before libraries join, because those are picked only when deletable and so cannot
    // block. All blocked packs are collected, not just the first, so that the plan can name each
    // of them.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (removed[i] && !nodes[i].deletable)
            result.blocked.push_back(i);
    }
    if (!result.blocked.empty()) {
        result.status = ResourceDeletionStatus::DependantsBlocked;
        return result;
    }
    std::vector<bool> library(nodes.size(), false);
    takeLibrariesAlong(nodes, removed, library);
    result.order = deletionOrder(nodes, removed);
    result.status = ResourceDeletionStatus::Ready;
    return result;
}

bool ResourceManager::isEntryDeletable(int32_t index) const
{
    // An exception while paths are built or compared counts as not deletable.
    try {
        return index >= 0 && static_cast<std::size_t>(index) < entries_.size() &&
               isFolderDeletable(writableCollectionRoot_, entries_[static_cast<std::size_t>(index)]);
    } catch (const std::exception&) {
        return false;
    }
}

ResourceDeletionPlan ResourceManager::planPackDeletion(int32_t index) const
{
    ResourceDeletionPlan plan;
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size() || writableCollectionRoot_.empty())
        return plan;
    const std::vector<PackDeletionNode> nodes = deletionNodes(entries_, writableCollectionRoot_);
    const auto chosen = static_cast<std::size_t>(index);
    // Tested ahead of the ordering so that a chosen pack that cannot go is reported as such and
    // not as a blocked dependant.
    if (!nodes[chosen].deletable) {
        plan.status = ResourceDeletionStatus::NotDeletable;
        return plan;
    }
    const PackDeletionOrder order = orderPackDeletion(nodes, chosen);
    if (order.status != ResourceDeletionStatus::Ready) {
        plan.status = order.status;
        for (const std::size_t blocked : order.blocked)
            plan.blockedPackNames.push_back(entries_[blocked].displayName());
        return plan;
    }
    const fs::path saveRoot = saveFoldersRoot();
    for (const std::size_t planned : order.order) {
        const ResourceEntry& entry = entries_[planned];
        // The folders were tested when the nodes were built, but measuring the save folders of
        // earlier items can take a while. If one has changed since, the items gathered so far are
        // dropped so that no partial plan is returned.
        if (!isFolderDeletable(writableCollectionRoot_, entry)) {
            plan.status = ResourceDeletionStatus::FolderChanged;
            plan.items.clear();
            return plan;
        }
        plan.items.push_back(deletionItem(entry, saveRoot));
    }
    plan.status = ResourceDeletionStatus::Ready;
    return plan;
}
