#pragma once

// Checks of a pack's release metadata: the syntax of resource ids used by
// the online catalogs, release dates, the metadata fields the package import
// validates, and the pack's minimum engine version against the program's.

#include "GameProfile.h"
#include "platform/text/SemanticVersion.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// 1 to 128 bytes of a-z, 0-9, "-", "." and "_"; a letter or digit first and
// last; no two of "-", "." and "_" side by side.
bool isValidResourceId(std::string_view text);

// "YYYY-MM-DD" naming a real day of the Gregorian calendar, year 1 or later.
bool isValidReleaseDate(std::string_view text);

namespace ReleaseMetadataField {
inline constexpr uint32_t Version = 0;
inline constexpr uint32_t ReleaseDate = 1;
inline constexpr uint32_t MinimumEngineVersion = 2;
inline constexpr uint32_t Cover = 3;
inline constexpr uint32_t DescriptionFile = 4;
}  // namespace ReleaseMetadataField

namespace ReleaseMetadataIssueKind {
inline constexpr uint32_t InvalidUtf8 = 0;
inline constexpr uint32_t ControlCharacter = 1;
inline constexpr uint32_t InvalidDate = 2;
inline constexpr uint32_t NotSemanticVersion = 3;
inline constexpr uint32_t InvalidRelativePath = 4;
}  // namespace ReleaseMetadataIssueKind

struct ReleaseMetadataIssue {
    uint32_t field = 0;
    uint32_t kind = 0;
    uint32_t detail = 0;  // the version parse status for NotSemanticVersion, else 0

    bool operator==(const ReleaseMetadataIssue&) const = default;
};

// At most one issue per non-empty field, in field order. The package import
// refuses issues of the version, cover and description file and tolerates
// those of the date and the minimum engine version.
std::vector<ReleaseMetadataIssue> validateReleaseMetadata(const GameProfile& profile);

namespace EngineCompatibilityStatus {
inline constexpr uint32_t NotDeclared = 0;
inline constexpr uint32_t Compatible = 1;
inline constexpr uint32_t EngineTooOld = 2;
inline constexpr uint32_t RequirementInvalid = 3;
inline constexpr uint32_t EngineVersionInvalid = 4;
}  // namespace EngineCompatibilityStatus

struct EngineCompatibility {
    uint32_t status = EngineCompatibilityStatus::NotDeclared;
    std::optional<SemanticVersion> required;  // present once the requirement parsed
    std::optional<SemanticVersion> engine;    // present once the program's version parsed
};

// Compares the profile's MinimumEngineVersion with `programVersion`.
EngineCompatibility checkEngineCompatibility(const GameProfile& profile, std::string_view programVersion);

// The same for a bare minimum engine version text, as a package declares it
// before it is a pack: an EngineCompatibilityStatus value (0 nothing
// declared, 1 compatible, 2 engine too old, 3 the minimum is no semantic
// version, 4 the engine version is none).
uint32_t checkMinimumEngineVersion(std::string_view minimumVersion, std::string_view engineVersion);
