#include "magic/file/MagicIniSection.h"

#include "platform/ini/INIReader.h"

#include <gtest/gtest.h>

#include <string>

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
}

}  // namespace
