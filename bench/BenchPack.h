#pragma once

#include "platform/routing/RoutingState.h"
#include "ui/components/core/BaseComponent.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// A pack the benchmark writes into a temporary collection folder, made the
// active pack while this lives. Afterwards the cached component images go,
// the routing is put back and the folder removed.
class ScopedBenchPack {
public:
    // `writePack` fills the pack folder it is handed.
    template <typename Writer>
    ScopedBenchPack(const std::string& name, Writer writePack)
        : root_(std::filesystem::temp_directory_path() / ("veskara-" + name + "-" + std::to_string(getpid()))),
          saved_(File::snapshotRoutingState())
    {
        writePack(root_ / "collection/pack");
        File::setCollectionRoot((root_ / "collection").string());
        File::setActivePackRoot((root_ / "collection/pack").string());
    }
    ~ScopedBenchPack()
    {
        BaseComponent::purgeImageCache();
        File::setActivePackRoot(saved_.activePackRoot);
        File::setCollectionRoot(saved_.collectionRoot);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ScopedBenchPack(const ScopedBenchPack&) = delete;
    ScopedBenchPack& operator=(const ScopedBenchPack&) = delete;

private:
    std::filesystem::path root_;
    RoutingState saved_;
};
