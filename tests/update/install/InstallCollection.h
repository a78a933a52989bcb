#pragma once

// A writable collection for the install transaction's tests: the packs
// "alpha" and "beta", the common resources, an unrelated pack "other" and a
// "save" folder, and the standard install prepared in the staging folder
// the way the download worker leaves it (alpha replaced, gamma added, the
// common resources replaced). Snapshots cover everything but the update
// workspace, so that "before" and "after" say exactly what the player sees.

#include "resources/manager/ResourceInstallReport.h"
#include "update/workspace/UpdateWorkspacePaths.h"

#include "FolderContents.h"
#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace OnlineUpdate {

class InstallCollection {
public:
    InstallCollection()
    {
        writePack(root() / "alpha", "alpha", "1.0.0", "old-only.txt");
        writePack(root() / "beta", "beta", "1.0.0", "beta.txt");
        writeCommon(root() / "common", "1");
        writePack(root() / "other", "other", "3.0.0", "other.txt");
        temp.writeFile("save/rpg1/game.ini", "[State]\nMap=town.map\n");
        temp.writeFile("save/rpg1/player.ini", std::string(4096, 'p'));
    }

    const std::filesystem::path& root() const { return temp.path(); }
    std::filesystem::path staging() const { return stagingPath(root()); }
    std::filesystem::path prepared(std::size_t index) const { return preparedPackagePath(staging(), index); }

    static std::string manifest(const std::string& id, const std::string& version)
    {
        return "[Game]\nId=" + id + "\nName=" + id + "\nType=0\nVersion=" + version + "\n";
    }
    // A pack with a manifest, a file of its own name and a shared one whose
    // bytes tell the versions apart.
    static void writePack(const std::filesystem::path& folder, const std::string& id, const std::string& version,
                          const std::string& ownFile)
    {
        writeFileAt(folder / "game_profile.ini", manifest(id, version));
        writeFileAt(folder / "data" / ownFile, id + " " + version);
        writeFileAt(folder / "script/story.lua", "-- " + id + " " + version + "\n");
    }
    static void writeCommon(const std::filesystem::path& folder, const std::string& version)
    {
        writeFileAt(folder / "version.ini", "[Common]\nVersion=" + version + "\n");
        writeFileAt(folder / "font" / ("notes-" + version + ".txt"), "common " + version);
    }
    static void writeFileAt(const std::filesystem::path& file, const std::string& bytes);

    // Prepares the standard install and fixes the two snapshots it moves
    // between: `before` (now) and `after` (alpha and common replaced, gamma
    // added, everything else as it was).
    std::vector<ResourceInstallPackage> prepareStandardInstall()
    {
        writePack(prepared(0), "Alpha", "2.0.0", "new-only.txt");
        writePack(prepared(1), "gamma", "1.0.0", "gamma.txt");
        writeCommon(prepared(2), "2");
        before = live();
        after = before;
        const std::vector<ResourceInstallPackage> packages{
            {"alpha", "alpha", false}, {"gamma", "gamma", false}, {"common", "common", false}};
        for (std::size_t i = 0; i < packages.size(); ++i) {
            const std::string prefix = packages[i].targetDirectory + "/";
            std::erase_if(after, [&prefix](const auto& file) { return file.first.starts_with(prefix); });
            for (const auto& [name, bytes] : TestSupport::contentsOf(prepared(i)))
                after[prefix + name] = bytes;
        }
        return packages;
    }

    // Every file of the collection outside the update workspace.
    TestSupport::FolderContents live() const
    {
        TestSupport::FolderContents files = TestSupport::contentsOf(root());
        std::erase_if(files, [](const auto& file) { return file.first.starts_with(".vesk-update/"); });
        return files;
    }
    // The files of one folder of the collection.
    TestSupport::FolderContents folder(const std::string& name) const
    {
        return TestSupport::contentsOf(root() / name);
    }

    TestSupport::TempDir temp;
    TestSupport::FolderContents before;
    TestSupport::FolderContents after;
};

inline void InstallCollection::writeFileAt(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace OnlineUpdate
