#pragma once

// The download preparation tests: a catalog published on the loopback
// server with its archives (zip packages built by the test-side writer), the
// mirror sources that fetching it gives, a temporary folder for working
// directories and installed packs, and plenty of free space.
#include "../CatalogTextBuilder.h"
#include "../LoopbackHttpsTest.h"
#include "../PackageFixtures.h"

#include "update/catalog/CatalogFetch.h"
#include "update/download/PreparedDownloads.h"
#include "update/packages/PackageVerification.h"

#include "platform/files/directories/FolderTreeRemoval.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace PreparationTest {

namespace fs = std::filesystem;
using Entries = std::vector<TestSupport::ZipEntrySpec>;

// The keys of an artifact with these bytes: "<prefix>Artifact", Size, Crc32.
inline std::string artifactKeys(const std::string& prefix, const std::string& path, const std::string& bytes)
{
    return prefix + "Artifact=" + path + "\n" + prefix + "Size=" + std::to_string(bytes.size()) + "\n" + prefix +
           "Crc32=" + PackageFixtures::crcOf(bytes) + "\n";
}

// A pack package: its manifest and one file.
inline std::string packPackage(const std::string& id, const std::string& version, const std::string& file,
                               const std::string& content)
{
    return TestSupport::buildZip({{"game_profile.ini", PackageFixtures::manifest(id, version)}, {file, content}});
}

class PreparationTestBase : public LoopbackHttpsTest {
protected:
    void SetUp() override
    {
        LoopbackHttpsTest::SetUp();
        OnlineUpdate::setFreeSpaceQueryForTesting(
            [](const fs::path&, std::uint64_t& available, std::error_code&) {
                available = std::uint64_t{1} << 50;
                return true;
            });
    }
    void TearDown() override
    {
        OnlineUpdate::setFreeSpaceQueryForTesting({});
        setFolderTreeRemovalHookForTesting({});
        LoopbackHttpsTest::TearDown();
    }

    // Serves an archive beside the catalog ("/m/<path>").
    std::string publish(const std::string& path, const std::string& bytes)
    {
        server().serveBytes("/m/" + path, bytes);
        return bytes;
    }
    // Serves the catalog text at "/m/catalog.ini" and fetches it.
    void publishCatalog(const std::string& text)
    {
        server().serveBytes("/m/catalog.ini", text);
        OnlineUpdate::CatalogFetchResult fetched = OnlineUpdate::fetchCatalog({server().url("/m/catalog.ini")}, {});
        ASSERT_TRUE(fetched.ready()) << text;
        catalog = std::move(fetched.parse.catalog);
        sources = std::move(fetched.mirrorSources);
        server().forgetRequests();
    }
    static std::vector<std::string> requestedPaths()
    {
        std::vector<std::string> paths;
        for (const auto& request : server().requests())
            paths.push_back(request.path);
        return paths;
    }
    fs::path work() const { return temp.path() / "work"; }
    // The names directly inside a folder, sorted.
    static std::vector<std::string> namesIn(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TestSupport::TempDir temp;
    OnlineUpdate::Catalog catalog;
    OnlineUpdate::CatalogMirrorSources sources;
};

}  // namespace PreparationTest
