/*
 * Builds ZIP archives whose headers or data contradict themselves and checks at which stage the
 * reader notices. The fixture writes the bytes to a temporary file, opens it and hands the
 * descriptor to the reader; read() then collects one entry in a string. Headers that disagree make
 * the whole archive fail to open, while content that breaks its promises opens and is reported as
 * corrupt only when read. The last test checks the limits on name lengths and needs no archive.
 */
#include "platform/zip/ZipArchiveReader.h"
#include "platform/zip/ZipEntryName.h"

#include "TempDir.h"
#include "ZipWriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using TestSupport::buildZip;
using TestSupport::ZipEntrySpec;
using Zip::ZipArchiveReader;

// Opens `bytes` as an archive and reads its entry `index`.
class ZipArchiveReaderTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (file_ >= 0)
            ::close(file_);
    }

    // May be called several times in a test, as it closes the previous descriptor first. The new
    // one stays with the fixture until TearDown, because later reads still go through it.
    ZipArchiveReader::OpenResult open(const std::string& bytes)
    {
        if (file_ >= 0)
            ::close(file_);
        const fs::path path = temp.writeFile("archive.zip", bytes);
        file_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        return reader.open(file_, bytes.size(), 100);
    }

    // Clears the content and the budget first, so that budget.inflated afterwards counts this one
    // read. The callback returns true to ask for more data.
    ZipArchiveReader::ReadResult read(uint64_t index, std::string& content, uint64_t cap = 1ull << 30)
    {
        content.clear();
        budget = {};
        return reader.readEntry(index, cap, budget, [&content](const char* data, size_t size) {
            content.append(data, size);
            return true;
        });
    }

    TestSupport::TempDir temp;
    ZipArchiveReader reader;
    Zip::InflateBudget budget;
    int file_ = -1;
};

std::string patterned(size_t size)
{
    std::string text(size, '\0');
    // 7919 leaves 15 when divided by 26, so the text steps 15 letters at a time, "apet" and so on,
    // and repeats after 26 bytes. It is the same on every run and compresses well.
    for (size_t at = 0; at < size; ++at)
        text[at] = static_cast<char>('a' + (at * 7919) % 26);
    return text;
}

TEST_F(ZipArchiveReaderTest, ReadsEntriesThatKeepTheirWord)
{
    const std::string data = patterned(200000);
    // The first 8 is the deflate method; the second is the flag bit saying that the sizes follow
    // the data.
    ZipEntrySpec streamed{"streamed.bin", data, 8, 8};  // sizes in a data descriptor
    ZipEntrySpec wide{"wide.bin", data, 8};
    wide.zip64 = true;
    ASSERT_EQ(open(buildZip({{"stored.txt", "stored", 0}, {"deflated.bin", data}, streamed, wide, {"empty", "", 0}})),
              ZipArchiveReader::OpenResult::Opened);
    ASSERT_EQ(reader.records().size(), 5u);
    EXPECT_EQ(reader.records()[0].versionMadeBy, 0x031e);
    // A null entry stands for the shared 200000-byte pattern.
    const char* expected[] = {"stored", nullptr, nullptr, nullptr, ""};
    for (uint64_t index = 0; index < 5; ++index) {
        std::string content;
        EXPECT_EQ(read(index, content), ZipArchiveReader::ReadResult::Done) << index;
        EXPECT_EQ(content, expected[index] ? std::string(expected[index]) : data) << index;
        EXPECT_EQ(reader.lastError(), 0u);
    }
}

TEST_F(ZipArchiveReaderTest, RefusesHeadersThatDisagreeWhenOpening)
{
    const std::string data = "fourteen bytes";
    // Starts from an honest entry and lets the case change one thing. The honest first.txt in
    // front shows that a single bad entry is enough to refuse the archive.
    const auto lying = [&](auto change) {
        ZipEntrySpec entry{"a.ini", data};
        change(entry);
        return buildZip({{"first.txt", "first"}, entry});
    };
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"a local name that leaves the folder", lying([](ZipEntrySpec& e) { e.localName = "../../esc.ini"; })},
        {"a local name of the same length", lying([](ZipEntrySpec& e) { e.localName = "b.ini"; })},
        {"a local method", lying([](ZipEntrySpec& e) { e.localMethod = 0; })},
        {"a local size", lying([](ZipEntrySpec& e) { e.localDeclaredSize = 15; })},
        {"a local zip64 size",
         lying([](ZipEntrySpec& e) {
             // 1ull << 32 is one more than a 32-bit size field can hold, so this lie has to be
             // told in the zip64 fields.
             e.zip64 = true;
             e.localDeclaredSize = 1ull << 32;
         })},
        {"2 GiB of compressed data declared", lying([](ZipEntrySpec& e) { e.declaredCompressedSize = 1ull << 31; })},
        {"compressed data running into the directory",
         lying([](ZipEntrySpec& e) {
             // This entry is the last one, so a single byte more than its real length already
             // reaches into the central directory.
             e.declaredCompressedSize = TestSupport::deflateRaw("fourteen bytes").size() + 1;
         })},
        {"two records over one local header",
         [] {
             ZipEntrySpec again{"again.ini", "first", 8};
             // Points the second record at the local header of entry 0. Such sharing would let a
             // small archive unpack to many times its size.
             again.sharesDataOf = 0;
             return buildZip({{"first.txt", "first"}, again});
         }()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(open(c.bytes), ZipArchiveReader::OpenResult::NotZip) << c.label;
        EXPECT_NE(reader.lastError(), 0u) << c.label;
    }
}

TEST_F(ZipArchiveReaderTest, ContentMustComeToItsDeclaredSizeAndEndWithItsData)
{
    const std::string big = std::string(8 << 20, 'z');
    const std::string data = patterned(100000);
    const std::string deflated = TestSupport::deflateRaw(data);
    const std::string cut = deflated.substr(0, deflated.size() / 2);
    // What the first half of the stream inflates to, so that size and CRC-32
    // agree with it: only the stream's unfinished end gives it away.
    const std::string prefix = TestSupport::inflateRaw(cut, data.size());
    const auto crcOf = [](const std::string& text) {
        return static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(text.data()), text.size()));
    };
    ZipEntrySpec small{"small.ini", big, 8};
    small.declaredSize = 10;
    ZipEntrySpec huge{"huge.ini", "fourteen bytes", 8};
    huge.zip64 = true;
    // The declared 4 GiB lie above the default cap of 1 GiB, yet the result must be Corrupt and
    // not OverLimit, since the stream ends after 14 bytes.
    huge.declaredSize = 4ull << 30;
    ZipEntrySpec truncated{"truncated.ini", prefix, 8, 0, crcOf(prefix), prefix.size(), cut};
    // The empty braces keep the true CRC and size, so the four bytes after the end of the stream
    // are the only thing wrong.
    ZipEntrySpec trailing{"trailing.ini", data, 8, 0, {}, {}, deflated + "junk"};
    ZipEntrySpec storedShort{"stored.ini", "stored", 0};
    storedShort.declaredSize = 7;
    ZipEntrySpec badCrc{"crc.ini", "x", 8, 0, 1234u};
    // All six open, because their local and central headers agree with each other; only reading
    // the data shows the lie.
    ASSERT_EQ(open(buildZip({small, huge, truncated, trailing, storedShort, badCrc})),
              ZipArchiveReader::OpenResult::Opened);
    for (uint64_t index = 0; index < 6; ++index) {
        std::string content;
        EXPECT_EQ(read(index, content), ZipArchiveReader::ReadResult::Corrupt) << index;
        EXPECT_NE(reader.lastError(), 0u) << index;
    }
    // The 8 MiB behind 10 declared bytes stop at the first block.
    std::string content;
    read(0, content);
    EXPECT_TRUE(content.empty());
    // At most one block may be inflated before the reader sees that 10 bytes are exceeded, and
    // none of it reaches the callback.
    EXPECT_LE(budget.inflated, Zip::kZipBlockBytes);

    // A cap below the declared size is the caller's limit, not a lie.
    ASSERT_EQ(open(buildZip({{"zeros", big, 8}})), ZipArchiveReader::OpenResult::Opened);
    EXPECT_EQ(read(0, content, 1 << 20), ZipArchiveReader::ReadResult::OverLimit);
}

TEST_F(ZipArchiveReaderTest, NamesLongerThanTheSystemTakesAreNoNames)
{
    // The limit of 255 applies to each component: this name is 511 bytes long and still fits.
    EXPECT_TRUE(Zip::fitsPlatformNameLimits(std::string(255, 'a') + "/" + std::string(255, 'b')));
    EXPECT_FALSE(Zip::fitsPlatformNameLimits(std::string(256, 'a')));
    EXPECT_FALSE(Zip::fitsPlatformNameLimits("dir/" + std::string(60000, 'a')));
    std::string deep;
    // Each round adds 201 bytes, so the loop stops after 21 rounds at 4221. Every component is
    // short enough, but the whole path exceeds the 4096 bytes Linux allows.
    while (deep.size() < 4200)
        deep += std::string(200, 'd') + "/";
    EXPECT_FALSE(Zip::fitsPlatformNameLimits(deep + "file"));
    EXPECT_TRUE(Zip::fitsPlatformNameLimits(""));
}

}  // namespace
