// The two import tasks on their runner, without the scene: each writes the
// shared record's progress fields while the owner reads them on every poll,
// and the owner reads the package results only in the completion the poll
// hands over, then gives the examined description to the second task. Runs
// in the scene's test program and once more under ThreadSanitizer
// (CMakeLists.txt beside this file).
#include "TempDir.h"
#include "ZipWriter.h"

#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "resourceselect/import/PackageImportTasks.h"
#include "update/workspace/UpdateWorkspacePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using GameLoading::ExclusiveLoadingCompletion;
using GameLoading::ExclusiveLoadingRunner;
using Record = ResourceSelect::ResourceInstallWorkerResult;

std::string riverProfile(const std::string& version)
{
    return "[Game]\nId=river\nName=River\nVersion=" + version + "\n\n[Release]\nMinimumEngineVersion=1.0.0\n";
}

// Polls as the scene's frames do, drawing the progress fields each time,
// until the hand-over; then the code of the result.
std::int32_t runPolled(ExclusiveLoadingRunner& runner, const Record& record)
{
    std::uint64_t drawn = 0;
    std::int32_t code = -1;
    while (!runner.poll({}, [&code](const ExclusiveLoadingCompletion& completion) { code = completion.result.code; },
                        {})) {
        drawn += record.transferredBytes.load(std::memory_order_relaxed) + record.itemCount + record.totalBytes +
                 static_cast<std::uint64_t>(record.phase.load(std::memory_order_relaxed));
        std::this_thread::yield();
    }
    (void)drawn;
    return code;
}

TEST(ImportTaskThreads, TheExaminationHandsItsDescriptionToTheIncrementalInstall)
{
    TestSupport::TempDir folder;
    folder.writeFile("packs/river/game_profile.ini", riverProfile("1.0.0"));
    folder.writeFile("packs/river/data.bin", std::string(200000, 'o'));
    folder.writeFile("river-1.1.zip", TestSupport::buildZip({{"game_profile.ini", riverProfile("1.1.0")},
                                                             {"data.bin", std::string(200000, 'n'), 0}}));
    const fs::path root = folder.path() / "packs";
    const fs::path staging = OnlineUpdate::stagingPath(root);
    fs::create_directories(importPreparedPath(staging));

    auto examined = std::make_shared<Record>();
    examined->itemCount = 1;
    examined->totalBytes = fs::file_size(folder.path() / "river-1.1.zip");
    ExclusiveLoadingRunner examination(PackageImportPreparationTask{folder.path() / "river-1.1.zip", staging, examined, 1});
    EXPECT_EQ(runPolled(examination, *examined), GameLoading::LoadingTaskCode::Completed);
    EXPECT_EQ(examined->packageCheck.status, OnlineUpdate::PackageStatus::Completed);
    EXPECT_EQ(examined->packageDescription.version, "1.1.0");
    EXPECT_EQ(examined->transferredBytes.load(), examined->totalBytes);
    EXPECT_FALSE(fs::exists(folder.path() / "river-1.1.zip")) << "the handed-over copy is removed";

    auto installed = std::make_shared<Record>();
    installed->itemCount = 1;
    installed->importStage = 1;
    ExclusiveLoadingRunner assembly(IncrementalImportTask{root, staging, root / "river", "river",
                                                          {{"river", "river", false}}, examined->packageDescription,
                                                          installed});
    EXPECT_EQ(runPolled(assembly, *installed), GameLoading::LoadingTaskCode::Completed);
    EXPECT_EQ(installed->incrementalImport.status, OnlineUpdate::PackageStatus::Completed);
    EXPECT_EQ(installed->installReport.status, ResourceInstallStatus::Success);
    EXPECT_EQ(folder.readFile("packs/.vesk-update/current/prepared/package-0/data.bin"), std::string(200000, 'n'));
    EXPECT_EQ(folder.readFile("packs/river/data.bin"), std::string(200000, 'o')) << "only staged";
}

}  // namespace
