// The package operation on any bytes as the package, as a resource import
// and as a program download, into a new folder beside it. On failure no
// target is left; on success everything below the target is a folder or a
// regular file with one link; and nothing appears outside the target.
//
// Input: the package's bytes.
// fuzz-links: veskara_update
#include "FuzzSupport.h"
#include "FuzzWorkFolder.h"
#include "update/artifacts/Crc32.h"
#include "update/artifacts/Crc32Text.h"
#include "update/packages/PackageVerification.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const fs::path& workFolder()
{
    static const fs::path folder = [] {
        const fs::path made = Fuzz::makeWorkFolder("veskara-fuzz-update-package-");
        fs::create_directories(made / "out");
        return made;
    }();
    return folder;
}

// Only the package and the target's parent stand beside the target.
void checkNothingOutside(const fs::path& work)
{
    std::size_t count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(work)) {
        ++count;
        FUZZ_REQUIRE(entry.path().filename() == "in.zip" || entry.path().filename() == "out");
    }
    FUZZ_REQUIRE(count == 2);
    for (const fs::directory_entry& entry : fs::directory_iterator(work / "out"))
        FUZZ_REQUIRE(entry.path().filename() == "target");
}

void checkTarget(const fs::path& target)
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(target)) {
        struct stat info {};
        FUZZ_REQUIRE(::lstat(entry.path().c_str(), &info) == 0);
        FUZZ_REQUIRE(S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && info.st_nlink == 1));
    }
}

void run(OnlineUpdate::PackageRequest request)
{
    const fs::path& work = workFolder();
    request.packagePath = work / "in.zip";
    request.targetPath = work / "out/target";
    request.limits = OnlineUpdate::kPackageLimits;
    // No free-space answer of the machine decides what the fuzzer reaches.
    request.limits.freeSpaceReserve = 0;
    const OnlineUpdate::PackageInstallResult result = OnlineUpdate::verifyAndExtractPackage(request);
    if (result.status == OnlineUpdate::PackageStatus::Completed) {
        FUZZ_REQUIRE(result.subjectPath == request.targetPath && result.phase == 4);
        checkTarget(request.targetPath);
    } else {
        FUZZ_REQUIRE(!result.cleanupIncomplete);
        FUZZ_REQUIRE(!fs::exists(fs::symlink_status(request.targetPath)));
        if (request.preview)
            FUZZ_REQUIRE(*request.preview == OnlineUpdate::PackageImportPreview{});
    }
    checkNothingOutside(work);
    std::error_code ignored;
    fs::remove_all(request.targetPath, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path package = workFolder() / "in.zip";
    std::ofstream(package, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    OnlineUpdate::PackageImportPreview preview;
    OnlineUpdate::PackageRequest resourceImport;
    resourceImport.kind = OnlineUpdate::PackageKind::Resource;
    resourceImport.preview = &preview;
    run(resourceImport);

    std::uint32_t crc = 0;
    OnlineUpdate::computeCrc32(data, size, crc);
    OnlineUpdate::PackageRequest program;
    program.kind = OnlineUpdate::PackageKind::Program;
    program.expectedSize = size;
    program.expectedCrc32 = OnlineUpdate::formatCrc32Hex(crc);
    program.programFolder = "bin/linux";
    program.programFile = "veskara";
    program.updaterEntry = "bin/updater/linux/vesk-program-updater";
    run(program);
    return 0;
}
