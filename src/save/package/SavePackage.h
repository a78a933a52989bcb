#pragma once

#include "save/versions/SavePackageSlotInfo.h"
#include "save/versions/SavePackageTarget.h"

#include "platform/tasks/LoadingCancellationToken.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A save package carries the save slots of one game from one installation
// to another: a zip file whose first entry "save_package.ini" names the
// game, followed by the slot folders ("rpg3/game.ini", "rpg_auto/...") and
// their thumbnails ("shot/rpg3.png"). A package that was read and checked
// becomes a Package, which the resource selection scene previews and
// installs from.

namespace SavePackage {

// One slot file or thumbnail of a read package: its name with '/'
// separators (after an enclosing top folder was dropped) and the entry's
// index in the archive's central directory.
struct FileEntry {
    std::string name;
    std::uint32_t zipIndex = 0;
};

struct Package {
    // The private copy of the package file the entries are read from: the
    // read copies the chosen file into a temporary folder of its own, so the
    // install never goes back to the user's file. Destroying the last
    // reference closes the copy and removes "package.zip" and then the
    // folder (only when empty), ignoring errors.
    struct Source {
        Source() = default;
        ~Source();
        Source(const Source&) = delete;
        Source& operator=(const Source&) = delete;

        std::filesystem::path directory;  // empty until the folder exists
        int stream = -1;                  // the open copy "package.zip", read and write
    };

    std::shared_ptr<Source> source;
    // GameId, GameName and SaveNamespace from the manifest; the two
    // resource-version fields keep their defaults.
    SavePackageTarget target;
    std::vector<SlotInfo> slots;   // ascending by slot index
    std::vector<FileEntry> files;  // archive order; neither the manifest nor ignored entries

    // Whether the package's saves may go to `chosen`, an installed game: the
    // identity and version rules of the save version checks. `message` is
    // emptied first and holds the reason on false.
    bool checkTargetCompatibility(const SavePackageTarget& chosen, std::string& message) const;

    // Installs the package's slots into `saveFolder`, the chosen game's
    // save folder: with `slot` 0 every slot into its own index, with 1 to 10
    // the package's only slot into that index. The caller holds
    // SaveFileManager::saveMutex. Each target slot is extracted into a
    // folder of its own beside it and replaces the old slot in one
    // transaction; its thumbnails are replaced after it, each in one step.
    // A failure or a crash leaves every slot either old or new, never a
    // mixture, and "list.ini" is never written. The slot's own files are
    // installed; files in subfolders of a slot are not, as no slot copy
    // carries them either. `error` is emptied first and on false holds one
    // message for the player; `token` stops the install at its next block.
    bool install(const SavePackageTarget& chosen, const std::filesystem::path& saveFolder, std::uint32_t slot,
                 std::string& error, const GameLoading::LoadingCancellationToken& token = {}) const;
};

// Test seam for the install: runs before each file of a slot is written,
// with its name in the target slot; false makes that write fail as a full
// disk would. An empty function removes it.
void setInstallWriteHookForTesting(std::function<bool(std::string_view name)> hook);

// The name of the manifest entry and of the file a package's cached copy is
// kept in.
inline constexpr const char* kManifestName = "save_package.ini";
inline constexpr const char* kCachedPackageName = "package.zip";

}  // namespace SavePackage
