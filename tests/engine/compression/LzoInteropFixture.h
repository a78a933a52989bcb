#pragma once

#include <cstdint>
#include <vector>

// Fixtures for checking our LZO1X blocks against an outside implementation
// (the lzop tool).
namespace LzoTest {

// 6,440 bytes mixing repeated text, noise, a long run and a small alphabet,
// so that both literal runs and matches of every length class occur.
std::vector<std::uint8_t> interopSample();

// The block lzop wrote for interopSample().
const std::vector<std::uint8_t>& lzopBlockOfSample();

// A complete lzop file holding `original` as one block: `block` when it is
// shorter than the original (the file format stores it raw otherwise), with
// no per-block checksums.
std::vector<std::uint8_t> lzopFile(const std::vector<std::uint8_t>& original, const std::vector<std::uint8_t>& block);

}  // namespace LzoTest
