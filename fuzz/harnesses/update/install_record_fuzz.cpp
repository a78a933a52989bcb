// fuzz-links: veskara_update
// The install transaction record "install.ini", which recovery reads at
// every start after an install was interrupted, and which a crash, a full
// disk or a hand edit can leave damaged: any bytes read as a record, as
// "record unavailable" or as "record invalid", never anything else; and a
// record that reads whole writes back to a text that reads to the same
// record.
//
// Input: the bytes of "install.ini".
#include "FuzzPack.h"
#include "FuzzSupport.h"
#include "update/install/InstallRecordFile.h"
#include "update/install/InstallRecordText.h"
#include "update/workspace/UpdateWorkspacePaths.h"

#include <filesystem>
#include <fstream>

namespace {

bool samePackages(const ResourceInstallReport& a, const ResourceInstallReport& b)
{
    if (a.packages.size() != b.packages.size())
        return false;
    for (std::size_t i = 0; i < a.packages.size(); ++i) {
        const ResourceInstallPackage& x = a.packages[i];
        const ResourceInstallPackage& y = b.packages[i];
        if (x.gameId != y.gameId || x.targetDirectory != y.targetDirectory || x.hadExisting != y.hadExisting)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path collection = [] {
        const std::filesystem::path root = FuzzPack::root("install-record") / "collection";
        std::filesystem::create_directories(OnlineUpdate::stagingPath(root));
        return root;
    }();
    {
        std::ofstream record(OnlineUpdate::installTransactionPath(collection), std::ios::binary | std::ios::trunc);
        record.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    const ResourceInstallReport read = OnlineUpdate::readInstallTransaction(collection);
    FUZZ_REQUIRE(read.path == OnlineUpdate::installTransactionPath(collection));
    const bool unreadable = size == 0 || size > OnlineUpdate::kInstallRecordLimit;
    FUZZ_REQUIRE((read.status == ResourceInstallStatus::RecordUnavailable) == unreadable);
    FUZZ_REQUIRE(read.status == ResourceInstallStatus::Success ||
                 read.status == ResourceInstallStatus::RecordUnavailable ||
                 read.status == ResourceInstallStatus::RecordInvalid);
    if (read.status != ResourceInstallStatus::Success)
        return 0;

    FUZZ_REQUIRE(read.state >= ResourceInstallState::Ready && read.state <= ResourceInstallState::Committed);
    FUZZ_REQUIRE(!read.packages.empty() && read.packages.size() <= 512);
    FUZZ_REQUIRE(read.gameId.empty());
    FUZZ_REQUIRE(OnlineUpdate::writeInstallTransaction(collection, read.state, read.requestedGameId, read.packages));
    const ResourceInstallReport again = OnlineUpdate::readInstallTransaction(collection);
    FUZZ_REQUIRE(again.status == ResourceInstallStatus::Success);
    FUZZ_REQUIRE(again.state == read.state);
    FUZZ_REQUIRE(again.requestedGameId == read.requestedGameId);
    FUZZ_REQUIRE(samePackages(again, read));
    return 0;
}
