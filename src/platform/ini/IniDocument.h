#pragma once

#include "IniSections.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A read-only INI document parsed from bytes in memory (save package headers,
// collection and pack manifests, update catalogs and source lists). Section
// names and keys are stored and looked up ASCII lower-cased; the last
// occurrence of a key in a section wins. Bad text never throws or logs: the
// owner reads `parseResult` and reports in its own words.
struct IniDocument {
    using Section = IniSection;

    // A buffer that is null, empty or holds a NUL byte anywhere is refused
    // whole: the document stays empty with parse result -1.
    IniDocument(const char* bytes, std::size_t length);
    explicit IniDocument(std::string_view text) : IniDocument(text.data(), text.size()) {}

    // The stored value, or `defaultValue` when the section or key is absent.
    std::string get(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    bool hasValue(std::string_view section, std::string_view key) const;
    // C-style integer text (blanks, sign, 0x hex, leading-0 octal, trailing
    // text ignored); `defaultValue` when absent, without digits or out of range.
    std::int64_t getInteger(std::string_view section, std::string_view key, std::int64_t defaultValue) const;
    // "true"/"yes"/"on"/"1" or "false"/"no"/"off"/"0" in any case; otherwise
    // `defaultValue`.
    bool getBoolean(std::string_view section, std::string_view key, bool defaultValue) const;

    IniSectionMap sections;
    // -1 when nothing was parsed; otherwise 0, the first bad line number, or
    // -2 when the parser ran out of memory.
    int parseResult = -1;

private:
    const IniText* find(std::string_view section, std::string_view key) const;
};
