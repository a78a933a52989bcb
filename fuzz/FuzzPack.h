#pragma once

// A collection with one active pack below a private temporary folder, made
// once per process and removed at exit, for harnesses whose reader goes
// through the file layer. Header-only, so every harness can use it whatever
// libraries it links.
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace FuzzPack {

inline std::filesystem::path& madeRoot()
{
    static std::filesystem::path root;
    return root;
}

inline void removeMadeRoot()
{
    std::error_code ignored;
    std::filesystem::remove_all(madeRoot(), ignored);
}

// The private folder (`name` makes it recognisable); the pack is its
// "assets/pack", made active, with the collection "assets".
inline const std::filesystem::path& root(std::string_view name)
{
    static const std::filesystem::path made = [name] {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("veskara-" + std::string(name) + "-" + std::to_string(getpid()));
        madeRoot() = folder;
        std::atexit(removeMadeRoot);
        std::filesystem::create_directories(folder / "assets/pack");
        File::setCollectionRoot((folder / "assets").string() + "/");
        File::setActivePackRoot((folder / "assets/pack").string() + "/");
        forgetUserDataRootForTesting();
        return folder;
    }();
    return made;
}

// The game folder of the save namespace "fuzz" below the private folder
// `root`, made and put in use.
inline std::filesystem::path saveGameFolder(const std::filesystem::path& root)
{
    const std::filesystem::path folder = root / "save/fuzz/game";
    std::filesystem::create_directories(folder);
    File::setSaveNamespace("fuzz");
    forgetUserDataRootForTesting();
    return folder;
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace FuzzPack
