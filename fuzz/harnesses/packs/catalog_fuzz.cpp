// The collection's catalog text: "resources.ini" and the manifests of the
// packs, read through the same listing and resolution the resource manager
// runs, over a collection held in memory.
//
// Input: files separated by the line "==next==".
//   1. the collection's "resources.ini" (empty: no such file)
//   2. the root pack's "game_profile.ini" (empty: none)
//   3. and on: one pack each, a first line with its folder name, then its
//      manifest (empty: a folder without one). A name starting with "+" is a
//      pack of the writable collection, offered as a supplemental root that
//      replaces a collection pack of the same Game.Id when it ends with "!".
#include "FuzzSupport.h"
#include "resources/catalog/CatalogListing.h"
#include "resources/catalog/ResourceCatalogFileAccess.h"
#include "resources/collection/ActiveEntryResolution.h"

#include <map>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSeparator = "\n==next==\n";
constexpr std::size_t kMaxFiles = 12;
const fs::path kCollection = "/collection";
const fs::path kWritable = "/writable";

std::string folderKey(const fs::path& folder)
{
    std::string text = folder.lexically_normal().generic_string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// Files and folders of the collection; every other folder is unavailable.
struct MemoryCollection {
    std::map<std::string, std::string> files;  // "<folder>/<name>" -> bytes
    std::set<std::string> folders;
    std::vector<std::string> children;
    ResourceCatalogRequest request{kCollection, {}};

    void addFile(const fs::path& folder, const std::string& name, std::string_view bytes)
    {
        folders.insert(folderKey(folder));
        if (!bytes.empty())
            files[folderKey(folder) + "/" + name] = std::string(bytes);
    }

    void addPack(std::string_view piece)
    {
        const std::size_t lineEnd = std::min(piece.find('\n'), piece.size());
        std::string name(piece.substr(0, lineEnd));
        const std::string_view manifest = piece.substr(std::min(lineEnd + 1, piece.size()));
        if (name.empty() || name.front() != '+') {
            children.push_back(name);
            addFile(kCollection / name, "game_profile.ini", manifest);
            return;
        }
        name.erase(0, 1);
        const bool replaces = !name.empty() && name.back() == '!';
        addFile(kWritable / name, "game_profile.ini", manifest);
        request.supplementalCandidates.push_back(
            {kWritable / name, "application:" + name, "application-resource", replaces});
    }

    ResourceCatalogFileAccess adapter() const
    {
        ResourceCatalogFileAccess access;
        access.readFile = [this](const fs::path& folder, const std::string& name, std::uint64_t limit) {
            const auto found = files.find(folderKey(folder) + "/" + name);
            if (found == files.end())
                return CatalogFileBytes{CatalogFileReadStatus::NotFound, {}};
            if (found->second.size() > limit)
                return CatalogFileBytes{CatalogFileReadStatus::TooLarge, {}};
            return CatalogFileBytes{CatalogFileReadStatus::Read, found->second};
        };
        access.directoryStatus = [this](const fs::path& folder) {
            return folders.contains(folderKey(folder)) ? CatalogDirectoryStatus::Exists : std::int32_t{1};
        };
        access.listChildDirectories = [this](const ResourceCatalogBuilder&) {
            return CatalogChildDirectories{false, children};
        };
        return access;
    }
};

void checkListing(const ResourceCatalogListing& listing)
{
    if (listing.status != ResourceCatalogStatus::Ok)
        return;
    for (std::size_t i = 0; i < listing.entries.size(); ++i)
        FUZZ_REQUIRE(listing.entries[i].catalogIndex == i);
}

void checkResolution(const ResourceCatalogResolution& resolution)
{
    if (resolution.status != ResourceCatalogStatus::Ok) {
        FUZZ_REQUIRE(!resolution.failureCode.empty());
        return;
    }
    FUZZ_REQUIRE(!resolution.roots.empty());
    FUZZ_REQUIRE(resolution.roots.front().kind == CatalogRootKind::ActivePack);
    FUZZ_REQUIRE(!resolution.profile.uiProfile.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string_view> pieces = Fuzz::splitPieces(Fuzz::asText(data, size), kSeparator, kMaxFiles);
    MemoryCollection collection;
    collection.addFile(kCollection, "resources.ini", pieces[0]);
    collection.addFile(kCollection, "game_profile.ini", pieces.size() > 1 ? pieces[1] : std::string_view{});
    for (std::size_t i = 2; i < pieces.size(); ++i)
        collection.addPack(pieces[i]);
    const ResourceCatalogFileAccess access = collection.adapter();

    const ResourceCatalogListing listing = listResourceCatalog(collection.request, access);
    checkListing(listing);
    // Then one entry is resolved, by key or by Game.Id, picked by the input's
    // size: each resolution builds the catalog afresh, so resolving every
    // entry would mostly repeat the build, and mutations vary the pick.
    if (!listing.entries.empty()) {
        const std::size_t count = listing.entries.size();
        const ResourceCatalogListedEntry& entry = listing.entries[size % count];
        checkResolution((size / count) % 2 == 0 ? resolveCatalogEntryByKey(collection.request, entry.key, access)
                                                : resolveCatalogEntryById(collection.request, entry.profile.id, access));
    }
    return 0;
}
