/*
 * Runs isValidCatalogIdentifier over a table of names: the length limit, blanks at the ends,
 * reserved characters, control bytes and UTF-8 form.
 */
#include "update/catalog/CatalogIdentifier.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct IdentifierCase {
    std::string text;
    bool valid;
};

TEST(CatalogIdentifierTest, AcceptsOnlyUsableIdentifiers)
{
    // 128 bytes pass and 129 do not. The literals are split after \x01 and \x7F because a hex
    // escape would otherwise swallow the b, and the NUL case needs its explicit length.
    const IdentifierCase cases[] = {
        {"my-pack", true},
        {std::string(128, 'a'), true},
        {std::string(129, 'a'), false},
        {"", false},
        {" lead", false},
        {"trail\t", false},
        {"trail\r", false},
        {"\nlead", false},
        {"inner blank", true},
        {"a[b", false},
        {"a]b", false},
        {"a,b", false},
        {std::string("a\x01" "b"), false},
        {std::string("a\x7F" "b"), false},
        {std::string("a\0b", 3), false},
        {"\xE5\x89\x91\xE4\xBE\xA0", true},  // UTF-8 letters
        {"\xC0\xAF", false},                  // an overlong form
        {"\xE5\x89", false},                  // a cut sequence
    };
    for (const auto& c : cases)
        EXPECT_EQ(OnlineUpdate::isValidCatalogIdentifier(c.text), c.valid) << '"' << c.text << '"';
}

}  // namespace
