#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class INIReader;

// What the writer and the reader of the effect persistence file share.
namespace EffectPersistence {

inline constexpr std::string_view kFileName = "proj.ini";
inline constexpr std::int64_t kVersion = 2;
// No count of the file (sections, list entries) may pass this.
inline constexpr std::int64_t kMaxCount = 4096;
// A larger file is damaged; the writer refuses a document past it, so that
// every file it writes loads again.
inline constexpr std::int32_t kMaxFileBytes = 64 * 1024 * 1024;

// "PRO3", "Trail1", "Delayed2".
std::string numberedSection(const char* prefix, std::int64_t number);
// "DetachedCaster001".
std::string casterSection(std::int64_t number);
// The file in the current save folder.
std::string filePath();
// Every count key of a built document lies within 0..kMaxCount.
bool documentCountsFit(const INIReader& ini);

}  // namespace EffectPersistence
