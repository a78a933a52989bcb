#pragma once

// Writes magic INI texts for the magic tests and the magic benchmark:
// one file at a time, or generated link graphs (chains, wide
// trees, cycles) whose links are spelt in mixed case and with either slash.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace MagicTest {

// One magic file: its name relative to "ini\magic\" and its text.
struct MagicFile {
    std::string name;
    std::string text;
};

// A magic file's text, sections and keys in the order they are set.
class MagicIniText {
public:
    MagicIniText& set(std::string_view section, std::string_view key, std::string_view value)
    {
        for (auto& [name, pairs] : sections_) {
            if (name == section) {
                pairs.emplace_back(key, value);
                return *this;
            }
        }
        sections_.push_back({std::string(section), {{std::string(key), std::string(value)}}});
        return *this;
    }
    MagicIniText& init(std::string_view key, std::string_view value) { return set("Init", key, value); }
    MagicIniText& level(int level, std::string_view key, std::string_view value)
    {
        return set("Level" + std::to_string(level), key, value);
    }

    std::string text() const
    {
        std::string out;
        for (const auto& [name, pairs] : sections_) {
            out += "[" + name + "]\r\n";
            for (const auto& [key, value] : pairs)
                out += key + "=" + value + "\r\n";
            out += "\r\n";
        }
        return out;
    }

private:
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections_;
};

// The file name of a generated node, and a spelling of it that a link may
// use: upper case and backslashes, which name the same magic.
inline std::string nodeName(std::string_view prefix, int index)
{
    return std::string(prefix) + "/n" + std::to_string(index) + ".ini";
}
inline std::string shoutedName(std::string_view name)
{
    std::string shouted(name);
    for (char& c : shouted) {
        if (c == '/')
            c = '\\';
        else if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return shouted;
}

// Nodes 1..count, each linking the next by `key`; the last links nothing.
inline std::vector<MagicFile> chain(std::string_view prefix, int count, std::string_view key = "FlyMagic")
{
    std::vector<MagicFile> files;
    for (int i = 1; i <= count; ++i) {
        MagicIniText text;
        text.init("Name", "node " + std::to_string(i));
        if (i < count)
            text.init(key, i % 2 == 0 ? shoutedName(nodeName(prefix, i + 1)) : nodeName(prefix, i + 1));
        files.push_back({nodeName(prefix, i), text.text()});
    }
    return files;
}

// A loop: node i links node i+1 and the last links node 1 again, each link
// spelt in upper case with backslashes.
inline std::vector<MagicFile> cycle(std::string_view prefix, int count)
{
    std::vector<MagicFile> files;
    for (int i = 1; i <= count; ++i) {
        MagicIniText text;
        text.init("Name", "loop " + std::to_string(i));
        text.init("FlyMagic", shoutedName(nodeName(prefix, i % count + 1)));
        files.push_back({nodeName(prefix, i), text.text()});
    }
    return files;
}

// The link keys of one section, each naming one child.
inline const std::vector<std::string_view>& treeLinkKeys()
{
    static const std::vector<std::string_view> keys = {"FlyMagic",        "ParasiticMagic",  "RandMagicFile",
                                                       "SecondMagicFile", "MagicWhenNewPos", "MagicToUseWhenKillEnemy",
                                                       "BounceFlyEndMagic", "ChangeMagic",   "JumpEndMagic"};
    return keys;
}

// A tree of `count` distinct nodes, node 1 the root; node i's children are
// fanout x (i - 1) + 2 onwards. The first children are named by the link
// keys of [Init], the further ones by the same keys in [Level1]..[Level10]
// (at most 99 children in all). `levelSections` adds that many level
// sections of plain values to every node.
inline std::vector<MagicFile> wideTree(std::string_view prefix, int count, int fanout, int levelSections = 0)
{
    const std::vector<std::string_view>& keys = treeLinkKeys();
    std::vector<MagicFile> files;
    for (int i = 1; i <= count; ++i) {
        MagicIniText text;
        text.init("Name", "tree " + std::to_string(i)).init("MoveKind", "1").init("LifeFrame", "20");
        for (int c = 0; c < fanout; ++c) {
            const int child = fanout * (i - 1) + 2 + c;
            if (child > count)
                break;
            const int section = c / static_cast<int>(keys.size());
            const std::string_view key = keys[static_cast<std::size_t>(c) % keys.size()];
            text.set(section == 0 ? "Init" : "Level" + std::to_string(section), key, nodeName(prefix, child));
        }
        for (int level = 1; level <= levelSections; ++level)
            text.level(level, "Effect", std::to_string(10 * level))
                .level(level, "ManaCost", std::to_string(level))
                .level(level, "LevelupExp", std::to_string(100 * level))
                .level(level, "Speed", std::to_string(8 + level));
        files.push_back({nodeName(prefix, i), text.text()});
    }
    return files;
}

}  // namespace MagicTest
