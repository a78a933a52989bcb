#pragma once

// Builds character attribute sections for tests: a key table in, INI text
// or a parsed document out. Shared by the tests of the character list,
// partner, player save and effect persistence files.

#include "platform/ini/INIReader.h"

#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

using CharacterKeys = std::vector<std::pair<std::string, std::string>>;

inline std::string characterSectionText(const std::string& section, const CharacterKeys& keys)
{
    std::string text = "[" + section + "]\r\n";
    for (const auto& [key, value] : keys)
        text += key + "=" + value + "\r\n";
    return text + "\r\n";
}

inline INIReader characterSection(const std::string& section, const CharacterKeys& keys)
{
    return INIReader::fromText(characterSectionText(section, keys).c_str());
}

}  // namespace TestSupport
