#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Versions of the engine, of packs, of saves and of update catalogs, in the
// form major.minor.patch[-prerelease][+build] of Semantic Versioning 2.0.0.

// Parse results; a version is usable only with status Ok.
enum class SemanticVersionStatus : int32_t {
    Ok = 0,
    Empty = 1,
    BadCore = 2,                 // not three dot-separated numbers
    CoreLeadingZero = 3,         // '01.0.0'
    CoreTooLarge = 4,            // beyond the unsigned 64-bit range
    EmptyIdentifier = 5,         // '1.0.0-', '1.0.0-a..b'
    BadIdentifier = 6,           // a byte outside [0-9A-Za-z-], or a second '+'
    PrereleaseLeadingZero = 7,   // '1.0.0-01'
};

struct SemanticVersion {
    SemanticVersionStatus status = SemanticVersionStatus::Ok;
    uint64_t major = 0;
    uint64_t minor = 0;
    uint64_t patch = 0;
    std::vector<std::string> prerelease;
    std::vector<std::string> build;
};

// Strict parse. Any byte may appear in the text; nothing is logged.
SemanticVersion parseSemanticVersion(std::string_view text);

// Lenient parse for versions written short or with leading zeros ('1',
// '1.2', '01.02.003'); anything else keeps the strict result.
SemanticVersion normalizeVersionText(std::string_view text);

// -1, 0 or 1 by precedence. Reads only the numbers and the prerelease
// identifiers, so compare only versions whose status is Ok.
int compareSemanticVersions(const SemanticVersion& a, const SemanticVersion& b);

// Text form; the status is not shown.
std::string formatSemanticVersion(const SemanticVersion& version);
