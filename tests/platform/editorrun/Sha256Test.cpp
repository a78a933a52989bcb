/*
 * Checks sha256Hex against published digests and against the system's sha256sum tool, with lengths
 * chosen around the 64-byte block.
 */
#include "platform/editorrun/Sha256.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

using EditorRun::sha256Hex;

std::string digestOf(const std::string& bytes)
{
    return sha256Hex(bytes.data(), bytes.size());
}

TEST(Sha256, MatchesTheStandardVectors)
{
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(digestOf(c.message), c.digest) << c.message.size() << " bytes";
}

// The lengths where the padding spills into a second block, and a buffer
// of many blocks, against the system's own sha256sum.
TEST(Sha256, MatchesTheSystemToolAtTheBlockEdges)
{
    TestSupport::TempDir dir;
    // The fixed seed gives the same large buffer on every run, so a mismatch can be repeated.
    std::mt19937 random(20261218);
    std::string large(1 << 20, '\0');
    for (char& c : large)
        c = static_cast<char>(random());
    // Padding adds at least one marker byte and an 8-byte length. 55 + 9 is exactly 64 and fits
    // one block, 56 + 9 needs a second, and 64 fills a block so that the padding gets its own.
    const std::string messages[] = {std::string(55, 'x'), std::string(56, 'x'), std::string(64, 'x'), large};
    for (const auto& message : messages) {
        const std::string path = dir.writeFile("message", message).string();
        FILE* pipe = popen(("sha256sum '" + path + "'").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        // The tool prints the 64 hex digits before the file name, so only those are read, and the
        // last byte stays zero to end the string.
        char expected[65] = {};
        ASSERT_EQ(std::fread(expected, 1, 64, pipe), 64u);
        pclose(pipe);
        EXPECT_EQ(digestOf(message), expected) << message.size() << " bytes";
    }
}

}  // namespace
