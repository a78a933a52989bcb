// The editor-run session load on any descriptor and contract texts, in a
// session folder with the four usual output folders. Every "@S" in the
// descriptor text stands for the session folder, so inputs reach the
// output, diagnostics and contract checks. A refused session carries one
// failure and nothing else; a loaded one names output folders strictly
// inside the session folder with their identities; no input leaves a
// descriptor open.
//
// Input: the descriptor's text, then "\n--contract--\n" and the contract's.
// fuzz-links: veskara_game
#include "FuzzSupport.h"
#include "FuzzWorkFolder.h"
#include "editorrun/RuntimeSession.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path& workFolder()
{
    // The static is set on the first call, so all inputs of one process share this folder and each
    // must clear what the last one left.
    static const fs::path folder = Fuzz::makeWorkFolder("veskara-fuzz-session-");
    return folder;
}

// The stream closes on return, so the file is complete and its descriptor released before the
// harness counts open descriptors.
void writeFile(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::size_t openDescriptors()
{
    // The iterator's own descriptor is listed too. It adds the same one to both counts, so
    // comparing them still holds.
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Compares path text only and resolves no links. Against /w/S, the folder /w/S/save gives "save"
// and passes, /w/S itself gives "." and fails, and /w/T gives "../T" and fails on its first
// element.
bool liesStrictlyBelow(const fs::path& folder, const fs::path& root)
{
    const fs::path relative = folder.lexically_relative(root);
    if (relative.empty() || relative == "." || relative.has_root_directory())
        return false;
    for (const fs::path& element : relative)
        if (element == "..")
            return false;
    return true;
}

void checkRefused(const EditorRun::RuntimeSession& s)
{
    const auto stage = static_cast<int>(s.failure.stage);
    FUZZ_REQUIRE(stage >= 1 && stage <= 3 && s.failure.status >= 1 && s.failure.status <= 9);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    FUZZ_REQUIRE(s.failure.code.rfind("editor_run.", 0) == 0 && !s.failure.message.empty());
    // Status 6 and a descriptor status other than Ok must come together; neither may appear
    // without the other.
    FUZZ_REQUIRE((s.failure.status == 6) == (s.failure.descriptorStatus != EditorRun::DescriptorStatus::Ok));
    FUZZ_REQUIRE(s.descriptor == EditorRun::Descriptor{});
    FUZZ_REQUIRE(s.descriptorPath.empty() && s.sessionRoot.empty() && s.diagnosticsDirectory.empty() &&
                 s.runtimeTracePath.empty() && s.traceOverlayOrigins.empty());
    for (const FileIdentity& identity : s.outputIdentities)
        FUZZ_REQUIRE(!identity.valid && identity.inode == 0 && identity.linkCount == 0);
}

void checkLoaded(const EditorRun::RuntimeSession& s, const fs::path& session)
{
    FUZZ_REQUIRE(s.failure.code.empty() && s.failure.status == 0);
    FUZZ_REQUIRE(s.sessionRoot == session);
    // The order matters: folders[i] is checked beside outputIdentities[i], so both must list the
    // overlay, save, state and diagnostics folders alike.
    const fs::path folders[] = {s.descriptor.overlayRoot, s.descriptor.isolatedSaveRoot,
                                s.descriptor.applicationStateRoot, s.diagnosticsDirectory};
    for (int i = 0; i < 4; ++i) {
        FUZZ_REQUIRE(liesStrictlyBelow(folders[i], session));
        FUZZ_REQUIRE(s.outputIdentities[i].valid && s.outputIdentities[i].linkCount != 0);
        // Each pair is compared once, six in all. Identities are used because two different paths
        // can still lead to one folder.
        for (int j = 0; j < i; ++j)
            FUZZ_REQUIRE(!identitiesMatch(s.outputIdentities[i], s.outputIdentities[j]));
    }
    FUZZ_REQUIRE(s.descriptor.diagnosticsPath.parent_path() == s.diagnosticsDirectory);
    FUZZ_REQUIRE(s.descriptor.logPath.parent_path() == s.diagnosticsDirectory);
    FUZZ_REQUIRE(s.runtimeTracePath == s.diagnosticsDirectory / "runtime-trace.jsonl");
    // The three paths must differ pairwise, since they share one folder and equal names would mean
    // one file.
    FUZZ_REQUIRE(s.descriptor.diagnosticsPath != s.descriptor.logPath &&
                 s.descriptor.diagnosticsPath != s.runtimeTracePath && s.descriptor.logPath != s.runtimeTracePath);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto pieces = Fuzz::splitPieces(Fuzz::asText(data, size), "\n--contract--\n", 2);
    const fs::path session = workFolder() / "S";
    // Without this, a contract file written for an earlier input would still be there for one that
    // brings none.
    fs::remove_all(session);
    for (const char* folder : {"overlay", "save", "application-state", "diagnostics"})
        fs::create_directories(session / folder);

    std::string descriptor(pieces[0]);
    const std::string sessionText = session.string();
    // The search resumes after the inserted text, so an "@S" within the session path is not
    // expanded again and the loop ends. With /w/S, "@S/save" becomes "/w/S/save" and the search
    // goes on from index 4.
    for (std::size_t at = descriptor.find("@S"); at != std::string::npos;
         at = descriptor.find("@S", at + sessionText.size()))
        descriptor.replace(at, 2, sessionText);
    writeFile(session / "run.json", descriptor);
    if (pieces.size() > 1)
        writeFile(session / EditorRun::kRoutingContractFileName, pieces[1]);

    // Counted after the files are written and again while the loaded session is still alive, so a
    // descriptor held by the session itself would also fail the comparison.
    const std::size_t descriptors = openDescriptors();
    const EditorRun::RuntimeSession loaded = EditorRun::loadRuntimeSession(session / "run.json");
    FUZZ_REQUIRE(openDescriptors() == descriptors);
    if (loaded.failed())
        checkRefused(loaded);
    else
        checkLoaded(loaded, session);
    return 0;
}
