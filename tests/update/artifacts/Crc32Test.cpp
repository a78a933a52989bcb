/*
 * Checks the CRC-32 of memory buffers and of files, including the outputs left behind by a
 * failure. Small inputs are compared with known values. A sparse file just over 4 GiB is compared
 * with the zlib of Python, so that test needs python3 and the POSIX file calls.
 */
#include "TempDir.h"

#include "update/artifacts/Crc32.h"
#include "update/artifacts/Crc32Text.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(Crc32Test, BuffersGiveTheZipChecksum)
{
    const std::string check = "123456789";
    std::uint32_t crc32 = 1;
    ASSERT_TRUE(OnlineUpdate::computeCrc32(reinterpret_cast<const std::uint8_t*>(check.data()), check.size(), crc32));
    EXPECT_EQ(OnlineUpdate::formatCrc32Hex(crc32), "cbf43926");

    // Starting from 1 shows that the function itself writes the 0 of an empty buffer.
    crc32 = 1;
    EXPECT_TRUE(OnlineUpdate::computeCrc32(reinterpret_cast<const std::uint8_t*>(check.data()), 0, crc32));
    EXPECT_EQ(crc32, 0u);
    crc32 = 1;
    EXPECT_TRUE(OnlineUpdate::computeCrc32(nullptr, 0, crc32));
    EXPECT_EQ(crc32, 0u);
    crc32 = 1;
    // A null pointer is accepted for zero bytes but refused for four, and the refusal still sets
    // the checksum to 0.
    EXPECT_FALSE(OnlineUpdate::computeCrc32(nullptr, 4, crc32));
    EXPECT_EQ(crc32, 0u);
}

TEST(Crc32Test, FilesGiveTheirChecksumAndSize)
{
    TestSupport::TempDir dir;
    std::uint32_t crc32 = 1;
    std::uint64_t size = 1;
    ASSERT_TRUE(OnlineUpdate::computeFileCrc32(dir.writeFile("check.bin", "123456789"), crc32, size));
    EXPECT_EQ(crc32, 0xcbf43926u);
    EXPECT_EQ(size, 9u);

    EXPECT_TRUE(OnlineUpdate::computeFileCrc32(dir.writeFile("empty.bin", ""), crc32, size));
    EXPECT_EQ(crc32, 0u);
    EXPECT_EQ(size, 0u);

    crc32 = 1;
    size = 1;
    // A missing file fails and resets both outputs, so no value from an earlier file can be taken
    // for its checksum or size.
    EXPECT_FALSE(OnlineUpdate::computeFileCrc32(dir / "missing.bin", crc32, size));
    EXPECT_EQ(crc32, 0u);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(OnlineUpdate::computeFileCrc32(dir.path(), crc32, size));
    EXPECT_EQ(crc32, 0u);
}

// Python's zlib.crc32 of a whole file, as 8 lower-case hexadecimal digits.
// It reads only the file's data and feeds zeros for its holes, so that the
// sparse file below is read from disk once, by the code under test.
std::string pythonCrc32(const fs::path& file)
{
    // The path stands between single quotes for the shell, so it must not contain one. SEEK_DATA
    // fails when no more data follows, and the rest up to the end then counts as a hole. Zeros are
    // fed in pieces of at most 16 MiB, each continuing the running checksum.
    const std::string command = "python3 -c \"import os, sys, zlib\n"
                                "zeros = bytes(1 << 24)\n"
                                "f = os.open(sys.argv[1], os.O_RDONLY)\n"
                                "end = os.fstat(f).st_size\n"
                                "c = at = 0\n"
                                "while at < end:\n"
                                "    try:\n"
                                "        data = os.lseek(f, at, os.SEEK_DATA)\n"
                                "    except OSError:\n"
                                "        data = end\n"
                                "    while at < data:\n"
                                "        n = min(len(zeros), data - at)\n"
                                "        c = zlib.crc32(zeros[:n], c)\n"
                                "        at += n\n"
                                "    if at < end:\n"
                                "        hole = os.lseek(f, at, os.SEEK_HOLE)\n"
                                "        c = zlib.crc32(os.pread(f, hole - at, at), c)\n"
                                "        at = hole\n"
                                "print('%08x' % c)\" '" +
                                file.string() + "'";
    // The deleter closes the pipe on both ways out of the function.
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), &::pclose);
    char line[32] = {};
    // An empty result cannot equal an 8-digit checksum, so a missing python3 or a script that
    // prints nothing makes the comparison fail.
    if (!pipe || !std::fgets(line, sizeof line, pipe.get()))
        return "";
    // Eight characters leave out the newline that print adds.
    return std::string(line, 8);
}

// Past 4 GiB the size counts on in 64 bits and the checksum goes on over
// every block (a sparse file, so the test writes only a few bytes).
TEST(Crc32Test, FilesPastFourGibibytes)
{
    TestSupport::TempDir dir;
    const fs::path file = dir / "large.bin";
    // This is 4294967297 bytes; a size kept in 32 bits would come out as 1.
    const std::uint64_t length = (std::uint64_t{1} << 32) + 1;
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(descriptor, 0);
    // The byte at offset 2^32 is the last one and so fixes the length. The one at 2^31 + 7 lies
    // beyond the largest signed 32-bit offset, 2147483647.
    for (const auto& [offset, byte] : {std::pair<std::uint64_t, char>{0, 'a'}, {std::uint64_t{1} << 32, 'z'},
                                       {(std::uint64_t{1} << 31) + 7, 'm'}}) {
        ASSERT_EQ(::pwrite(descriptor, &byte, 1, static_cast<off_t>(offset)), 1);
    }
    ASSERT_EQ(::close(descriptor), 0);
    ASSERT_EQ(fs::file_size(file), length);

    std::uint32_t crc32 = 0;
    std::uint64_t size = 0;
    ASSERT_TRUE(OnlineUpdate::computeFileCrc32(file, crc32, size));
    EXPECT_EQ(size, length);
    EXPECT_EQ(OnlineUpdate::formatCrc32Hex(crc32), pythonCrc32(file));
}

}  // namespace
