// Both documents keep what they parse in one byte store with each section's
// pairs in one sorted array, gathered and sorted per run of lines. Whatever
// the order of keys, repeats and case, they must hold exactly what a plain
// map of strings filled pair by pair holds, and the texts must outlive the
// document they were parsed into wherever a copy or a copied section keeps
// them.
#include "platform/ini/INIReader.h"
#include "platform/ini/IniDocument.h"
#include "platform/ini/IniLineParser.h"
#include "platform/ini/IniSectionView.h"
#include "platform/ini/IniSectionBuilder.h"
#include "platform/ini/IniSections.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using PlainSections = std::map<std::string, std::map<std::string, std::string>>;

std::string lowered(std::string text)
{
    for (char& c : text)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    return text;
}

struct PlainFill {
    PlainSections sections;
    bool keepKeyCase = false;
};

int plainPair(void* user, const char* section, const char* key, const char* value)
{
    auto* fill = static_cast<PlainFill*>(user);
    fill->sections[lowered(section)][fill->keepKeyCase ? std::string(key) : lowered(key)] = value;
    return 1;
}

PlainSections plainParse(const std::string& text, bool keepKeyCase)
{
    PlainFill fill;
    fill.keepKeyCase = keepKeyCase;
    iniParseString(text.c_str(), plainPair, &fill);
    return fill.sections;
}

PlainSections contentOf(const IniSectionMap& sections)
{
    PlainSections content;
    for (const auto& [name, keys] : sections) {
        auto& out = content[name];
        for (const auto& [key, value] : keys)
            out[key] = value;
    }
    return content;
}

PlainSections contentOf(const INIReader& reader)
{
    PlainSections content;
    for (const std::string& section : reader.getSections()) {
        auto& out = content[section];
        for (const std::string& key : reader.getKeys(section))
            out[key] = reader.getString(section, key, "\x01");
    }
    return content;
}

// Sections that come back, keys out of order and repeated in any case,
// long runs, shared key prefixes, empty and long values.
std::string mixedDocument()
{
    std::string text = "; header\nloose=before any section\n";
    std::uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int block = 0; block < 120; ++block) {
        const int section = static_cast<int>(next() % 40);
        text += (block % 2 ? "[Sec" : "[sEC") + std::to_string(section) + "]\n";
        const int keys = block % 17 == 0 ? 70 : static_cast<int>(next() % 12);
        for (int k = 0; k < keys; ++k) {
            const int key = static_cast<int>(next() % 50);
            const char* const prefixes[] = {"Key", "key", "MagicWhenNewPositionLastTile", "magicwhennewpositionlasttile"};
            text += prefixes[next() % 4] + std::to_string(key);
            text += next() % 2 ? " = " : ":";
            switch (next() % 4) {
            case 0:
                break;
            case 1:
                text += std::string(100 + next() % 400, 'v');
                break;
            default:
                text += "value " + std::to_string(block) + "." + std::to_string(k);
                break;
            }
            text += next() % 3 ? "\n" : "\r\n";
        }
    }
    return text;
}

TEST(IniSectionStore, DocumentsHoldWhatAPlainMapFilledPairByPairHolds)
{
    const std::string text = mixedDocument();
    for (const std::int32_t mode : {INIReader::lowerCaseKeys, INIReader::keepKeyCase}) {
        const PlainSections expected = plainParse(text, mode == INIReader::keepKeyCase);
        ASSERT_GT(expected.size(), 30u);
        const INIReader reader = INIReader::fromText(text.c_str(), mode);
        EXPECT_EQ(contentOf(reader), expected) << "mode " << mode;
        // The section views read the same pairs, by the tree and flat.
        for (const auto& [name, keys] : expected) {
            IniSectionView flat = reader.section(name);
            flat.makeFlat();
            for (const auto& [key, value] : keys) {
                ASSERT_NE(flat.find(key), nullptr) << name << " " << key;
                EXPECT_EQ(*flat.find(key), value);
                EXPECT_EQ(reader.section(name).getString(key, "\x01"), value);
            }
        }
    }
    const IniDocument document(text);
    EXPECT_EQ(contentOf(document.sections), plainParse(text, false));

    // The store filled through the parser's plain handler is the same.
    IniSectionMap sections;
    {
        IniSectionBuilder builder(sections, false);
        iniParseString(text.c_str(), &IniSectionBuilder::onPair, &builder);
    }
    EXPECT_EQ(contentOf(sections), plainParse(text, false));
}

// Sections and their pairs in the order a document iterates them.
using OrderedSections = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

OrderedSections inOrder(const PlainSections& sections)
{
    OrderedSections ordered;
    for (const auto& [name, keys] : sections)
        ordered.push_back({name, {keys.begin(), keys.end()}});
    return ordered;
}

OrderedSections inOrder(const IniSectionMap& sections)
{
    OrderedSections ordered;
    for (const auto& [name, keys] : sections) {
        ordered.push_back({name, {}});
        for (const auto& [key, value] : keys)
            ordered.back().second.push_back({key, value});
    }
    return ordered;
}

OrderedSections inOrder(const INIReader& reader)
{
    OrderedSections ordered;
    for (const std::string& section : reader.getSections()) {
        ordered.push_back({section, {}});
        for (const std::string& key : reader.getKeys(section))
            ordered.back().second.push_back({key, reader.getString(section, key, "\x01")});
    }
    return ordered;
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
    return text;
}

// Text of every shape a pack holds, from one seed: sections named again in
// another case, repeated keys, blanks and tabs around everything, the
// three comment forms and inline comments, LF, CR and CR LF, empty, long
// and high-byte values, bad lines; or, for some seeds, the sorted text a
// document writes.
std::string seededDocument(std::uint32_t seed)
{
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const char* const lineEnds[] = {"\n", "\r\n", "\r"};
    const char* const blanks[] = {"", " ", "\t", "  \t "};
    const char* const names[] = {"Npc", "npc", "NPC1", "Magic", "magicwhennewpositionlasttile", "\xC3\xA9t\xC3\xA9", ""};
    const char* const keys[] = {"Key", "KEY", "Name", "MagicWhenNewPositionLastTile", "a", "\xE9", "Z"};
    std::string text;
    const int lines = 20 + static_cast<int>(next() % 400);
    for (int line = 0; line < lines; ++line) {
        const char* blank = blanks[next() % 4];
        switch (next() % 16) {
        case 0:
            text += std::string(blank) + "[" + names[next() % 7] + std::to_string(next() % 6) + "]";
            break;
        case 1:
            text += next() % 2 ? "; comment = x" : next() % 2 ? "# note: y" : "// z=1";
            break;
        case 2:
            break;
        case 3:
            text += std::string(blank) + "not a pair";
            break;
        default: {
            text += blank;
            text += keys[next() % 7];
            text += std::to_string(next() % 12);
            text += blanks[next() % 4];
            text += next() % 3 ? "=" : ":";
            text += blanks[next() % 4];
            switch (next() % 6) {
            case 0:
                break;
            case 1:
                text += std::string(16 + next() % 300, static_cast<char>('a' + next() % 26));
                break;
            case 2:
                text += "v;not a comment ; but this is";
                break;
            case 3:
                text += "\xFF\x80 high=bytes:" + std::to_string(next());
                break;
            default:
                text += std::to_string(next() % 1000);
                break;
            }
            text += blanks[next() % 4];
            break;
        }
        }
        text += lineEnds[next() % 3];
    }
    if (next() % 4 == 0)
        return INIReader::fromText(text.c_str()).toText();
    return text;
}

// Both documents must hold, in the same order, what the line parser's
// buffered C-string parse gives pair by pair, report its result and find
// every value by any case of its names.
TEST(IniSectionStore, SeededTextsReadAsTheBufferedParseReadsThem)
{
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string text = seededDocument(seed);
        PlainFill fill;
        const int result = iniParseString(text.c_str(), plainPair, &fill);
        const OrderedSections expected = inOrder(fill.sections);

        const IniDocument document(text);
        EXPECT_EQ(document.parseResult, result);
        ASSERT_EQ(inOrder(document.sections), expected);
        const INIReader reader = INIReader::fromText(text.c_str());
        EXPECT_EQ(reader.parseError(), result);
        ASSERT_EQ(inOrder(reader), expected);
        for (const auto& [name, keys] : fill.sections) {
            for (const auto& [key, value] : keys) {
                ASSERT_EQ(document.get(upper(name), upper(key), "\x01"), value) << name << " " << key;
                ASSERT_EQ(reader.getString(upper(name), upper(key), "\x01"), value) << name << " " << key;
            }
        }
        PlainFill keptCase;
        keptCase.keepKeyCase = true;
        iniParseString(text.c_str(), plainPair, &keptCase);
        EXPECT_EQ(inOrder(INIReader::fromText(text.c_str(), INIReader::keepKeyCase)), inOrder(keptCase.sections));
    }
}

TEST(IniSectionStore, ParsedTextsLiveAsLongAsADocumentKeepsThem)
{
    const std::string text = mixedDocument();
    const PlainSections expected = plainParse(text, false);

    // A copy outlives its source.
    INIReader copy;
    {
        const INIReader source = INIReader::fromText(text.c_str());
        copy = source;
    }
    EXPECT_EQ(contentOf(copy), expected);

    // A section copied whole outlives the document it came from, and the
    // copy changes on its own.
    INIReader target;
    {
        const INIReader source = INIReader::fromText(text.c_str());
        target.setSection("copied", source.section("sec3"));
        target.setString("copied", "extra", "1");
        EXPECT_FALSE(source.hasValue("sec3", "extra"));
    }
    std::map<std::string, std::string> copied = expected.at("sec3");
    copied["extra"] = "1";
    EXPECT_EQ(contentOf(target).at("copied"), copied);

    // Changing a parsed section leaves its other keys and its copies alone.
    INIReader changed = INIReader::fromText(text.c_str());
    const INIReader before = changed;
    const std::string firstKey = changed.getKeys("sec3").front();
    changed.setString("sec3", firstKey, "new");
    changed.deleteKey("sec3", changed.getKeys("sec3").back());
    changed.setString("sec3", "aaa", "added");
    EXPECT_EQ(contentOf(before), expected);
    std::map<std::string, std::string> edited = expected.at("sec3");
    edited[firstKey] = "new";
    edited.erase(std::prev(edited.end()));
    edited["aaa"] = "added";
    EXPECT_EQ(contentOf(changed).at("sec3"), edited);
}

}  // namespace
