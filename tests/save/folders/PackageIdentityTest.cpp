/*
 * Checks the rule that accepts or refuses the three texts of a package identity: game id, game
 * name and namespace. Both tests push a table of cases through one function, changing one argument
 * at a time while the others hold accepted values, so a failure points at the changed argument. Id
 * and name are held to the same text table, whereas the namespace must also work as a single path
 * segment.
 */
#include "save/folders/PackageIdentity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PackageIdentity, EachTextIsBoundedStrictUtf8WithoutControlBytes)
{
    // The limit counts bytes and is inclusive: 1,024 passes, 1,025 does not.
    const std::string longest(1024, 'a');
    const std::string tooLong(1025, 'a');
    // 1,024 bytes that end in a three-byte character.
    const std::string longestUtf8 = std::string(1021, 'a') + "档";
    // The NUL row gives its length, 3, because a plain literal would end at the zero byte. The DEL
    // row splits its literal so that the hex escape does not take in the b.
    const struct {
        const char* label;
        std::string text;
        bool valid;
    } cases[] = {
        {"1024 bytes", longest, true},
        {"1024 bytes of UTF-8", longestUtf8, true},
        {"1025 bytes", tooLong, false},
        {"Chinese", "仙剑 奇侠传", true},
        {"four-byte character", "\xF0\x9F\x98\x80", true},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut short", "\xE6\xA1", false},
        {"line feed", "a\nb", false},
        {"tab", "a\tb", false},
        {"NUL", std::string("a\0b", 3), false},
        {"DEL is not below 0x20", "a\x7f" "b", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaveFileManager::isValidPackageIdentity(c.text, "Name", "rpg"), c.valid) << "game id: " << c.label;
        EXPECT_EQ(SaveFileManager::isValidPackageIdentity("id", c.text, "rpg"), c.valid) << "game name: " << c.label;
    }
    EXPECT_TRUE(SaveFileManager::isValidPackageIdentity("", "", "rpg")) << "callers refuse empty names themselves";
}

TEST(PackageIdentity, TheNamespaceIsOneAcceptablePathSegment)
{
    // Unlike id and name, an empty namespace is refused, and so are the device name con and a
    // trailing dot or space.
    const struct {
        std::string space;
        bool valid;
    } cases[] = {
        {"Rpg", true},      {"my-game_2", true}, {"仙剑", true},  {std::string(1024, 'n'), true},
        {"a/b", false},     {"a\\b", false},     {"..", false}, {".", false},
        {"", false},        {"/rpg", false},     {"rpg/", false}, {"c:x", false},
        {"con", false},     {"rpg.", false},     {"rpg ", false}, {"a\nb", false},
        {std::string(1025, 'n'), false},         {"\xC0\xAF", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveFileManager::isValidPackageIdentity("id", "Name", c.space), c.valid) << c.space;
}

}  // namespace
