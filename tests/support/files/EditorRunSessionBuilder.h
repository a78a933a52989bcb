#pragma once

#include "TempDir.h"

#include "editorrun/Descriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

// An editor-run session folder "S" in a temporary folder: a descriptor
// written by the descriptor writer, the routing contract beside it, and the
// folders "overlay", "save", "application-state" and "diagnostics" the
// descriptor names. Tests edit `descriptor` and `contract` before write(),
// and swap any entry for a link, a pipe, a hard-linked file, a folder or a
// file of a given size afterwards.
class EditorRunSessionBuilder {
public:
    EditorRunSessionBuilder() : session(dir / "S")
    {
        descriptor.sessionId = "session-1";
        descriptor.assetsCollectionRoot = dir / "assets";
        descriptor.activeResourcePackId = "demo";
        descriptor.target.sceneId = "scene-1";
        descriptor.target.sceneName = "Scene One";
        descriptor.target.map = "maps/start.map";
        descriptor.overlayRoot = session / "overlay";
        descriptor.isolatedSaveRoot = session / "save";
        descriptor.applicationStateRoot = session / "application-state";
        descriptor.diagnosticsPath = session / "diagnostics" / "diagnostics.jsonl";
        descriptor.logPath = session / "diagnostics" / "game.log";
    }

    std::filesystem::path at(std::string_view relative) const { return session / relative; }
    std::filesystem::path descriptorPath() const { return at(descriptorName); }

    // The session as described; returns the descriptor's path.
    std::filesystem::path write()
    {
        for (const char* folder : {"overlay", "save", "application-state", "diagnostics"})
            std::filesystem::create_directories(at(folder));
        writeDescriptor();
        writeText(kContractName, contract);
        return descriptorPath();
    }

    void writeDescriptor()
    {
        const EditorRun::DescriptorText text = EditorRun::serializeDescriptor(descriptor);
        EXPECT_EQ(text.status, EditorRun::DescriptorStatus::Ok) << text.fieldPath << ": " << text.message;
        writeText(descriptorName, text.text);
    }

    void writeText(std::string_view relative, std::string_view bytes) const
    {
        std::filesystem::create_directories(at(relative).parent_path());
        std::ofstream out(at(relative), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    void remove(std::string_view relative) const { std::filesystem::remove_all(at(relative)); }

    void replaceWithLink(std::string_view relative, const std::filesystem::path& target) const
    {
        remove(relative);
        std::filesystem::create_symlink(target, at(relative));
    }
    void replaceWithFifo(std::string_view relative) const
    {
        remove(relative);
        ASSERT_EQ(::mkfifo(at(relative).c_str(), 0600), 0);
    }
    void replaceWithFolder(std::string_view relative) const
    {
        remove(relative);
        std::filesystem::create_directories(at(relative));
    }
    // Gives the file a second name outside the session folder.
    void addHardLink(std::string_view relative) const
    {
        std::filesystem::create_hard_link(at(relative), dir / ("second-link-" + std::string(relative)));
    }
    void replaceWithFileOfSize(std::string_view relative, std::uintmax_t size) const
    {
        writeText(relative, "");
        std::filesystem::resize_file(at(relative), size);
    }

    static constexpr std::string_view kContractName = "resource-routing-contract.json";

    TempDir dir;
    std::filesystem::path session;
    std::string descriptorName = "run.json";
    EditorRun::Descriptor descriptor;
    std::string contract = R"({"schemaVersion":1,"traceOverlayOrigins":[]})";
};

// The descriptors this process has open.
inline std::size_t openDescriptorCount()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Every entry below a folder with what a change would alter: type and
// permissions, inode, links, size and modification time; links not followed.
inline std::map<std::string, std::string> treeState(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> state;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) != 0)
            continue;
        state[entry.path().lexically_relative(folder).generic_string()] =
            std::to_string(info.st_mode) + " " + std::to_string(info.st_ino) + " " + std::to_string(info.st_nlink) +
            " " + std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
            std::to_string(info.st_mtim.tv_nsec);
    }
    return state;
}

}  // namespace TestSupport
