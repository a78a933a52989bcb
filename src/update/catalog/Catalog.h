#pragma once

// A parsed online catalog: the downloadable resource packs, the common
// resources, the program releases per platform target and the named
// releases with their artifact base URLs. The resource catalog and the
// application catalog share this form (CatalogParser.h reads it).

#include "platform/text/SemanticVersion.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace OnlineUpdate {

// The limits a catalog is read under: it is outside input, so neither the
// parser nor the download planning after it may grow without bound.
inline constexpr std::size_t kMaxCatalogBytes = 1048576;
inline constexpr std::size_t kMaxReleaseSections = 512;
inline constexpr std::size_t kMaxResourceSections = 512;
inline constexpr std::size_t kMaxChainElements = 64;
inline constexpr std::size_t kMaxDependencies = 64;
inline constexpr std::size_t kMaxProgramTargets = 128;

// One downloadable archive.
struct CatalogArtifact {
    std::string path;        // relative artifact path, as written
    std::uint64_t size = 0;  // the archive's exact byte count, above 0
    std::string crc32;       // 8 lower-case hexadecimal digits

    bool operator==(const CatalogArtifact&) const = default;
};

struct CatalogResource {
    std::string id;  // as written after "Resource."
    std::string name;
    std::string installDirectory;  // folder under the writable collection; may be empty
    std::string author;
    std::string version;
    std::string minimumEngineVersionText;
    SemanticVersion minimumEngineVersion;  // 0.0.0 when the text does not parse
    CatalogArtifact artifact;              // the full archive
    std::optional<CatalogArtifact> incrementalArtifact;
    // The incremental archives in the order they apply; the last one is the
    // incremental artifact.
    std::vector<CatalogArtifact> incrementalChain;
    std::vector<std::string> dependencies;  // ids as written
    bool resourceOnly = false;              // only a dependency of other games
    std::string releaseNotes;
    std::string release;  // lower-cased name of the release serving the artifacts; may be empty
};

struct CatalogProgramRelease {
    std::string target;
    std::string versionText;
    SemanticVersion version;
    CatalogArtifact artifact;
    std::string releaseNotes;
};

struct CatalogCommonRelease {
    std::string version;  // plain text, 1 to 128 bytes
    CatalogArtifact artifact;
    std::string releaseNotes;
};

struct Catalog {
    std::int32_t schemaVersion = 0;
    std::map<std::string, CatalogResource> resources;       // by lower-cased id
    std::map<std::string, CatalogProgramRelease> programs;  // by target id
    std::optional<CatalogCommonRelease> common;
    std::map<std::string, std::vector<std::string>> releases;  // lower-cased name -> base URLs
};

}  // namespace OnlineUpdate
