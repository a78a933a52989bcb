/*
 * Checks Base64 encoding and decoding against the standard vectors, by round trips over random
 * bytes, and with texts that must be refused. Decoding skips white space but is otherwise strict
 * about the alphabet, the fills and complete groups. The tests decode through one helper that
 * reports both the success flag and the resulting bytes.
 */
#include "player/goodslist/Base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string decoded(std::string_view text, bool& ok)
{
    // The output starts with old content, so a decoder that leaves it untouched on refusal or for
    // empty input is noticed.
    std::string bytes = "stale";
    ok = base64Decode(text, bytes);
    return bytes;
}

// RFC 4648, section 10.
TEST(Base64, StandardVectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(base64Encode(plain), encoded);
        bool ok = false;
        EXPECT_EQ(decoded(encoded, ok), plain);
        EXPECT_TRUE(ok) << encoded;
    }
}

TEST(Base64, EveryByteAndRandomLengthsRoundTrip)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    const std::string encoded = base64Encode(all);
    EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    bool ok = false;
    EXPECT_EQ(decoded(encoded, ok), all);
    EXPECT_TRUE(ok);

    // The fixed seed makes a failing round repeatable. Length 0 can be drawn as well.
    std::mt19937 generator(57);
    std::uniform_int_distribution<int> length(0, 300);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(static_cast<std::size_t>(length(generator)), '\0');
        for (char& c : bytes)
            c = static_cast<char>(byte(generator));
        const std::string text = base64Encode(bytes);
        // Each started group of three bytes becomes four characters: 1 byte gives 4, 3 give 4, and
        // 4 give 8.
        EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
        EXPECT_EQ(decoded(text, ok), bytes);
        EXPECT_TRUE(ok);
    }
}

TEST(Base64, WhiteSpaceIsSkippedAnywhere)
{
    for (const char space : {' ', '\t', '\n', '\v', '\f', '\r'}) {
        const std::string s(1, space);
        // "Zm9v" is "foo" and "Zg==" is "f". The second case puts space inside the groups and
        // between the two fills.
        const std::pair<std::string, std::string> cases[] = {
            {s + "Zm9v" + s + "Zg==" + s, "foof"},
            {"Z" + s + "m9vZ" + s + "g" + s + "=" + s + "=", "foof"},
            {"Zg==" + s + s, "f"},
            {s + s, ""},
        };
        for (const auto& [text, expected] : cases) {
            bool ok = false;
            EXPECT_EQ(decoded(text, ok), expected) << int(space);
            EXPECT_TRUE(ok) << int(space);
        }
    }
}

TEST(Base64, StrictDecoding)
{
    // A null expectation means the text is refused. In "Zh==" the h leaves the bits 0001 after the
    // one full byte; they are dropped, so it decodes to "f" just like "Zg==". The case with a zero
    // byte passes its length explicitly, since the literal would otherwise end at "Zm".
    const std::pair<std::string, const char*> cases[] = {
        {"Zh==", "f"},          // leftover bits may hold anything
        {"Zm9=", "fo"},
        {"Zm9v\r\n", "foo"},
        {"Zm9", nullptr},       // incomplete group
        {"Zg=", nullptr},
        {"Z===", nullptr},      // three fills
        {"====", nullptr},
        {"Zg=a", nullptr},      // data after a fill
        {"Zg==Zg==", nullptr},  // a group after a filled one
        {"Zg== x", nullptr},
        {"-_", nullptr},        // the URL alphabet is not ours
        {"Zm-v", nullptr},
        {"Zm9v\xC3\xA9", nullptr},
        {"Zm9v\x80", nullptr},
        {std::string("Zm\0v", 4), nullptr},
        {"Zm9v.", nullptr},
    };
    for (const auto& [text, expected] : cases) {
        // Starts as the opposite of what is expected, so the result has to come from the decoder.
        bool ok = !expected;
        const std::string bytes = decoded(text, ok);
        EXPECT_EQ(ok, expected != nullptr) << text;
        // A refused text leaves the output empty, with no bytes from the groups before the fault.
        EXPECT_EQ(bytes, expected ? expected : "") << text;
    }
}

}  // namespace
