#pragma once

#include "PackageFixture.h"

#include "save/package/PackageLimits.h"
#include "save/package/SavePackageRead.h"

#include "ZipWriter.h"

#include <cstdlib>
#include <string>
#include <vector>

// Reads and installs against the temporary user-data root, with the
// platform's temporary directory pointed into the test's own folder, so a
// test can see every import cache the read makes (and that none is left).
class ImportFixture : public PackageFixture {
public:
    using Entries = std::vector<TestSupport::ZipEntrySpec>;

    void SetUp() override
    {
        std::filesystem::create_directories(dir / "tmp");
        if (const char* old = std::getenv("TMPDIR"))
            oldTemporary_ = old;
        ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    }
    void TearDown() override
    {
        SavePackage::setPackageProgressObserverForTesting({});
        if (oldTemporary_)
            ::setenv("TMPDIR", oldTemporary_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

    static std::string manifest(std::string_view gameName = "游戏甲", std::string_view version = "1",
                                std::string_view format = "VESK-SAVE")
    {
        return "[Package]\nFormat=" + std::string(format) + "\nVersion=" + std::string(version) +
               "\nGameId=vesk.ga\nGameName=" + std::string(gameName) + "\nSaveNamespace=ga\n";
    }
    static std::string gameIni() { return "[Save]\nEngineVersion=1.2.7\nMinimumReaderVersion=1.2.0\n"; }

    // A minimal good package: the manifest and slot 1.
    static Entries basicEntries()
    {
        return {{"save_package.ini", manifest()}, {"rpg1/game.ini", gameIni()}, {"rpg1/player.ini", "p"}};
    }

    std::filesystem::path writePackage(const std::string& bytes, std::string_view name = "in.zip") const
    {
        return dir.writeFile(name, bytes);
    }
    std::vector<std::string> caches() const { return namesIn(dir / "tmp"); }

    // Reads `bytes` as a package, expecting `message`; the cache must be gone.
    void expectRefused(const std::string& bytes, const std::string& message, const std::string& label) const
    {
        SavePackage::Package package;
        std::string error;
        EXPECT_FALSE(SavePackage::readPackage(writePackage(bytes).string(), package, error)) << label;
        EXPECT_EQ(error, message) << label;
        EXPECT_FALSE(package.source) << label;
        EXPECT_TRUE(package.files.empty() && package.slots.empty()) << label;
        EXPECT_TRUE(caches().empty()) << label;
    }

private:
    std::optional<std::string> oldTemporary_;
};
