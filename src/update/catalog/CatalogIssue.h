#pragma once

// The problems a catalog parse records. The parser never stops at the first
// one; a catalog is usable only when it ends with none.

#include "update/catalog/Catalog.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace OnlineUpdate {

enum class CatalogIssueCode : std::int32_t {
    EmptyText = 1,
    TextTooLarge = 2,               // above 1 MiB
    InvalidEncoding = 3,            // not UTF-8, or a NUL byte
    InvalidIniSyntax = 4,           // a bad INI line
    UnsupportedSchemaVersion = 5,   // [Catalog] SchemaVersion is not 1
    TooManyEntries = 6,             // Release or Resource sections, ProgramTargets items
    InvalidStructure = 7,           // URL lists, chain counts and keys, empty target items
    DuplicateEntry = 8,             // releases, [Common], resource ids, chain paths, targets
    MissingValue = 9,               // an empty required value
    InvalidId = 10,                 // a resource id or a target id
    InvalidText = 11,               // Name or Author
    InvalidVersion = 12,            // plain or semantic versions, the engine floor
    InvalidSize = 13,               // a size that is absent, not a number or 0
    InvalidPath = 14,               // an artifact path or an install folder
    InvalidCrc32 = 15,              // not 8 hexadecimal digits
    InvalidDependency = 16,         // too many, not an identifier, repeated
    MissingDependency = 17,         // names no resource of the catalog
    DependencyCycle = 18,           // closes a cycle
    InvalidRelease = 19,            // a bad release name, or a Release naming no section
};

struct CatalogIssue {
    CatalogIssueCode code = CatalogIssueCode::EmptyText;
    std::string section;  // as spelled in the text ("Catalog" for the text itself)
    std::string key;      // as spelled in the rule; lower-cased for unexpected chain keys
    std::string value;    // the offending value, trimmed; may be empty

    bool operator==(const CatalogIssue&) const = default;
};

struct CatalogParseResult {
    Catalog catalog;  // empty whenever there is an issue
    std::vector<CatalogIssue> issues;  // in the order they were raised

    void addIssue(CatalogIssueCode code, std::string_view section, std::string_view key, std::string_view value)
    {
        issues.push_back({code, std::string(section), std::string(key), std::string(value)});
    }
};

}  // namespace OnlineUpdate
