#include "magic/file/MagicIniSection.h"

#include "platform/ini/INIReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string valueOf(const MagicIniSection& section, std::string_view key)
{
    const IniText* value = section.find(key);
    return value ? std::string(value->view()) : std::string("<absent>");
}

TEST(MagicIniSectionTest, FindsKeysInAnyCaseAndNothingElse)
{
    // Keys of one length that differ late, a long key whose length matches
    // a short one's modulo 64, an empty value and punctuation that case
    // folding must leave alone.
    const std::string longKey(70, 'k');
    const std::string longKeyUpper(70, 'K');
    const std::string longKeyOther = std::string(69, 'k') + "j";
    const std::string text = "[Init]\nManaCost=5\nManaCosx=6\nEffect=40\nSpeed=\n" + longKey
                             + "=long\nA_B[1]=odd\nx=1\n[Level2]\nEffect=80\n[Empty]\n";
    const INIReader document = INIReader::fromText(text.c_str());
    ASSERT_EQ(document.parseError(), 0);
    const MagicIniSection init(document, "INIT");
    ASSERT_TRUE(init.exists());

    const struct {
        std::string_view key;
        std::string_view value;
    } cases[] = {
        {"ManaCost", "5"},         {"MANACOST", "5"},      {"manacosx", "6"},   {"ManaCosy", "<absent>"},
        {"effect", "40"},          {"EfFeCt", "40"},       {"Speed", ""},       {"Spee", "<absent>"},
        {"a_b[1]", "odd"},         {"A_B{1}", "<absent>"}, {"a_b[1]x", "<absent>"}, {"X", "1"},
        {"", "<absent>"},          {longKey, "long"},      {"kkkkkk", "<absent>"},
        {longKeyUpper, "long"},    {longKeyOther, "<absent>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(valueOf(init, c.key), c.value) << c.key;

    // Numbered names give the same answers, by name or by number, whether
    // the key is among the names or not; names equal but for case share a
    // number.
    const std::string_view named[] = {"ManaCost", "EFFECT", "speed", "Spee", longKey, "A_B[1]", "Effect", "Missing"};
    const MagicIniKeyNames names(named);
    EXPECT_EQ(names.size(), 7U);
    EXPECT_EQ(names.id("effect"), names.id("EFFECT"));
    EXPECT_EQ(names.id("ManaCosx"), MagicIniKeyNames::kUnknown);
    const MagicIniSection numbered(document, "Init", &names);
    for (const auto& c : cases) {
        EXPECT_EQ(valueOf(numbered, c.key), c.value) << c.key;
        if (const std::uint16_t id = names.id(c.key); id != MagicIniKeyNames::kUnknown)
            EXPECT_EQ(numbered.find(id), numbered.find(c.key)) << c.key;
    }
    EXPECT_EQ(numbered.find(names.id("Missing")), nullptr);
    ASSERT_TRUE(numbered.listsNamedKeys());
    // The named keys the section holds, in its order (keys sort by bytes).
    std::vector<std::uint16_t> expected;
    for (const char* key : {"a_b[1]", "effect", "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
                            "manacost", "speed"})
        expected.push_back(names.id(key));
    EXPECT_EQ(std::vector<std::uint16_t>(numbered.namedKeys().begin(), numbered.namedKeys().end()), expected);

    const MagicIniSection level(document, "level2");
    EXPECT_EQ(valueOf(level, "Effect"), "80");
    EXPECT_EQ(valueOf(level, "ManaCost"), "<absent>");
    EXPECT_FALSE(MagicIniSection(document, "Empty").exists());
    EXPECT_FALSE(MagicIniSection(document, "Level3").exists());
    EXPECT_EQ(MagicIniSection(document, "Level3").find("Effect"), nullptr);
}

TEST(MagicIniSectionTest, ManyKeysEachFoundOnce)
{
    // Enough keys that the index's probes run into each other and wrap.
    std::string text = "[Init]\n";
    for (int i = 0; i < 300; ++i)
        text += "Key" + std::to_string(i) + "=" + std::to_string(i * 7) + "\n";
    const INIReader document = INIReader::fromText(text.c_str());
    const MagicIniSection init(document, "Init");
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(valueOf(init, "KEY" + std::to_string(i)), std::to_string(i * 7)) << i;
    for (int i = 300; i < 600; ++i)
        EXPECT_EQ(init.find("key" + std::to_string(i)), nullptr) << i;

    // With every key among the names, the section names too many to list
    // them, yet finds each by its number.
    std::vector<std::string> keys;
    for (int i = 0; i < 200; ++i)
        keys.push_back("Key" + std::to_string(i));
    const std::vector<std::string_view> views(keys.begin(), keys.end());
    const MagicIniKeyNames names(views);
    const MagicIniSection numbered(document, "Init", &names);
    EXPECT_FALSE(numbered.listsNamedKeys());
    EXPECT_TRUE(numbered.namedKeys().empty());
    for (int i = 0; i < 200; ++i) {
        const IniText* value = numbered.find(names.id(keys[static_cast<std::size_t>(i)]));
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(value->view(), std::to_string(i * 7)) << i;
    }
}

TEST(MagicIniSectionTest, NamesPastTheLimitAreRefused)
{
    std::vector<std::string> keys;
    for (std::size_t i = 0; i <= MagicIniKeyNames::kMaxNames; ++i)
        keys.push_back("k" + std::to_string(i));
    std::vector<std::string_view> views(keys.begin(), keys.end());
    EXPECT_THROW(MagicIniKeyNames{views}, std::length_error);
    views.pop_back();
    views.push_back("K0");  // the same name as the first: no new number
    EXPECT_EQ(MagicIniKeyNames(views).size(), MagicIniKeyNames::kMaxNames);
}

}  // namespace
