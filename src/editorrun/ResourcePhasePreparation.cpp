/*
 * Prepares the resources of a loaded session and proves that the overlay folder is still the one
 * the session saw. resolvePhaseResources fills the catalog part, anchors the overlay, adds the
 * formal roots behind it and prepares the target files. prepareResourcePhase then compares
 * identities in checkIsolation and, only if they agree, lets bindOverlayOrigins attach the
 * contract's origins to the overlay root. The phase record passes through all steps, and its
 * status says whether the next one may run.
 */
#include "PreparedResourcePhase.h"

#include "platform/routing/ResourcePath.h"
#include "resources/collection/ActiveEntryResolution.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace EditorRun {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOutputGenerationCode = "editor_run.isolation.output_generation_changed";

ResourceCatalogResolution resolveCatalog(const Descriptor& descriptor)
{
    // The entry key wins over the pack id whenever it is present; the id is then not consulted,
    // even if the key fails to resolve.
    if (!descriptor.activeResourcePackEntryKey.empty())
        return resolveCatalogEntryByKey(descriptor.assetsCollectionRoot, descriptor.activeResourcePackEntryKey);
    return resolveCatalogEntryById(descriptor.assetsCollectionRoot, descriptor.activeResourcePackId);
}

// Moves the members out, so the resolution must not be read again after this call.
void copyCatalog(ResourceCatalogResolution& resolution, PreparedResourcePhase& phase)
{
    phase.collectionRoot = std::move(resolution.collectionRoot);
    phase.activeRoot = std::move(resolution.activeRoot);
    phase.profile = std::move(resolution.profile);
    phase.activeId = std::move(resolution.activeId);
    phase.roots = std::move(resolution.roots);
    phase.commonRoot = std::move(resolution.commonRoot);
    phase.uiRoots = std::move(resolution.uiRoots);
    phase.preferLocalUi = resolution.preferLocalUi;
    phase.saveNamespace = std::move(resolution.saveNamespace);
    phase.activeEntryKey = std::move(resolution.activeEntryKey);
}

// No formal pack: the overlay alone, under the descriptor's pack id or the
// empty-run id.
void prepareWithoutCatalog(const Descriptor& descriptor, PreparedResourcePhase& phase)
{
    std::error_code error;
    fs::path root = fs::absolute(descriptor.assetsCollectionRoot, error);
    // On an error fs::absolute returns an empty path, and that is what the collection root
    // becomes. phase.roots is left empty in this branch, so the phase has no formal roots of its
    // own to offer.
    phase.collectionRoot = error ? std::move(root) : root.lexically_normal();
    phase.profile = GameProfile::builtInDefault("");
    const std::string id =
        descriptor.activeResourcePackId.empty() ? std::string(kEmptyRunPackId) : descriptor.activeResourcePackId;
    phase.profile.id = id;
    phase.profile.name = id;
    phase.activeId = id;
    phase.saveNamespace = kEditorRunSaveNamespace;
}

// False only when the overlay folder exists but cannot be anchored; a
// missing overlay adds no root and is caught by the identity check.
bool appendOverlayRoot(const fs::path& overlayRoot, PreparedResourcePhase& phase)
{
    std::error_code error;
    if (!fs::is_directory(overlayRoot, error) || error)
        return true;
    fs::path absolute = overlayRoot.is_absolute() ? overlayRoot : fs::absolute(overlayRoot, error);
    // A path that cannot be made absolute is treated like a missing overlay: no root is added
    // here, and checkIsolation refuses the phase later.
    if (error || absolute.empty())
        return true;
    const fs::path normal = absolute.lexically_normal();
    const RootedResourceReader::OpenResult anchored = RootedResourceReader::open(normal);
    // Both conditions are needed, because later steps work through the retained directory: its
    // identity is compared in checkIsolation and origins are probed through it.
    if (anchored.status != ReaderStatus::Ok || !anchored.reader.isAnchored()) {
        phase.setFailure(PhaseStatus::OverlayUnavailable, "editor_run.isolation.overlay_unavailable",
                         "Editor-run overlay root could not be retained as one stable native directory",
                         "overlayRoot", "", normal);
        return false;
    }
    phase.searchRoots.push_back(overlaySearchRoot(normal, anchored.reader));
    return true;
}

bool isPublished(const FileIdentity& identity)
{
    // The loader stores an all-zero identity for a folder with no links left, and this test turns
    // such an entry into a refusal.
    return identity.valid && identity.linkCount != 0;
}

// Every word, the link count included: a folder that gained or lost a
// subfolder since the session was loaded counts as changed.
bool sameIdentityWords(const FileIdentity& a, const FileIdentity& b)
{
    return a.device == b.device && a.fileIdHigh == b.fileIdHigh && a.inode == b.inode && a.linkCount == b.linkCount;
}

// Returns a pointer into searchRoots, so it must not be kept across anything that adds or removes
// roots.
SearchRoot* firstOverlayRoot(PreparedResourcePhase& phase)
{
    for (SearchRoot& root : phase.searchRoots)
        if (root.kind == SearchRootKind::Overlay)
            return &root;
    return nullptr;
}

bool checkIsolation(const RuntimeSession& session, PreparedResourcePhase& phase)
{
    // All identities are checked, not just the overlay's, so a save or diagnostics folder that was
    // removed while loading also stops the run.
    for (const FileIdentity& identity : session.outputIdentities) {
        if (!isPublished(identity)) {
            phase.setFailure(PhaseStatus::OutputGenerationChanged, kOutputGenerationCode,
                             "Editor-run session did not publish complete private output identities", "overlayRoot",
                             "", {});
            return false;
        }
    }
    const SearchRoot* overlay = firstOverlayRoot(phase);
    // Index 0 is the overlay, by the order in which the loader lists its folders.
    const FileIdentity& loaded = session.outputIdentities[0];
    // A null overlay is how a missing folder surfaces. A folder swapped under the same path fails
    // on the identity: inode 41 at load against 57 now is a mismatch although the path is equal.
    if (!overlay || !overlay->anchor.rootIdentity().valid || !loaded.valid ||
        !sameIdentityWords(overlay->anchor.rootIdentity(), loaded)) {
        phase.setFailure(PhaseStatus::OutputGenerationChanged, kOutputGenerationCode,
                         "Editor-run overlay root changed after the runtime session was anchored", "overlayRoot", "",
                         session.descriptor.overlayRoot);
        return false;
    }
    return true;
}

void bindOverlayOrigins(const RuntimeSession& session, PreparedResourcePhase& phase)
{
    // Relies on checkIsolation having returned true, which it does not do without an overlay root;
    // calling this first could dereference null.
    SearchRoot& overlay = *firstOverlayRoot(phase);
    overlay.overlayOrigins.clear();
    overlay.overlayOrigins.reserve(session.traceOverlayOrigins.size());
    std::vector<std::string> accepted;
    for (const TraceOverlayOrigin& origin : session.traceOverlayOrigins) {
        // Duplicates are judged on the normalized path, so two spellings that normalize to the
        // same text count as one file named twice. The failure reports the spelling from the
        // contract.
        const NormalizedRelativePath normalized = normalizeRelativeResourcePath(origin.virtualPath);
        if (normalized.status != RelativePathStatus::Ok ||
            std::find(accepted.begin(), accepted.end(), normalized.path) != accepted.end()) {
            phase.setOverlayOriginFailure("Editor-run overlay origin is unsafe or duplicated", origin.virtualPath);
            // Origins bound before this one stay in the list, but the phase is no longer usable.
            return;
        }
        // Probed through the anchored reader instead of the overlay's path, so the answer concerns
        // the directory whose identity was just compared.
        if (overlay.anchor.probe(normalized.path) != ReaderStatus::Ok) {
            phase.setOverlayOriginFailure("Editor-run overlay origin does not name a retained regular overlay file",
                                          origin.virtualPath);
            return;
        }
        OverlayFileOrigin bound = resolveOverlayOrigin(origin, phase.roots);
        // Replaces the contract's spelling, so that the stored origin carries the same path that
        // was probed and checked for duplicates.
        bound.virtualPath = normalized.path;
        accepted.push_back(normalized.path);
        overlay.overlayOrigins.push_back(std::move(bound));
    }
}

}  // namespace

void PreparedResourcePhase::setFailure(PhaseStatus newStatus, std::string newCode, std::string newMessage,
                                       std::string newField, std::string newValueText, fs::path newPath)
{
    status = newStatus;
    code = std::move(newCode);
    message = std::move(newMessage);
    field = std::move(newField);
    valueText = std::move(newValueText);
    path = std::move(newPath);
}

void PreparedResourcePhase::setOverlayOriginFailure(std::string newMessage, std::string virtualPath)
{
    setFailure(PhaseStatus::OverlayOriginMismatch, "editor_run.resource.overlay_origin_mismatch",
               std::move(newMessage), "resourceRoutingContract.traceOverlayOrigins", std::move(virtualPath), {});
}

void resolvePhaseResources(const RuntimeSession& session, PreparedResourcePhase& phase)
{
    const Descriptor& descriptor = session.descriptor;
    ResourceCatalogResolution resolution = resolveCatalog(descriptor);
    // An unresolved catalog is no failure of the phase: the status stays Usable and the run
    // continues with the fallback profile.
    if (resolution.status == ResourceCatalogStatus::Ok)
        copyCatalog(resolution, phase);
    else
        prepareWithoutCatalog(descriptor, phase);

    // The overlay goes in before the formal roots to keep it first in searchRoots. If it cannot be
    // anchored, formal roots and target files are left unfilled.
    if (!appendOverlayRoot(descriptor.overlayRoot, phase))
        return;
    appendFormalSearchRoots(phase.searchRoots, phase.roots);
    phase.sceneTarget = prepareTargetFiles(descriptor.target);
}

PreparedResourcePhase prepareResourcePhase(const RuntimeSession& session)
{
    PreparedResourcePhase phase;
    resolvePhaseResources(session, phase);
    // The resource failure is tested first, so checkIsolation cannot overwrite its more exact
    // message.
    if (!phase.usable() || !checkIsolation(session, phase))
        return phase;
    bindOverlayOrigins(session, phase);
    return phase;
}

}  // namespace EditorRun
