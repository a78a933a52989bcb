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
#include "platform/ini/IniSections.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <string>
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
