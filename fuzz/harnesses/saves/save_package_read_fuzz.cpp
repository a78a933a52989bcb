// The read of a save package, on any bytes as the chosen file, as the
// resource selection scene calls it: the caps hold (never more inflated
// than 64 MiB and one block), a refused package comes back empty, an
// accepted one keeps its promises, and the private temporary folder is gone
// once the package is dropped, after every input.
// fuzz-links: veskara_save
#include "FuzzSupport.h"
#include "platform/routing/ResourcePath.h"
#include "save/package/PackageLimits.h"
#include "save/package/SavePackageRead.h"
#include "save/folders/SlotNames.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A folder of its own, with the platform's temporary directory inside it so
// that every cache the read makes can be seen.
const fs::path& workFolder()
{
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "veskara-fuzz-package-XXXXXX").string();
        FUZZ_REQUIRE(::mkdtemp(pattern.data()) != nullptr);
        const fs::path made(pattern);
        fs::create_directories(made / "tmp");
        ::setenv("TMPDIR", (made / "tmp").c_str(), 1);
        // Kept apart from the static: its destructor runs before this.
        static const std::string* removed = new std::string(pattern);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(*removed, ignored);
        });
        return made;
    }();
    return folder;
}

bool isEmptyFolder(const fs::path& folder)
{
    std::error_code error;
    return fs::directory_iterator(folder, error) == fs::directory_iterator();
}

uint64_t maxInflated = 0;

void checkPackage(const SavePackage::Package& package)
{
    FUZZ_REQUIRE(package.source && package.source->stream >= 0);
    FUZZ_REQUIRE(!package.slots.empty() && package.files.size() <= SavePackage::kMaxSlotFiles);
    for (size_t index = 1; index < package.slots.size(); ++index)
        FUZZ_REQUIRE(package.slots[index - 1].slot < package.slots[index].slot);
    for (const SavePackage::FileEntry& file : package.files) {
        FUZZ_REQUIRE(isNormalizedRelativeResourcePath(file.name));
        FUZZ_REQUIRE(SaveFileManager::packageEntrySlot(file.name) != 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path input = workFolder() / "in.zip";
    std::ofstream(input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    SavePackage::setPackageProgressObserverForTesting([](const SavePackage::PackageProgress& progress) {
        maxInflated = std::max(maxInflated, progress.inflatedBytes);
    });
    {
        SavePackage::Package package;
        std::string error;
        if (SavePackage::readPackage(input.string(), package, error)) {
            FUZZ_REQUIRE(error.empty());
            checkPackage(package);
        } else {
            FUZZ_REQUIRE(!error.empty() && !package.source && package.files.empty() && package.slots.empty());
            FUZZ_REQUIRE(isEmptyFolder(workFolder() / "tmp"));
        }
    }
    FUZZ_REQUIRE(maxInflated <= SavePackage::kMaxInflatedBytes + SavePackage::kBlockBytes);
    FUZZ_REQUIRE(isEmptyFolder(workFolder() / "tmp"));
    return 0;
}
