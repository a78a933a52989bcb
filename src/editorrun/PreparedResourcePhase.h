#pragma once

#include "RuntimeSession.h"
#include "SceneTarget.h"
#include "SearchRoot.h"

#include "resources/catalog/ResourceCatalogRecords.h"
#include "resources/profile/GameProfile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// What an editor run needs to route its resources and start its scene: the
// resolved catalog of the descriptor's pack (or none: the run then goes on
// with the editor's overlay alone), the search roots with the overlay held
// open as one directory, the prepared target files, and the first problem
// found. A phase reports its failure in its own fields; only failures of
// the standard library are thrown.

namespace EditorRun {

// The pack id and game id of a run whose catalog did not resolve and whose
// descriptor names no pack.
inline constexpr const char* kEmptyRunPackId = "EDITOR_RUN_EMPTY";
inline constexpr const char* kEditorRunSaveNamespace = "editor-run";

enum class PhaseStatus : std::int32_t {
    Usable = 0,
    OverlayUnavailable = 2,
    OverlayOriginMismatch = 3,
    OutputGenerationChanged = 4,
};

struct PreparedResourcePhase {
    // The catalog's resolution, field for field, when it resolved.
    std::filesystem::path collectionRoot;
    std::filesystem::path activeRoot;
    GameProfile profile;
    std::string activeId;
    std::vector<ResourceCatalogRoot> roots;
    std::filesystem::path commonRoot;
    std::vector<std::filesystem::path> uiRoots;
    bool preferLocalUi = true;
    std::string saveNamespace;
    std::string activeEntryKey;

    // The overlay first; every copy of the phase keeps its directory open.
    std::vector<SearchRoot> searchRoots;
    PreparedSceneTarget sceneTarget;

    PhaseStatus status = PhaseStatus::Usable;
    std::string code;
    std::string field;
    std::string valueText;  // reported instead of `path` when not empty
    std::filesystem::path path;
    std::string message;

    bool usable() const { return status == PhaseStatus::Usable; }

    void setFailure(PhaseStatus newStatus, std::string newCode, std::string newMessage, std::string newField,
                    std::string newValueText, std::filesystem::path newPath);
    // An overlay origin of the routing contract that cannot be taken.
    void setOverlayOriginFailure(std::string newMessage, std::string virtualPath);
};

// The catalog, the anchored overlay, the search roots and the target files.
// May leave the overlay failure (status 2) in the phase.
void resolvePhaseResources(const RuntimeSession& session, PreparedResourcePhase& phase);

// The whole preparation of a loaded session: the resources above, then the
// session's isolation checked a second time and its overlay origins bound.
PreparedResourcePhase prepareResourcePhase(const RuntimeSession& session);

}  // namespace EditorRun
