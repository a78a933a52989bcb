/*
 * Builds the inputs for package tests: manifests, catalog entries whose size and checksum come
 * from real bytes, and requests for imports and for resource, common and program downloads. The
 * request methods write the package to disk, fill the common fields through baseRequest and
 * catalogChecked, and then add what their kind needs. The fixture installs its own free-space
 * answer before a test and clears the test hooks after it.
 */
#pragma once

// Packages, catalog entries and requests for the tests of the package
// operation, the package kinds and the assembly: zip files written by the
// test-side zip writer into a temporary folder, a target folder below it,
// and a free-space answer the tests control.

#include "update/artifacts/Crc32.h"
#include "update/artifacts/Crc32Text.h"
#include "update/packages/PackageRequest.h"
#include "update/packages/PackageVerification.h"
#include "update/trees/FileContentCopy.h"

#include "platform/files/directories/FolderTreeRemoval.h"
#include "platform/zip/ZipChunkIo.h"

#include "FolderContents.h"
#include "TempDir.h"
#include "ZipWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace OnlineUpdate {

// Lets GoogleTest print a status as its number; it stands in the namespace of the enum so that
// argument-dependent lookup finds it.
inline std::ostream& operator<<(std::ostream& out, PackageStatus status)
{
    return out << static_cast<int>(status);
}

}  // namespace OnlineUpdate

namespace PackageFixtures {

using Entries = std::vector<TestSupport::ZipEntrySpec>;

// A folder entry as desktop tools write it.
inline TestSupport::ZipEntrySpec folder(const std::string& name)
{
    // The mode 040755 marks a directory with permissions 755. Shifted left by 16 it lies in the
    // upper half of the zip external attributes, where the Unix mode is kept.
    return {name, "", 0, 0, {}, {}, {}, 040755u << 16};
}

inline std::string manifest(const std::string& id = "sample", const std::string& version = "1.0.0",
                            const std::string& extra = "", const std::string& minimum = "1.0.0")
{
    // The extra lines come last and so fall into [Release], unless they open a section of their
    // own.
    return "[Game]\nId=" + id + "\nName=Sample\nAuthor=Someone\nVersion=" + version +
           "\n\n[Release]\nMinimumEngineVersion=" + minimum + "\n" + extra;
}

inline std::string crcOf(const std::string& bytes)
{
    std::uint32_t crc = 0;
    OnlineUpdate::computeCrc32(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), crc);
    return OnlineUpdate::formatCrc32Hex(crc);
}

inline OnlineUpdate::CatalogArtifact artifactOf(const std::string& path, const std::string& bytes)
{
    return {path, bytes.size(), crcOf(bytes)};
}

// A catalog entry whose full artifact is `full`.
inline OnlineUpdate::CatalogResource catalogEntry(const std::string& fullBytes, const std::string& id = "sample")
{
    OnlineUpdate::CatalogResource entry;
    entry.id = id;
    entry.name = "Sample";
    entry.version = "1.0.0";
    entry.minimumEngineVersionText = "1.0.0";
    // The path stays the same when another id is passed; the size and checksum follow the given
    // bytes.
    entry.artifact = artifactOf("packs/sample.zip", fullBytes);
    return entry;
}

class PackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This creates the parent of the target but not the target folder itself, so a test starts
        // without one.
        std::filesystem::create_directories(temp / "out");
        // Plenty of room unless a test says otherwise.
        OnlineUpdate::setFreeSpaceQueryForTesting(
            [](const std::filesystem::path&, std::uint64_t& available, std::error_code&) {
                available = std::uint64_t{1} << 50;
                return true;
            });
    }
    void TearDown() override
    {
        // Clears the hooks for the next test, including three that SetUp does not install but a
        // single test may have set.
        OnlineUpdate::setFreeSpaceQueryForTesting({});
        Zip::setZipExtractionWriteHookForTesting({});
        OnlineUpdate::setSystemFileCopyHookForTesting({});
        setFolderTreeRemovalHookForTesting({});
    }

    std::filesystem::path target() const { return temp / "out" / "target"; }

    std::filesystem::path writePackage(const std::string& bytes, const std::string& name = "package.zip") const
    {
        return temp.writeFile(name, bytes);
    }

    // The request of each caller shape, over the package `bytes` written to
    // the temporary folder.
    OnlineUpdate::PackageRequest importRequest(const std::string& bytes, OnlineUpdate::PackageKind kind)
    {
        OnlineUpdate::PackageRequest request = baseRequest(bytes);
        request.kind = kind;
        // The request points into the fixture, so it must not be used after the test, and two
        // import requests in one test share this preview.
        request.preview = &preview;
        return request;
    }
    OnlineUpdate::PackageRequest downloadRequest(const std::string& bytes, const OnlineUpdate::CatalogResource& entry)
    {
        OnlineUpdate::PackageRequest request = catalogChecked(bytes);
        request.catalogResource = entry;
        // The installed checksum comes from the entry, while expectedSize and expectedCrc32 come
        // from the given bytes, so they describe the same package only if the entry was made from
        // those bytes. The kind keeps the default of PackageRequest.
        request.installedFullCrc32 = entry.artifact.crc32;
        request.version = "1.2.7";
        return request;
    }
    OnlineUpdate::PackageRequest commonDownloadRequest(const std::string& bytes, const std::string& version)
    {
        OnlineUpdate::PackageRequest request = catalogChecked(bytes);
        request.kind = OnlineUpdate::PackageKind::Common;
        request.commonRelease = OnlineUpdate::CatalogCommonRelease{version, artifactOf("common.zip", bytes), ""};
        return request;
    }
    OnlineUpdate::PackageRequest programRequest(const std::string& bytes, bool linuxTarget = true)
    {
        OnlineUpdate::PackageRequest request = catalogChecked(bytes);
        request.kind = OnlineUpdate::PackageKind::Program;
        request.programFolder = linuxTarget ? "bin/linux" : "bin/win32";
        request.programFile = linuxTarget ? "veskara" : "veskara.exe";
        request.updaterEntry =
            linuxTarget ? "bin/updater/linux/vesk-program-updater" : "bin/updater/win32/vesk-program-updater.exe";
        return request;
    }

    // A program package of the Linux target with every required entry.
    static Entries programEntries()
    {
        // Both binaries carry the mode of a regular file without an execute bit, 0644 and 0600,
        // and the two asset entries give no mode.
        return {{"bin/linux/veskara", "ELF program", 0, 0, {}, {}, {}, 0100644u << 16},
                {"bin/updater/linux/vesk-program-updater", "ELF updater", 0, 0, {}, {}, {}, 0100600u << 16},
                {"assets/engine/font/font.ttf", "font"},
                {"assets/common/version.ini", "[Common]\nVersion=2024.1\n"}};
    }

    TestSupport::TempDir temp;
    OnlineUpdate::PackageImportPreview preview;

private:
    OnlineUpdate::PackageRequest baseRequest(const std::string& bytes)
    {
        OnlineUpdate::PackageRequest request;
        // The package gets the default name package.zip, so a second request in the same test
        // writes to the same path.
        request.packagePath = writePackage(bytes);
        request.targetPath = target();
        request.limits = OnlineUpdate::kPackageLimits;
        return request;
    }
    OnlineUpdate::PackageRequest catalogChecked(const std::string& bytes)
    {
        OnlineUpdate::PackageRequest request = baseRequest(bytes);
        // Both values are taken from the bytes just written, so they match the package until a
        // test changes the request or the file.
        request.expectedSize = bytes.size();
        request.expectedCrc32 = crcOf(bytes);
        return request;
    }
};

}  // namespace PackageFixtures
