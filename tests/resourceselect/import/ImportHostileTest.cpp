// Packages built to harm: a path out of the pack, names that differ only
// in case, a link, more entries than allowed, sizes beyond the limit. Each
// is refused by the examination with the player's text; the handed-over
// copy is removed, no staging is left and every installed pack keeps its
// bytes.
#include "ImportSceneFixture.h"

namespace ImportSceneTest {
namespace {

using HostilePackage = ImportTest;
using TestSupport::ZipEntrySpec;

std::string withProfile(Entries more)
{
    more.insert(more.begin(), {"game_profile.ini", profile("alpha", "2.0.0")});
    return TestSupport::buildZip(more);
}

// One stored, empty file per entry, past the entry limit.
std::string tooManyEntries()
{
    Entries entries;
    entries.reserve(500002);
    entries.push_back({"game_profile.ini", profile("alpha", "2.0.0")});
    for (int index = 0; index <= 500000; ++index)
        entries.push_back({"f/" + std::to_string(index), "", 0});
    TestSupport::ZipArchiveSpec archive;
    archive.zip64End = true;  // the count no longer fits the plain end record
    return TestSupport::buildZip(entries, archive);
}

// Two small entries that declare 130 GiB each.
std::string oversized()
{
    const std::uint64_t declared = std::uint64_t{130} << 30;
    ZipEntrySpec first{"data/first.bin", "x", 0};
    first.declaredSize = declared;
    first.zip64 = true;
    ZipEntrySpec second = first;
    second.name = "data/second.bin";
    return withProfile({first, second});
}

TEST_F(HostilePackage, IsRefusedWithNothingInstalledOrLeftBehind)
{
    ZipEntrySpec link{"data/link", "../../../outside", 0};
    link.externalAttributes = 0120777u << 16;
    const char* unsafe = "资源包包含不安全、重复或不支持的文件";
    const char* tooLarge = "资源包文件数量或解压大小超过安全限制";
    const struct {
        const char* name;
        std::string package;
        std::int32_t incremental;
        OnlineUpdate::PackageStatus status;
        std::string text;
    } cases[] = {
        {"a path out of the pack", withProfile({{"../x", "x"}}), 0, OnlineUpdate::PackageStatus::InvalidEntryPath,
         unsafe},
        {"a path out of the pack, incremental", withProfile({{"data/../../x", "x"}}), 1,
         OnlineUpdate::PackageStatus::InvalidEntryPath, unsafe},
        // A pack's names are lower-case: the twin differing in case is refused as a bad name.
        {"names equal but for case", withProfile({{"data/a.txt", "a"}, {"data/A.txt", "b"}}), 0,
         OnlineUpdate::PackageStatus::InvalidEntryPath, unsafe},
        {"a file that is also a folder", withProfile({{"data", "a"}, {"data/a.txt", "b"}}), 1,
         OnlineUpdate::PackageStatus::ConflictingEntryPaths, unsafe},
        {"a link entry", withProfile({link}), 0, OnlineUpdate::PackageStatus::UnsupportedEntry, unsafe},
        {"more than 500000 entries", tooManyEntries(), 0, OnlineUpdate::PackageStatus::TooManyEntries, tooLarge},
        {"entries declaring more than 256 GiB", oversized(), 1, OnlineUpdate::PackageStatus::UncompressedTooLarge,
         tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path picked = offer(c.package, c.incremental);
        waitForTask();
        EXPECT_EQ(Access::installResult(*s)->packageCheck.status, c.status);
        EXPECT_FALSE(fs::exists(picked));
        collect();
        EXPECT_EQ(s->dialogMode(), Mode::Failed);
        EXPECT_EQ(s->dialogText(), c.text);
        EXPECT_EQ(s->statusText(), "资源包校验失败，现有资源未改变");
        EXPECT_FALSE(fs::exists(workspace()));
        EXPECT_FALSE(fs::exists(folder / "outside"));
        EXPECT_TRUE(changedSinceStart().empty()) << testing::PrintToString(changedSinceStart());
        s->closeDialog();
        EXPECT_EQ(s->dialogMode(), Mode::None);
    }
}

}  // namespace
}  // namespace ImportSceneTest
