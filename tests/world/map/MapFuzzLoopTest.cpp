// The parser on damaged copies of small valid maps, under the sanitizers:
// every truncation through the header and records, and seeded random
// mutations. Nothing may crash or read past the bytes; a refusal leaves the
// out record as it was, and an accepted map matches its header.
#include "MapTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace MapTest;
using MapFixtures::EncodedMap;
using MapFixtures::encodeMap;

// Two seed maps: one with its folder in the header field, one with an
// extended folder, both with short records so that every offset is cheap.
MapDescription seedMap(bool extended)
{
    MapDescription map;
    map.columns = 4;
    map.rows = 3;
    map.nameLength = 6;
    map.recordSize = 24;
    if (extended)
        map.extendedFolder = "Mpc\\Ext\\F";
    else
        map.folderField = "Mpc\\Map\\Fuzz";
    map.records = {{"A.mpc", 1, 0, 2, 3}, {"", 0, 0, 0, 0}, {"B.MPC", 4, 1, 5, 6}};
    for (std::uint8_t i = 0; i < 12; ++i)
        map.tiles.push_back({i, static_cast<std::uint8_t>(i % 4), 0, static_cast<std::uint8_t>(i % 3), 1, 0,
                             static_cast<std::uint8_t>(i * 0x20), static_cast<std::uint8_t>(i % 5), i, 0});
    return map;
}

bool isLowerCaseUtf8(const std::string& text)
{
    for (const char c : text) {
        if ((c >= 'A' && c <= 'Z') || c == '\0')
            return false;
    }
    return true;
}

// What every accepted map promises, checked against the input bytes.
void expectMatchesItsBytes(const PreparedMap& out, const Bytes& bytes)
{
    ASSERT_NE(out.mapData, nullptr);
    const MapData& data = *out.mapData;
    ASSERT_TRUE(std::equal(data.header.begin(), data.header.end(), bytes.begin()));
    const std::int32_t columns = data.columns();
    const std::int32_t rows = data.rows();
    ASSERT_TRUE(columns >= 1 && columns <= 2048 && rows >= 1 && rows <= 2048);
    ASSERT_EQ(data.tiles.columns(), columns);
    ASSERT_EQ(data.tiles.rows(), rows);
    EXPECT_EQ(out.occupancy.width(), columns);
    EXPECT_EQ(out.occupancy.height(), rows);
    EXPECT_EQ(out.occupancy.npcEntryCount() + out.occupancy.objectEntryCount(), 0u);
    EXPECT_FALSE(out.tileSetsReady);
    EXPECT_TRUE(isLowerCaseUtf8(data.mpcFolder));

    const std::size_t extended = MapFile::readUInt32(bytes.data() + MapFile::kExtendedFolderLengthOffset);
    const auto recordSize = static_cast<std::size_t>(MapFile::readInt32(bytes.data() + MapFile::kRecordSizeOffset));
    const auto nameLength = static_cast<std::size_t>(MapFile::readInt32(bytes.data() + MapFile::kNameLengthOffset));
    for (std::size_t i = 0; i < data.mpcRecords.size(); ++i) {
        const MapMpcRecord& record = data.mpcRecords[i];
        EXPECT_TRUE(isLowerCaseUtf8(record.name));
        EXPECT_LE(record.name.size(), nameLength);
        const std::size_t ints = MapFile::kHeaderSize + extended + i * recordSize + nameLength;
        EXPECT_EQ(record.animated, MapFile::readInt32(bytes.data() + ints + 4));
    }
    const std::size_t tilesStart = MapFile::kHeaderSize + extended + 255 * recordSize;
    ASSERT_LE(tilesStart + static_cast<std::size_t>(columns * rows) * 10, bytes.size());
    for (std::int32_t row = 0; row < rows; ++row) {
        const std::size_t at = tilesStart + static_cast<std::size_t>(row * columns) * 10;
        ASSERT_EQ(std::memcmp(data.tiles[static_cast<std::size_t>(row)].data(), bytes.data() + at,
                              static_cast<std::size_t>(columns) * 10),
                  0);
    }
    EXPECT_TRUE(data.firstContentColumn >= 0 && data.firstContentColumn < columns);
    EXPECT_TRUE(data.emptyRightColumns >= 0 && data.firstContentColumn + data.emptyRightColumns < columns);
}

// Parses a copy of exactly the input's size, so the sanitizer sees any read
// past it, into `filled`. Returns whether the map was accepted; a refusal
// must leave the record as it was, and an accepted map refills it.
bool parseChecked(const Bytes& input, std::unique_ptr<FilledRecord>& filled)
{
    const Bytes exact(input.begin(), input.end());
    const bool accepted = parseBytes(exact, filled->record);
    if (accepted) {
        expectMatchesItsBytes(filled->record, exact);
        filled = std::make_unique<FilledRecord>();
    } else {
        filled->expectUntouched();
    }
    return accepted;
}

// Every offset of the header and the extended folder; in each record its
// first bytes, both sides of each field boundary and its last byte; every
// tile boundary and the last byte.
std::vector<std::size_t> truncationLengths(const EncodedMap& encoded)
{
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length <= encoded.recordsStart; ++length)
        lengths.push_back(length);
    for (const std::size_t start : encoded.recordStarts) {
        for (const std::size_t at : {std::size_t{1}, std::size_t{2}, encoded.nameLength - 1})
            lengths.push_back(start + at);
        for (std::size_t field = 0; field < 5; ++field) {
            lengths.push_back(start + encoded.nameLength + 4 * field - 1);
            lengths.push_back(start + encoded.nameLength + 4 * field);
        }
    }
    for (std::size_t at = encoded.tilesStart; at < encoded.bytes.size(); at += MapFile::kTileSize)
        lengths.push_back(at);
    lengths.push_back(encoded.bytes.size() - 1);
    return lengths;
}

TEST(MapFuzzLoopTest, EveryTruncationIsRefusedWithoutReadingPastTheEnd)
{
    auto filled = std::make_unique<FilledRecord>();
    for (const bool extended : {false, true}) {
        const EncodedMap encoded = encodeMap(seedMap(extended));
        const Bytes& full = encoded.bytes;
        EXPECT_TRUE(parseChecked(full, filled));
        testing::internal::CaptureStderr();  // the damaged magics' log lines
        for (const std::size_t length : truncationLengths(encoded)) {
            const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_FALSE(parseChecked(cut, filled)) << "length " << length << (extended ? " extended" : "");
        }
        testing::internal::GetCapturedStderr();
    }
}

// A header word set to a value that sits on or next to a limit.
std::uint32_t edgeValue(std::mt19937& random)
{
    static const std::uint32_t values[] = {0u, 1u, 2u, 15u, 16u, 17u, 191u, 192u, 193u, 254u, 255u, 256u,
                                           1024u, 2047u, 2048u, 2049u, 4095u, 4096u, 4097u, 0x7FFFFFFFu,
                                           0x80000000u, 0xFFFFFFFFu, 0xFFFFFF40u, 1048576u};
    return values[random() % std::size(values)];
}

void mutate(Bytes& bytes, std::mt19937& random)
{
    const int changes = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < changes; ++i) {
        switch (random() % 5) {
        case 0:  // a byte of the header, or of the first records
            bytes[random() % std::min<std::size_t>(bytes.size(), 320)] = static_cast<std::uint8_t>(random());
            break;
        case 1:  // a byte anywhere
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
            break;
        case 2:  // one of the header's words, to a value at a limit
            if (bytes.size() >= MapFile::kHeaderSize)
                MapFixtures::putWord(bytes, 64 + 4 * (random() % 10), edgeValue(random));
            break;
        case 3:  // cut, keeping at least one byte
            bytes.resize(bytes.size() - std::min<std::size_t>(bytes.size() - 1, random() % 64));
            break;
        default:  // grow
            bytes.resize(bytes.size() + random() % 64, static_cast<std::uint8_t>(random()));
            break;
        }
    }
}

TEST(MapFuzzLoopTest, SeededMutationsNeverBreakThePromises)
{
    std::mt19937 random(38);
    auto filled = std::make_unique<FilledRecord>();
    int accepted = 0;
    int refused = 0;
    const Bytes seeds[] = {encodeMap(seedMap(false)).bytes, encodeMap(seedMap(true)).bytes};
    testing::internal::CaptureStderr();  // the damaged magics' log lines
    for (int round = 0; round < 4000; ++round) {
        Bytes bytes = seeds[round % 2];
        mutate(bytes, random);
        (parseChecked(bytes, filled) ? accepted : refused)++;
        if (HasFatalFailure() || HasNonfatalFailure()) {
            ADD_FAILURE() << "round " << round;
            break;
        }
    }
    testing::internal::GetCapturedStderr();
    // Both outcomes are reached, so the loop tests more than the first check.
    EXPECT_GT(accepted, 200);
    EXPECT_GT(refused, 200);
}

}  // namespace
