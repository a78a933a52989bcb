#pragma once

#include "Descriptor.h"

#include "platform/editorrun/EditorRunLayout.h"
#include "platform/editorrun/RoutingContractReader.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// An editor-run session as loaded from the descriptor path given on the
// command line: the checked descriptor with its output paths in normal
// form, the session folder, the diagnostics folder and trace file, the
// identities of the four private output folders and the overlay origins of
// the routing contract beside the descriptor. A load never throws for bad
// files and never writes: a refusal fills only the failure record.

namespace EditorRun {

enum class SessionFailureStage : std::int32_t {
    None = 0,
    DescriptorRead = 1,
    DescriptorValidation = 2,
    Isolation = 3,
};

struct SessionFailure {
    SessionFailureStage stage = SessionFailureStage::None;
    std::int32_t status = 0;  // 1 to 9; 0 when loaded
    // The parser's status, set only for an invalid descriptor (status 6).
    DescriptorStatus descriptorStatus = DescriptorStatus::Ok;
    std::string code;
    std::string field;  // empty for the descriptor read stage
    std::filesystem::path path;
    std::string message;
    // The parser's position, for an invalid descriptor only.
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

inline constexpr const char* kRoutingContractFileName = "resource-routing-contract.json";
inline constexpr const char* kRuntimeTraceFileName = "runtime-trace.jsonl";

struct RuntimeSession {
    Descriptor descriptor;
    std::filesystem::path descriptorPath;
    std::filesystem::path sessionRoot;
    std::filesystem::path diagnosticsDirectory;
    std::filesystem::path runtimeTracePath;
    // Overlay, save, application state and diagnostics folder, as the file
    // layout takes them. An identity is valid only for a folder with a
    // non-zero link count; otherwise it is all zero.
    File::EditorRunRootIdentities outputIdentities{};
    std::vector<TraceOverlayOrigin> traceOverlayOrigins;
    SessionFailure failure;

    bool failed() const { return failure.stage != SessionFailureStage::None || failure.status != 0; }

    void setFailure(SessionFailureStage stage, std::int32_t status, std::string code, std::string message,
                    std::string field, std::filesystem::path path);
    // Stage 1, no field; "editor_run.descriptor.too_large" for status 4.
    void setDescriptorReadFailure(std::int32_t status, std::string message, std::filesystem::path path);
};

// The whole load; `descriptorPath` exactly as given on the command line.
// Every descriptor opened on the way is closed again before it returns.
RuntimeSession loadRuntimeSession(const std::filesystem::path& descriptorPath);

}  // namespace EditorRun
