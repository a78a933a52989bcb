#pragma once

#include "TempDir.h"
#include "updater/FileOperationHook.h"
#include "updater/ReleaseLayout.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ProgramUpdater {
// Statuses print as their numbers in failure messages.
inline void PrintTo(UpdateStatus status, std::ostream* out)
{
    *out << static_cast<int>(status);
}
}  // namespace ProgramUpdater

namespace UpdaterTest {

// What the stub game does once it has written its record.
enum class StubBehaviour { ExitZero, ExitOne, ExitTwo, KeepRunning, KillItself, NotExecutable };

// Which of the two releases a folder or a started stub belongs to.
enum class Release { Old, New };

// What one start of the stub game wrote: its arguments ($0 first), working
// folder, process and session ids, and the value of kStubProbeVariable it saw.
struct StubRecord {
    bool present = false;
    std::string release;
    pid_t pid = 0;
    pid_t session = 0;
    std::string workingFolder;
    std::string probe;
    std::vector<std::string> arguments;
};

// The environment variable the stub records, to show the environment reached it.
inline constexpr const char* kStubProbeVariable = "VESK_UPDATER_TEST_PROBE";

// Every entry below a folder, links not followed: relative path to "dir",
// "link <target>" or "file <mode> <bytes>".
using TreeSnapshot = std::map<std::string, std::string>;
std::string readWholeFile(const std::filesystem::path& file);
TreeSnapshot snapshotTree(const std::filesystem::path& folder);

// The script of a stub game that writes its record to `record` and then
// behaves as asked.
std::string stubGameScript(Release release, StubBehaviour behaviour, const std::filesystem::path& record);
void writeStubGame(const std::filesystem::path& program, Release release, StubBehaviour behaviour,
                   const std::filesystem::path& record);
StubRecord readStubRecord(const std::filesystem::path& record);

// The descriptors a process holds open, read from /proc.
std::vector<int> openDescriptorsOf(pid_t pid);

struct ReleaseOptions {
    std::string target = "linux";
    StubBehaviour liveStub = StubBehaviour::ExitZero;
    StubBehaviour stagedStub = StubBehaviour::ExitZero;
    bool downloadFolder = false;
};

// An installed release R in a temporary folder, as the game leaves it before
// it starts the updater: the live program, engine and common folders, a save
// folder no run may touch, a link out of the program folder, and the work
// folder with a staged release of other bytes (and, when asked, a download
// folder). Both program folders hold a stub game that records its start in
// stubRecord().
class ReleaseFixture {
public:
    explicit ReleaseFixture(ReleaseOptions options = {});

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& temp() const { return temp_.path(); }
    const ProgramUpdater::ReleaseLayout& layout() const { return layout_; }
    std::filesystem::path stubRecord() const { return temp_ / "stub-record"; }
    // The folder that the link in the old program folder points to.
    std::filesystem::path outsideFolder() const { return temp_ / "outside"; }

    // The whole tree below R.
    TreeSnapshot snapshot() const { return snapshotTree(root_); }
    // The tree as built, before any run.
    const TreeSnapshot& original() const { return original_; }

    // The three live folders, or the three staged ones, hold exactly `release`.
    testing::AssertionResult liveIs(Release release) const;
    testing::AssertionResult stagedIs(Release release) const;
    // The save folder and the folder outside R are as built.
    testing::AssertionResult untouchedAround() const;

private:
    testing::AssertionResult foldersHold(std::filesystem::path ProgramUpdater::ReleaseEntry::*place,
                                         Release release) const;

    TestSupport::TempDir temp_;
    std::filesystem::path root_;
    ProgramUpdater::ReleaseLayout layout_;
    TreeSnapshot original_;
    std::map<Release, std::vector<TreeSnapshot>> folders_;
    TreeSnapshot save_;
    TreeSnapshot outside_;
};

// Makes chosen folder creations, renames and removals of the updater fail
// while it lives.
class FileOperationFailure {
public:
    struct Refusal {
        ProgramUpdater::FileOperation operation;
        std::filesystem::path path;
    };
    explicit FileOperationFailure(std::vector<Refusal> refusals);
    ~FileOperationFailure();
    FileOperationFailure(const FileOperationFailure&) = delete;
    FileOperationFailure& operator=(const FileOperationFailure&) = delete;
};

}  // namespace UpdaterTest
