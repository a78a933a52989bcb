/*
 * Checks how catalog files are read, from dropNulLines, which cleans the raw text, through
 * readCatalogFile, which turns results into statuses and keeps the byte budget, to readManifest,
 * which also wants a Game.Id. One test reads a real temporary folder; the others that need a
 * builder go through an in-memory adapter, which can report chosen failures and sizes. A builder
 * remembers the files and bytes it has counted, so the budget test stays with one builder, while
 * the disk table takes a fresh one for each row.
 */
#include "resources/catalog/CatalogFileRead.h"
#include "resources/catalog/ResourceCatalogBuilder.h"
#include "resources/catalog/ResourceCatalogLimits.h"

#include "MemoryCatalogFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

TEST(CatalogFileRead, DropNulLinesReplacesOnlyLinesWithANul)
{
    struct Case {
        std::string input;
        std::string expected;
    };
    // The "s" suffix keeps the bytes after a NUL; a plain literal would end there when converted
    // to a string. An ordinary line is replaced by a comment, but a section header must remain a
    // header, or the keys after it would fall into the section above. If a complete, named header
    // stands before the NUL it is kept, as in "[Save]x\0y"; otherwise a placeholder section takes
    // its place. A replaced line ends in a newline even if the input had none.
    const Case cases[] = {
        {"a=1\r\nb=2", "a=1\r\nb=2"},
        {"[Game]\nId=x\0tail\nName=n\n"s, "[Game]\n; catalog ignored a line containing an embedded NUL\nName=n\n"},
        {"  [Save]  \0junk\nx=1"s, "[Save]\nx=1"},
        {"[Save]x\0y\n"s, "[Save]\n"},
        {"[\0Save]\nx=1\n"s, "[catalog-invalid-embedded-nul]\nx=1\n"},
        {"[]\0\n"s, "[catalog-invalid-embedded-nul]\n"},
        {"[open\0"s, "[catalog-invalid-embedded-nul]\n"},
        {"\0"s, "; catalog ignored a line containing an embedded NUL\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dropNulLines(c.input), c.expected) << c.input;
}

TEST(CatalogFileRead, ReadsFromDiskAndMapsTheReaderStatuses)
{
    TestSupport::TempDir temp;
    temp.writeFile("game_profile.ini", "[Game]\nId=a\n");
    temp.writeFile("empty.ini", "");
    temp.writeFile("bad.ini", "[Game\nId=a\n");
    temp.writeFile("zero.ini", "[Game]\nId=a\nName=\0x\n"s);
    // A folder with a file's name exists but can't be read as a file, so it must give Unreadable
    // and not NotFound.
    fs::create_directories(temp / "folder.ini");
    // One byte over the cap, the smallest size that has to be refused.
    temp.writeFile("big.ini", TestSupport::manifestOfSize("big", kCatalogFileByteLimit + 1));

    struct Case {
        const char* name;
        CatalogReadStatus status;
        bool sanitized;
    };
    const Case cases[] = {
        {"game_profile.ini", CatalogReadStatus::Ok, false},
        {"GAME_PROFILE.INI", CatalogReadStatus::Ok, false},  // looked up in lower case
        {"missing.ini", CatalogReadStatus::NotFound, false},
        {"../game_profile.ini", CatalogReadStatus::InvalidName, false},
        {"", CatalogReadStatus::InvalidName, false},
        {"folder.ini", CatalogReadStatus::Unreadable, false},
        {"empty.ini", CatalogReadStatus::InvalidContent, false},
        {"bad.ini", CatalogReadStatus::InvalidContent, false},
        {"zero.ini", CatalogReadStatus::Ok, true},
        {"big.ini", CatalogReadStatus::Unreadable, false},  // over the per-file cap
    };
    for (const Case& c : cases) {
        // A new builder for each row, so that bytes counted for one file can't affect the next.
        ResourceCatalogBuilder builder;
        const CatalogReadResult read = builder.readCatalogFile(temp.path(), c.name);
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(read.sanitized, c.sanitized) << c.name;
        EXPECT_EQ(read.text.empty(), c.status != CatalogReadStatus::Ok) << c.name;
    }

    ResourceCatalogBuilder builder;
    // A missing folder is Unreadable, whereas a missing file in an existing folder is NotFound.
    EXPECT_EQ(builder.readCatalogFile(temp / "no-such-folder", "game_profile.ini").status,
              CatalogReadStatus::Unreadable);
}

TEST(CatalogFileRead, CountsEachFileOncePerPhaseAndReportsTheBudget)
{
    TestSupport::MemoryCatalogFiles files;
    const std::string mebibyte = TestSupport::manifestOfSize("p", kCatalogFileByteLimit);
    // Sixteen files of the full per-file size fill the phase budget exactly, and the seventeenth
    // is there to go over it.
    for (int i = 0; i < 17; ++i)
        files.addFile("/c/p" + std::to_string(i), "game_profile.ini", mebibyte);
    files.addFile("/c/empty", "game_profile.ini", "");
    // The adapter's functions point back at `files`, and the builder keeps only a pointer to
    // `access`, so both must outlive the reads.
    const ResourceCatalogFileAccess access = files.adapter();
    ResourceCatalogBuilder builder;
    builder.fileAccess = &access;

    // A file read twice is counted once, and the count stands even for an
    // empty file that fails validation.
    EXPECT_EQ(builder.readCatalogFile("/c/p0", "game_profile.ini").status, CatalogReadStatus::Ok);
    // The trailing slash spells the same folder differently, and the file must still be recognised
    // as already counted.
    EXPECT_EQ(builder.readCatalogFile("/c/p0/", "game_profile.ini").status, CatalogReadStatus::Ok);
    EXPECT_EQ(builder.iniBytesRead, kCatalogFileByteLimit);
    EXPECT_EQ(builder.readCatalogFile("/c/empty", "game_profile.ini").status, CatalogReadStatus::InvalidContent);
    EXPECT_EQ(builder.readFileKeys.size(), 2u);
    // This file was read last but sorts before "/c/p0/game_profile.ini", so it is the first key.
    EXPECT_EQ(*builder.readFileKeys.begin(), "/c/empty/game_profile.ini");

    // Starts at 1 because p0 is already counted; p1 to p15 add the other fifteen shares.
    for (int i = 1; i < 16; ++i)
        ASSERT_EQ(builder.readCatalogFile("/c/p" + std::to_string(i), "game_profile.ini").status,
                  CatalogReadStatus::Ok);
    EXPECT_EQ(builder.iniBytesRead, kCatalogPhaseByteBudget);
    // Spending the budget to the last byte is allowed; the first new file with content after that
    // is refused.
    EXPECT_EQ(builder.readCatalogFile("/c/p16", "game_profile.ini").status, CatalogReadStatus::BudgetExceeded);
    // A file counted already is still readable with the budget spent.
    EXPECT_EQ(builder.readCatalogFile("/c/p3", "game_profile.ini").status, CatalogReadStatus::Ok);
    // A missing file stays missing, budget or not.
    EXPECT_EQ(builder.readCatalogFile("/c/none", "game_profile.ini").status, CatalogReadStatus::NotFound);
}

TEST(CatalogFileRead, AdapterStatusesAndAnAdapterThatIgnoresTheLimit)
{
    TestSupport::MemoryCatalogFiles files;
    ResourceCatalogFileAccess access = files.adapter();
    int32_t answer = 0;
    std::string bytes;
    // Captures `answer` and `bytes` by reference, so setting them before a call decides what the
    // next read returns. The limit argument is ignored on purpose.
    access.readFile = [&](const fs::path&, const std::string&, uint64_t) { return CatalogFileBytes{answer, bytes}; };
    ResourceCatalogBuilder builder;
    builder.fileAccess = &access;

    // Status numbers the builder doesn't know, negative ones included, fall back to Unreadable.
    // TooLarge does so too while the budget is untouched, unlike a file that no longer fits the
    // remaining budget, which gives BudgetExceeded.
    const std::pair<int32_t, CatalogReadStatus> cases[] = {
        {CatalogFileReadStatus::NotFound, CatalogReadStatus::NotFound},
        {CatalogFileReadStatus::InvalidName, CatalogReadStatus::InvalidName},
        {3, CatalogReadStatus::Unreadable},
        {-9, CatalogReadStatus::Unreadable},
        {CatalogFileReadStatus::TooLarge, CatalogReadStatus::Unreadable},  // the full 1 MiB was allowed
    };
    for (const auto& [adapterStatus, expected] : cases) {
        answer = adapterStatus;
        EXPECT_EQ(builder.readCatalogFile("/c", "a.ini").status, expected) << adapterStatus;
    }

    // Bytes beyond the limit are refused even when the adapter hands them over.
    answer = CatalogFileReadStatus::Read;
    bytes = TestSupport::manifestOfSize("x", kCatalogFileByteLimit + 10);
    EXPECT_EQ(builder.readCatalogFile("/c", "b.ini").status, CatalogReadStatus::Unreadable);
    // Neither the failed answers nor the refused bytes may use up budget.
    EXPECT_EQ(builder.iniBytesRead, 0u);
}

TEST(CatalogFileRead, ManifestNeedsAGameIdAndGetsItsRootPath)
{
    TestSupport::MemoryCatalogFiles files;
    files.addFile("/c/good", "game_profile.ini", "[Game]\nId=Hero\nName=\0bad\n"s);
    files.addFile("/c/blank", "game_profile.ini", "[Game]\nId=  \nName=x\n");
    files.addFile("/c/none", "game_profile.ini", "[Game]\nName=x\n");
    // The NUL sits in the Id line itself, so cleaning removes the whole line and the manifest is
    // left without an id.
    files.addFile("/c/nulid", "game_profile.ini", "[Game]\nId=a\0b\n"s);
    const ResourceCatalogFileAccess access = files.adapter();
    ResourceCatalogBuilder builder;
    builder.fileAccess = &access;

    GameProfile profile;
    bool sanitized = false;
    EXPECT_EQ(builder.readManifest("/c/good", "game_profile.ini", profile, sanitized), CatalogReadStatus::Ok);
    EXPECT_TRUE(sanitized);
    EXPECT_EQ(profile.id, "Hero");
    // The folder was passed without a trailing slash; the stored root path has one.
    EXPECT_EQ(profile.rootPath, "/c/good/");

    for (const char* folder : {"/c/blank", "/c/none", "/c/nulid"}) {
        GameProfile rejected;
        EXPECT_EQ(builder.readManifest(folder, "game_profile.ini", rejected, sanitized),
                  CatalogReadStatus::InvalidContent)
            << folder;
    }
    // The loop ends on "/c/nulid", the one rejected manifest that holds a NUL, so that folder has
    // to stay last in the list.
    EXPECT_TRUE(sanitized);  // reported for the rejected manifest too
}

}  // namespace
