/*
 * Computes a SHA-256 digest in one call and returns it as hexadecimal text. The input is read in
 * place, 64 bytes at a time, and each block is folded into eight running 32-bit words by
 * compressBlock. The padded remainder goes through the same function last, so the words are final
 * only after that. No state outlives a call, so concurrent calls do not affect each other.
 */
#include "Sha256.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace EditorRun {
namespace {

// One constant per round, picked by round index, so the order matters as much as the values.
constexpr std::array<std::uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// `bits` must lie between 1 and 31: with 0 the left shift would be by 32, which is undefined for a
// 32-bit value.
constexpr std::uint32_t rotateRight(std::uint32_t value, int bits)
{
    return (value >> bits) | (value << (32 - bits));
}

// Reads exactly 64 bytes at `block` and updates `hash` in place, so blocks must arrive in message
// order.
void compressBlock(std::array<std::uint32_t, 8>& hash, const unsigned char* block)
{
    std::uint32_t schedule[64];
    // Words are assembled from single bytes, high byte first, so neither the host's byte order nor
    // the alignment of `block` matters: 61 62 63 80 becomes 0x61626380.
    for (int i = 0; i < 16; ++i)
        schedule[i] = (std::uint32_t(block[i * 4]) << 24) | (std::uint32_t(block[i * 4 + 1]) << 16) |
                      (std::uint32_t(block[i * 4 + 2]) << 8) | std::uint32_t(block[i * 4 + 3]);
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 =
            rotateRight(schedule[i - 15], 7) ^ rotateRight(schedule[i - 15], 18) ^ (schedule[i - 15] >> 3);
        const std::uint32_t s1 =
            rotateRight(schedule[i - 2], 17) ^ rotateRight(schedule[i - 2], 19) ^ (schedule[i - 2] >> 10);
        schedule[i] = schedule[i - 16] + s0 + schedule[i - 7] + s1;
    }
    std::uint32_t a = hash[0], b = hash[1], c = hash[2], d = hash[3];
    std::uint32_t e = hash[4], f = hash[5], g = hash[6], h = hash[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t sum1 = rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25);
        const std::uint32_t choose = (e & f) ^ (~e & g);
        const std::uint32_t first = h + sum1 + choose + kRoundConstants[i] + schedule[i];
        const std::uint32_t sum0 = rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t second = sum0 + majority;
        // The words move down from h to a, each copied before it is overwritten; `first` and
        // `second` already hold what the old values contributed.
        h = g;
        g = f;
        f = e;
        e = d + first;
        d = c;
        c = b;
        b = a;
        a = first + second;
    }
    hash[0] += a;
    hash[1] += b;
    hash[2] += c;
    hash[3] += d;
    hash[4] += e;
    hash[5] += f;
    hash[6] += g;
    hash[7] += h;
}

}  // namespace

std::string sha256Hex(const void* data, std::size_t size)
{
    std::array<std::uint32_t, 8> hash = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Rounds down to full blocks: 150 bytes give 128 here and leave 22 for the tail.
    std::size_t whole = size - size % 64;
    for (std::size_t offset = 0; offset < whole; offset += 64)
        compressBlock(hash, bytes + offset);

    // The tail, the 0x80 marker, zeros and the bit length fill one or two
    // last blocks.
    unsigned char tail[128] = {};
    const std::size_t rest = size - whole;
    // An empty input may come with a null pointer, which memcpy must not be given.
    if (rest > 0)
        std::memcpy(tail, bytes + whole, rest);
    tail[rest] = 0x80;
    // The marker takes one byte and the length eight, so 55 left-over bytes still fit one block
    // (55 + 1 + 8 = 64) while 56 need a second.
    const std::size_t tailSize = rest < 56 ? 64 : 128;
    const std::uint64_t bitLength = static_cast<std::uint64_t>(size) * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 1 - i] = static_cast<unsigned char>(bitLength >> (8 * i));
    for (std::size_t offset = 0; offset < tailSize; offset += 64)
        compressBlock(hash, tail + offset);

    static constexpr char digits[] = "0123456789abcdef";
    std::string text(64, '0');
    // Nibble 0 is shifted down by 28, so each word prints its highest digit first.
    for (int i = 0; i < 8; ++i)
        for (int nibble = 0; nibble < 8; ++nibble)
            text[i * 8 + nibble] = digits[(hash[i] >> (28 - 4 * nibble)) & 0xF];
    return text;
}

}  // namespace EditorRun
