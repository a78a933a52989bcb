#pragma once

#include "SampleSprites.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Writes one file of a benchmark's pack, making its folders.
inline void writeBenchFile(const std::filesystem::path& path, const char* bytes, std::size_t size)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes, static_cast<std::streamsize>(size));
}

inline void writeBenchFile(const std::filesystem::path& path, const std::string& bytes)
{
    writeBenchFile(path, bytes.data(), bytes.size());
}

// Writes generated sample files into a pack folder at their own paths.
inline void writeSampleFiles(const std::filesystem::path& pack, const std::vector<SampleGen::SampleFile>& files)
{
    for (const SampleGen::SampleFile& file : files)
        writeBenchFile(pack / file.path, reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
}
