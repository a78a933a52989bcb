/*
 * Loads an editor-run session by checking the descriptor, its output folders and the routing
 * contract in turn, and returns at the first refusal. The session folder is opened once, and the
 * descriptor, the output folders and the contract are all reached through that one open slot.
 * Results gather in local variables and are copied into the session only after the last check, so
 * a refused session carries nothing but its failure. The order of the four output folders, with
 * the overlay first, is shared with the code that later compares their identities.
 */
#include "RuntimeSession.h"
#include "SessionFiles.h"

#include "platform/files/descriptors/SlotCloser.h"

#include <array>
#include <utility>

namespace EditorRun {
namespace {

namespace fs = std::filesystem;

// These numbers leave the file as SessionFailure::status. sessionFailureExitCode tests 2 to 4, 8
// and 9 literally, and setDescriptorReadFailure picks its code by 4, so renumbering has to reach
// those places too.
constexpr std::int32_t kUnsafePath = 1;
constexpr std::int32_t kReadFailed = 2;
constexpr std::int32_t kReadChanged = 3;
constexpr std::int32_t kTooLarge = 4;
constexpr std::int32_t kNotSingleFile = 5;
constexpr std::int32_t kInvalidDescriptor = 6;
constexpr std::int32_t kOutputsNotDistinct = 7;
constexpr std::int32_t kOutputUnavailable = 8;
constexpr std::int32_t kContractUnavailable = 9;

constexpr const char* kIsolationCode = "editor_run.isolation.unavailable";

const char* codeOfInvalidDescriptor(DescriptorStatus status)
{
    switch (status) {
    case DescriptorStatus::UnsupportedSchemaVersion:
        return "editor_run.descriptor.unsupported_version";
    case DescriptorStatus::InvalidResourcePath:
    case DescriptorStatus::InvalidHostPath:
        return "editor_run.path.unsafe";
    default:
        return "editor_run.descriptor.invalid";
    }
}

// Compares whole elements, so a folder called "a..b" is not mistaken for a step upwards.
bool hasParentElement(const fs::path& path)
{
    for (const fs::path& element : path)
        if (element == "..")
            return true;
    return false;
}

// Strictly below the session folder, judged on the two normal paths alone.
bool liesBelow(const fs::path& directory, const fs::path& sessionRoot, fs::path& relative)
{
    if (directory.empty() || !directory.has_root_directory())
        return false;
    // With the session folder "/s/run", "/s/run/save" gives "save" and passes, "/s/run" itself
    // gives "." and "/s/other" gives "../other"; both of those are refused. An empty result means
    // that no relative path exists.
    relative = directory.lexically_relative(sessionRoot);
    return !relative.empty() && relative != "." && !relative.has_root_directory() && !hasParentElement(relative);
}

FileIdentity publishedIdentity(const FileIdentity& identity)
{
    // Zeroes the whole record, not just the valid flag, so no stale device or file number travels
    // on.
    return identity.valid && identity.linkCount != 0 ? identity : FileIdentity{};
}

// Both files must sit directly in the diagnostics folder, not deeper. With the folder
// "/s/run/out", a log at "/s/run/out/runtime-trace.jsonl" is refused because it would be the trace
// file. The comparison is textual, so the paths have to be in normal form already.
bool validDiagnosticOutputs(const fs::path& diagnostics, const fs::path& log, const fs::path& trace,
                            const fs::path& directory)
{
    return diagnostics.has_root_directory() && log.has_root_directory() && diagnostics.parent_path() == directory &&
           log.parent_path() == directory && !diagnostics.filename().empty() && !log.filename().empty() &&
           diagnostics != log && diagnostics != trace && log != trace;
}

// The four output folders, open for the length of one load.
struct OutputFolders {
    OutputFolders() = default;
    // A copy would hold the same slots and close them a second time.
    OutputFolders(const OutputFolders&) = delete;
    OutputFolders& operator=(const OutputFolders&) = delete;
    ~OutputFolders()
    {
        for (int& slot : slots)
            const SlotCloser closer(slot);
    }

    std::array<fs::path, 4> paths;
    // The value -1 marks a folder that has not been opened, as after a refusal part of the way
    // through.
    std::array<int, 4> slots{-1, -1, -1, -1};
    File::EditorRunRootIdentities identities{};
};

// The first folder that is no existing folder strictly inside the session
// folder, reached from the session folder's descriptor without a link, or
// -1 when all four are.
int openOutputFolders(OutputFolders& folders, const fs::path& sessionRoot, int rootSlot)
{
    for (int i = 0; i < 4; ++i) {
        fs::path relative;
        // The textual test comes first because it also produces the relative path that the open
        // needs. Slot and identity are filled together under the same index as the path.
        if (!liesBelow(folders.paths[i], sessionRoot, relative) ||
            !openDirectoryBelow(rootSlot, relative, folders.slots[i], folders.identities[i]))
            return i;
    }
    return -1;
}

// The first folder of the first pair naming one folder, or -1.
int firstSharedOutputFolder(const OutputFolders& folders)
{
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            if (folders.paths[a] == folders.paths[b] ||
                identitiesMatch(folders.identities[a], folders.identities[b]))
                return a;
    return -1;
}

}  // namespace

void RuntimeSession::setFailure(SessionFailureStage stage, std::int32_t status, std::string code, std::string message,
                                std::string field, fs::path path)
{
    failure.stage = stage;
    failure.status = status;
    failure.code = std::move(code);
    failure.message = std::move(message);
    failure.field = std::move(field);
    failure.path = std::move(path);
}

void RuntimeSession::setDescriptorReadFailure(std::int32_t status, std::string message, fs::path path)
{
    setFailure(SessionFailureStage::DescriptorRead, status,
               status == kTooLarge ? "editor_run.descriptor.too_large" : "editor_run.descriptor.read_failed",
               std::move(message), "", std::move(path));
}

RuntimeSession loadRuntimeSession(const fs::path& given)
{
    RuntimeSession session;
    // Relative paths are refused instead of being resolved, so the result does not depend on the
    // working directory.
    if (given.empty() || !given.has_root_directory()) {
        session.setFailure(SessionFailureStage::DescriptorValidation, kUnsafePath, "editor_run.path.unsafe",
                           "Editor-run descriptor path must be absolute", "descriptorPath", given);
        return session;
    }
    // Normalizing works on the text alone: "/s/x/../run/d.json" becomes "/s/run/d.json" without
    // looking at the disk.
    const fs::path descriptorPath = given.lexically_normal();
    const fs::path sessionRoot = descriptorPath.parent_path().lexically_normal();
    const std::string name = descriptorPath.filename().generic_string();
    // A path ending in a separator, such as "/s/run/", keeps it when normalized and so has an
    // empty file name.
    if (sessionRoot.empty() || name.empty()) {
        session.setDescriptorReadFailure(kReadFailed, "Editor-run descriptor has no usable parent or file name",
                                         descriptorPath);
        return session;
    }

    int rootSlot = -1;
    // Declared before the open, so that each return below passes through the closer.
    const SlotCloser rootCloser(rootSlot);
    if (!openDirectoryChecked(sessionRoot, rootSlot)) {
        session.setDescriptorReadFailure(kReadFailed, "Editor-run session directory cannot be opened", sessionRoot);
        return session;
    }

    // The bytes outlive the inner block, while the file is closed at its end, before parsing
    // starts.
    std::string bytes;
    {
        int fileSlot = -1;
        const SlotCloser fileCloser(fileSlot);
        SessionFileIdentity opened;
        const OpenFileResult open = openRegularFileAt(rootSlot, name, fileSlot, opened);
        if (open != OpenFileResult::Opened) {
            session.setDescriptorReadFailure(open == OpenFileResult::NotSingleFile ? kNotSingleFile : kReadFailed,
                                             "Editor-run descriptor cannot be opened as a regular file",
                                             descriptorPath);
            return session;
        }
        // Takes the identity noted at the open, tying the read to the file that was opened.
        // Exceeding the limit has a status of its own; other read failures share status 3.
        const ReadFileResult read = readRegularFileChecked(fileSlot, opened, bytes);
        if (read == ReadFileResult::TooLarge) {
            session.setDescriptorReadFailure(kTooLarge, "Editor-run descriptor exceeds the byte limit", descriptorPath);
            return session;
        }
        if (read != ReadFileResult::Read) {
            session.setDescriptorReadFailure(kReadChanged, "Editor-run descriptor cannot be read", descriptorPath);
            return session;
        }
    }

    DescriptorParseResult parsed = parseDescriptor(bytes);
    if (parsed.status != DescriptorStatus::Ok) {
        session.setFailure(SessionFailureStage::DescriptorValidation, kInvalidDescriptor,
                           codeOfInvalidDescriptor(parsed.status), std::move(parsed.message),
                           std::move(parsed.fieldPath), descriptorPath);
        // Set after setFailure, which does not touch these three members. No other refusal fills
        // them.
        session.failure.descriptorStatus = parsed.status;
        session.failure.line = parsed.line;
        session.failure.column = parsed.column;
        return session;
    }
    // A reference into parsed, whose descriptor is edited in place and moved into the session at
    // the end.
    Descriptor& descriptor = parsed.descriptor;

    const fs::path diagnosticsPath = descriptor.diagnosticsPath.lexically_normal();
    const fs::path logPath = descriptor.logPath.lexically_normal();
    // The folders stay open until this function returns, so the identities compared below belong
    // to directories still held.
    OutputFolders folders;
    // This order is a contract: 0 overlay, 1 save, 2 application state, 3 diagnostics. The fourth
    // is derived from the diagnostics file's parent, as the descriptor names no such folder.
    folders.paths = {descriptor.overlayRoot.lexically_normal(), descriptor.isolatedSaveRoot.lexically_normal(),
                     descriptor.applicationStateRoot.lexically_normal(),
                     diagnosticsPath.parent_path().lexically_normal()};
    const fs::path& diagnosticsDirectory = folders.paths[3];
    // Must run before the test for shared folders, which compares the identities filled in here.
    if (const int failed = openOutputFolders(folders, sessionRoot, rootSlot); failed >= 0) {
        session.setFailure(SessionFailureStage::Isolation, kOutputUnavailable, kIsolationCode,
                           "Editor-run private output directory must be an existing directory inside the session root",
                           "outputPaths", folders.paths[failed]);
        return session;
    }
    if (const int shared = firstSharedOutputFolder(folders); shared >= 0) {
        session.setFailure(SessionFailureStage::Isolation, kOutputsNotDistinct, kIsolationCode,
                           "Editor-run private output directories must be distinct", "outputPaths",
                           folders.paths[shared]);
        return session;
    }
    const fs::path runtimeTracePath = diagnosticsDirectory / kRuntimeTraceFileName;
    if (!validDiagnosticOutputs(diagnosticsPath, logPath, runtimeTracePath, diagnosticsDirectory)) {
        session.setFailure(SessionFailureStage::Isolation, kOutputsNotDistinct, kIsolationCode,
                           "Editor-run diagnostic outputs must be distinct files in their private output directory",
                           "diagnosticsPath", diagnosticsDirectory);
        return session;
    }

    const fs::path contractPath = sessionRoot / kRoutingContractFileName;
    std::string contractText;
    {
        int contractSlot = -1;
        const SlotCloser contractCloser(contractSlot);
        SessionFileIdentity opened;
        // The short circuit keeps the read from touching an unopened slot. Both failures end in
        // the same status 9.
        if (openRegularFileAt(rootSlot, kRoutingContractFileName, contractSlot, opened) != OpenFileResult::Opened ||
            readRegularFileChecked(contractSlot, opened, contractText) != ReadFileResult::Read) {
            session.setFailure(SessionFailureStage::Isolation, kContractUnavailable, kIsolationCode,
                               "Editor-run resource-routing contract cannot be read", "resourceRoutingContract",
                               contractPath);
            return session;
        }
    }
    RoutingContractReader contract(contractText);
    if (!contract.readContract()) {
        session.setFailure(SessionFailureStage::Isolation, kContractUnavailable, kIsolationCode,
                           "Editor-run resource-routing contract is invalid", "resourceRoutingContract",
                           contractPath);
        return session;
    }

    // The checks are over. The normalized paths replace the descriptor's own spelling, so later
    // code sees the paths that were tested.
    descriptor.overlayRoot = folders.paths[0];
    descriptor.isolatedSaveRoot = folders.paths[1];
    descriptor.applicationStateRoot = folders.paths[2];
    descriptor.diagnosticsPath = diagnosticsPath;
    descriptor.logPath = logPath;
    session.descriptor = std::move(descriptor);
    session.descriptorPath = descriptorPath;
    session.sessionRoot = sessionRoot;
    session.diagnosticsDirectory = diagnosticsDirectory;
    session.runtimeTracePath = runtimeTracePath;
    // Keeps the folder order, because checkIsolation takes entry 0 for the overlay.
    for (std::size_t i = 0; i < folders.identities.size(); ++i)
        session.outputIdentities[i] = publishedIdentity(folders.identities[i]);
    session.traceOverlayOrigins = std::move(contract.origins());
    return session;
}

}  // namespace EditorRun
