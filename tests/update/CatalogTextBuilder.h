#pragma once

// Catalog texts for the tests of the parser and the download planning: a
// head and sections that are valid unless a test adds or changes keys; and
// how catalog issues print.

#include "update/catalog/CatalogIssue.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace CatalogText {

inline std::string head(const std::string& extra = "")
{
    return "[Catalog]\nSchemaVersion=1\n" + extra;
}

// A sound [Resource.<id>] section with a full artifact of `size` bytes and
// the CRC-32 `crc32`, followed by `extra` lines.
inline std::string resource(const std::string& id, const std::string& extra = "", std::uint64_t size = 100,
                            const std::string& crc32 = "0123abcd")
{
    return "[Resource." + id + "]\nName=" + id + "\nVersion=1.0\nMinimumEngineVersion=1.0.0\nArtifact=packs/" + id +
           ".zip\nSize=" + std::to_string(size) + "\nCrc32=" + crc32 + "\n" + extra;
}

// The keys of chain element `index` (from 1).
inline std::string chainElement(int index, const std::string& path, std::uint64_t size, const std::string& crc32)
{
    const std::string key = "IncrementalChain" + std::to_string(index);
    return key + "Artifact=" + path + "\n" + key + "Size=" + std::to_string(size) + "\n" + key + "Crc32=" + crc32 +
           "\n";
}

inline std::string incremental(const std::string& path, std::uint64_t size, const std::string& crc32)
{
    return "IncrementalArtifact=" + path + "\nIncrementalSize=" + std::to_string(size) + "\nIncrementalCrc32=" +
           crc32 + "\n";
}

inline std::string program(const std::string& target, const std::string& version = "1.3.0")
{
    return "[Program." + target + "]\nVersion=" + version + "\nArtifact=program/" + target +
           ".zip\nSize=5000\nCrc32=89abcdef\n";
}

}  // namespace CatalogText

namespace OnlineUpdate {

// Issues print as their four fields in failure messages.
inline void PrintTo(const CatalogIssue& issue, std::ostream* out)
{
    *out << "(" << static_cast<int>(issue.code) << ", " << issue.section << ", " << issue.key << ", "
         << issue.value.substr(0, 40) << ")";
}

}  // namespace OnlineUpdate
