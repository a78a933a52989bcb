#pragma once

// Writes character resource ("npcres") files for the tests: sections in the
// order given, each with its keys as given, CR LF line ends as packs have
// them.

#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

struct NpcResSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
};

// One action's section; each of "Image", "Shade" and "Sound" is left out
// when its name is empty.
inline NpcResSection npcResAction(std::string name, const std::string& image, const std::string& shade = {},
                                  const std::string& sound = {})
{
    NpcResSection section{std::move(name), {}};
    if (!image.empty())
        section.keys.emplace_back("Image", image);
    if (!shade.empty())
        section.keys.emplace_back("Shade", shade);
    if (!sound.empty())
        section.keys.emplace_back("Sound", sound);
    return section;
}

inline std::string npcResText(const std::vector<NpcResSection>& sections)
{
    std::string text;
    for (const NpcResSection& section : sections) {
        text += "[" + section.name + "]\r\n";
        for (const auto& [key, value] : section.keys)
            text += key + "=" + value + "\r\n";
        text += "\r\n";
    }
    return text;
}

}  // namespace TestSupport
