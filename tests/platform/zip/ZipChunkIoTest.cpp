/*
 * Checks the two callbacks that move ZIP data: one writes extracted chunks to a file through a
 * sink, the other reads the archive by position. Both return the number of bytes handled, so the
 * reason for a 0 has to come from the sink's failed and savedErrno or from errno. A hook injects
 * write errors that a test cannot easily provoke on a real disk.
 */
#include "platform/zip/ZipChunkIo.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ZipChunkIoTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The hook outlives the test that set it, so it is cleared here, where a failed assertion
        // cannot skip it.
        Zip::setZipExtractionWriteHookForTesting({});
        if (file_ >= 0)
            ::close(file_);
    }

    // Call it once per test, as TearDown closes only the descriptor opened last.
    int openFile(const char* name, int flags)
    {
        file_ = ::open((temp / name).c_str(), flags | O_CLOEXEC, 0600);
        return file_;
    }

    TestSupport::TempDir temp;
    int file_ = -1;
};

TEST_F(ZipChunkIoTest, TheSinkTakesOnlyInOrderAndWithinTheLimit)
{
    Zip::ZipExtractionSink sink;
    sink.output = openFile("out.bin", O_WRONLY | O_CREAT | O_TRUNC);
    sink.limit = 8;
    ASSERT_GE(sink.output, 0);
    EXPECT_EQ(Zip::writeZipExtractionChunk(&sink, 0, "abc", 3), 3u);
    EXPECT_EQ(Zip::writeZipExtractionChunk(&sink, 3, "de", 2), 2u);
    EXPECT_FALSE(sink.failed);

    // Five bytes are written by now, so only offset 5 is in order, and 5 + 4 passes the limit of
    // 8. The count of -1 becomes the largest size_t; simply added to 5 it would wrap to 4 and seem
    // to fit.
    const struct {
        const char* label;
        std::uint64_t offset;
        const char* bytes;
        std::size_t count;
    } refused[] = {
        {"an offset that skips ahead", 6, "f", 1},
        {"an offset that goes back", 4, "f", 1},
        {"a count past the limit", 5, "ffff", 4},
        {"a null buffer", 5, nullptr, 1},
        {"a count negative as a signed number", 5, "f", static_cast<std::size_t>(-1)},
    };
    for (const auto& c : refused) {
        // Each refusal marks its sink as failed, so it gets a copy; the original must still take
        // the last three bytes.
        Zip::ZipExtractionSink copy = sink;
        EXPECT_EQ(Zip::writeZipExtractionChunk(&copy, c.offset, c.bytes, c.count), 0u) << c.label;
        EXPECT_TRUE(copy.failed) << c.label;
        EXPECT_EQ(copy.written, 5u) << c.label;
    }
    EXPECT_EQ(Zip::writeZipExtractionChunk(nullptr, 0, "x", 1), 0u);
    EXPECT_EQ(Zip::writeZipExtractionChunk(&sink, 5, "fgh", 3), 3u) << "exactly up to the limit";
    EXPECT_EQ(temp.readFile("out.bin"), "abcdefgh");
}

TEST_F(ZipChunkIoTest, AFailedWriteKeepsItsErrno)
{
    temp.writeFile("read-only.bin", "");
    Zip::ZipExtractionSink sink;
    sink.output = openFile("read-only.bin", O_RDONLY);
    sink.limit = 8;
    EXPECT_EQ(Zip::writeZipExtractionChunk(&sink, 0, "abc", 3), 0u);
    EXPECT_TRUE(sink.failed);
    EXPECT_EQ(sink.savedErrno, EBADF);

    for (const int injected : {ENOSPC, EDQUOT, EIO}) {
        Zip::ZipExtractionSink full;
        // The descriptor is still read-only, so a write that bypassed the hook would save EBADF
        // and not the injected error.
        full.output = sink.output;
        full.limit = 8;
        Zip::setZipExtractionWriteHookForTesting([injected](std::uint64_t) { return injected; });
        EXPECT_EQ(Zip::writeZipExtractionChunk(&full, 0, "abc", 3), 0u);
        EXPECT_TRUE(full.failed);
        EXPECT_EQ(full.savedErrno, injected);
        EXPECT_EQ(full.written, 0u);
    }
}

TEST_F(ZipChunkIoTest, ReadsByPositionAndReportShortReads)
{
    temp.writeFile("archive.zip", "0123456789");
    const int descriptor = openFile("archive.zip", O_RDONLY);
    char buffer[16] = {};
    EXPECT_EQ(Zip::readZipArchiveChunk(descriptor, 2, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "234");
    EXPECT_EQ(Zip::readZipArchiveChunk(descriptor, 7, buffer, 8), 3u) << "fewer bytes at the end";
    EXPECT_EQ(std::string(buffer, 3), "789");
    // Set beforehand so that the read has to reset it; otherwise a 0 at the end of the file would
    // look like an error.
    errno = EIO;
    EXPECT_EQ(Zip::readZipArchiveChunk(descriptor, 10, buffer, 8), 0u);
    EXPECT_EQ(errno, 0) << "the end is no failure";

    // 2^63 is one past the largest signed offset and would turn negative when passed to the
    // system.
    const std::uint64_t negative = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
    EXPECT_EQ(Zip::readZipArchiveChunk(descriptor, negative, buffer, 1), 0u);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(Zip::readZipArchiveChunk(descriptor, 0, buffer, static_cast<std::size_t>(negative)), 0u);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(Zip::readZipArchiveChunk(descriptor, 0, nullptr, 1), 0u);
    EXPECT_EQ(Zip::readZipArchiveChunk(-1, 0, buffer, 1), 0u);
    EXPECT_EQ(errno, EBADF);
}

}  // namespace
