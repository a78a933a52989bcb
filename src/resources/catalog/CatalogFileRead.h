#pragma once

// The outcome of reading one catalog file (a pack manifest or the
// collection's "resources.ini"), and the clean-up that lets a file with a
// stray NUL byte still be read.

#include <cstdint>
#include <string>
#include <string_view>

enum class CatalogReadStatus : int32_t {
    Ok = 0,              // read and valid as an INI document
    NotFound = 1,
    InvalidName = 2,     // the file name is not a valid relative resource path
    Unreadable = 3,      // unusable folder, no regular file, over 1 MiB, or a read error
    InvalidContent = 4,  // empty, no valid INI document, or (manifests) no usable profile
    BudgetExceeded = 5,  // does not fit into what is left of the phase's budget
};

struct CatalogReadResult {
    CatalogReadStatus status = CatalogReadStatus::NotFound;
    std::string text;        // empty unless the status is Ok
    bool sanitized = false;  // lines holding NUL bytes were dropped
};

// The text with every line that holds a NUL byte replaced: a section header
// before the NUL survives, a broken header becomes a section of its own (so
// the keys below it do not land in the section above), anything else becomes
// a comment. Lines end at LF; each replacement ends with LF. Lines without a
// NUL are copied unchanged.
std::string dropNulLines(std::string_view text);
