/*
 * Converts between raw bytes and Base64 text by way of 24-bit groups: three bytes in, four 6-bit
 * characters out, and back. Encoding indexes the alphabet directly, while decoding uses a reverse
 * table built from that alphabet at compile time, so the two cannot disagree. The decoder collects
 * characters into a Group and appends its bytes once four are in.
 */
#include "Base64.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::int8_t kNotInAlphabet = -1;

constexpr std::array<std::int8_t, 256> makeDecodeTable()
{
    std::array<std::int8_t, 256> table{};
    table.fill(kNotInAlphabet);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr std::array<std::int8_t, 256> kDecode = makeDecodeTable();

bool isBase64Space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One group of four characters being collected.
struct Group {
    // Holds 24 bits, the first character in the top six; fill characters count in both
    // `characters` and `fills`.
    std::uint32_t bits = 0;
    int characters = 0;
    int fills = 0;
};

// Appends the bytes of a complete group: three, or two or one after fills.
void emitGroup(const Group& group, std::string& bytes)
{
    bytes += static_cast<char>((group.bits >> 16) & 0xFF);
    if (group.fills < 2)
        bytes += static_cast<char>((group.bits >> 8) & 0xFF);
    if (group.fills < 1)
        bytes += static_cast<char>(group.bits & 0xFF);
}

// Appends group by group, so a failure late in the text leaves earlier bytes behind; base64Decode
// clears them.
bool decodeInto(std::string_view text, std::string& bytes)
{
    Group group;
    bool ended = false;  // a group ended in "=": only white space may follow
    for (const char c : text) {
        if (isBase64Space(c))
            continue;
        if (ended)
            return false;
        if (c == '=') {
            // A group needs two characters of data before its fill.
            if (group.characters < 2 || ++group.fills > 2)
                return false;
        } else {
            // The unsigned cast keeps bytes above 127 from becoming negative indexes.
            const std::int8_t value = kDecode[static_cast<unsigned char>(c)];
            if (value == kNotInAlphabet || group.fills > 0)
                return false;
            // The shifts are 18, 12, 6 and 0 for the four characters in turn.
            group.bits |= static_cast<std::uint32_t>(value) << (6 * (3 - group.characters));
        }
        if (++group.characters == 4) {
            emitGroup(group, bytes);
            ended = group.fills > 0;
            group = Group();
        }
    }
    return group.characters == 0;
}

}  // namespace

std::string base64Encode(std::string_view bytes)
{
    std::string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t left = bytes.size() - at;
        // Without the unsigned cast a byte above 127 could sign-extend and spill over the other
        // bits. The single byte "M" (0x4D) gives 0x4D0000, whose top sixes are 19 and 16, hence
        // "TQ==".
        std::uint32_t bits = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 16;
        if (left > 1)
            bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
        if (left > 2)
            bits |= static_cast<unsigned char>(bytes[at + 2]);
        text += kAlphabet[(bits >> 18) & 0x3F];
        text += kAlphabet[(bits >> 12) & 0x3F];
        text += left > 1 ? kAlphabet[(bits >> 6) & 0x3F] : '=';
        text += left > 2 ? kAlphabet[bits & 0x3F] : '=';
    }
    return text;
}

bool base64Decode(std::string_view text, std::string& bytes)
{
    bytes.clear();
    if (decodeInto(text, bytes))
        return true;
    bytes.clear();
    return false;
}
