#pragma once

// The files of a pack of 2,000 files, about 256 MB, as the online update's
// benchmarks install, extract and assemble it: small files of 4 to 32 KiB
// in folders of fifty, and eight of 28 MiB (videos, music) beside them,
// each of bytes that do not compress.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace BenchPackFiles {

struct PackFile {
    std::string name;  // relative path, "/" separated
    std::size_t size = 0;
    std::uint32_t seed = 0;
};

inline std::string fileBytes(std::size_t size, std::uint32_t seed)
{
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// Every file but the manifest.
inline std::vector<PackFile> packFiles()
{
    constexpr int kSmallFiles = 1992;
    constexpr int kLargeFiles = 8;
    constexpr std::size_t kLargeFileBytes = 28u << 20;
    constexpr int kFilesPerFolder = 50;
    std::vector<PackFile> files;
    for (int i = 0; i < kSmallFiles; ++i)
        files.push_back({"data/part" + std::to_string(i / kFilesPerFolder) + "/file" + std::to_string(i) + ".bin",
                         4096 + static_cast<std::size_t>((i * 7919) % 28673), static_cast<std::uint32_t>(i)});
    for (int i = 0; i < kLargeFiles; ++i)
        files.push_back({"video/clip" + std::to_string(i) + ".bin", kLargeFileBytes,
                         static_cast<std::uint32_t>(100000 + i)});
    return files;
}

}  // namespace BenchPackFiles
