#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The section store that both INI documents (INIReader and IniDocument) keep,
// with the one way they fill it from the line parser and look values up.

using IniSection = std::map<std::string, std::string>;
using IniSectionMap = std::map<std::string, IniSection>;

// The value under `section` (looked up ASCII lower-cased) and `storedKey`
// (looked up as given: the caller brings it to the case it stores keys in),
// or null when either is absent.
const std::string* findIniValue(const IniSectionMap& sections, std::string_view section,
                                const std::string& storedKey);

// The typed readings of a looked-up value: `defaultValue` when the value is
// absent or does not read as the type (see IniValueParsing.h).
std::int64_t iniIntegerOr(const std::string* text, std::int64_t defaultValue);
bool iniBooleanOr(const std::string* text, bool defaultValue);

// Stores the pairs the line parser hands over: section names ASCII
// lower-cased, keys too unless `keepKeyCase`, values byte for byte, the last
// occurrence of a key winning. Pass `onPair` as the parser's handler and the
// builder as its user pointer.
class IniSectionBuilder {
public:
    IniSectionBuilder(IniSectionMap& sections, bool keepKeyCase) : sections_(sections), keepKeyCase_(keepKeyCase) {}

    static int onPair(void* user, const char* section, const char* key, const char* value);

private:
    void store(const char* section, const char* key, const char* value);

    IniSectionMap& sections_;
    bool keepKeyCase_;
    // Consecutive lines almost always share a section, so the section last
    // stored into is remembered by the raw name the parser gave.
    IniSection* current_ = nullptr;
    std::string rawSection_;
    std::string keyBuffer_;
};
