#include "transactions/DirectoryTransactionFixture.h"

#include "platform/files/writing/AtomicReplace.h"
#include "platform/files/writing/CheckedWrite.h"
#include "platform/files/writing/DurableSteps.h"
#include "platform/files/writing/FolderFlushBatch.h"
#include "platform/transactions/DirectoryCopy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

// A write survives a power cut only when its flushes come in the right
// order: a file's bytes before the rename that publishes it, the folder
// after the rename, a transaction's whole staging tree before its ready
// marker, and the parent after the marker and after every rename (once for
// all the renames of a folder flush batch). Dropping
// any one of them leaves every other test green, so each order is pinned
// here step by step.

namespace fs = std::filesystem;

namespace {

using Identity = std::pair<uint64_t, uint64_t>;

Identity identityOf(const fs::path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return {0, 0};
    return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

using Fixture = DirectoryTransactionFixture;

struct DurableOrderCase {
    const char* name;
    std::function<void(Fixture&)> plant;
    std::function<bool(Fixture&)> write;
    // The folder below the save folder that a transaction replaces; its
    // ready marker is looked for at each flush. Empty for a file write.
    std::string folder;
    std::vector<std::string> expected;
};

const Tree kSource{{"a.ini", "a"}, {"game.ini", "game"}};
const Tree kOld{{"old.ini", "old"}};

std::vector<DurableOrderCase> durableOrderCases()
{
    return {
        {"WholeFileAtomicWrite", [](Fixture& f) { fs::create_directories(f.saved("")); },
         [](Fixture& f) {
             return replaceFileAtomically(f.saved("plain.ini").string(), "bytes", 5) == AtomicReplaceResult::Replaced;
         },
         "",
         {"flush file plain.ini", "rename file plain.ini", "flush parent"}},
        {"CheckedWrite", [](Fixture& f) { fs::create_directories(f.saved("")); },
         [](Fixture&) { return File::writeFileChecked("save/checked.ini", "bytes", 5); }, "",
         {"flush file checked.ini", "rename file checked.ini", "flush parent"}},
        {"FolderFlushBatch",
         [](Fixture& f) {
             fs::create_directories(f.saved("inner"));
         },
         [](Fixture& f) {
             // Each file is flushed before its rename; each folder once, when
             // the batch is flushed, however many renames went into it.
             FolderFlushBatch batch;
             const auto write = [&](const char* name) {
                 return replaceFileAtomically(f.saved(name).string(), "bytes", 5) == AtomicReplaceResult::Replaced;
             };
             const bool written = write("a.ini") && write("inner/b.ini") && write("c.ini");
             return written && batch.flush();
         },
         "",
         {"flush file a.ini", "rename file a.ini", "flush file inner/b.ini", "rename file inner/b.ini",
          "flush file c.ini", "rename file c.ini", "flush parent", "flush folder inner"}},
        {"TransactionPublication",
         [](Fixture& f) {
             Fixture::plantTree(f.saved("src"), kSource);
             Fixture::plantTree(f.saved("dst"), kOld);
         },
         [](Fixture&) { return File::copyDirectoryFiles("save/src", "save/dst", {}, {}, {}); }, "dst",
         {"flush file dst/a.ini", "flush file dst/game.ini", "flush folder dst", "flush parent +marker",
          "rename old dst", "flush parent", "rename folder dst", "flush parent"}},
        {"SlotCopy",
         [](Fixture& f) {
             Fixture::plantTree(f.saved("game"), kSource);
             Fixture::plantTree(f.saved("rpg3"), kOld);
         },
         [](Fixture&) { return File::overwriteDirectoryFiles("save/game", "save/rpg3", {"list.ini"}, {}, {}); },
         "rpg3",
         {"flush file rpg3/a.ini", "flush file rpg3/game.ini", "flush folder rpg3", "flush parent +marker",
          "rename old rpg3", "flush parent", "rename folder rpg3", "flush parent"}},
    };
}

class DurableStepOrderTest : public Fixture {
protected:
    void TearDown() override
    {
        setDurableStepRecorderForTesting({});
        Fixture::TearDown();
    }

    // Names every file and folder of the save folder by its identity.
    std::map<Identity, std::string> labels(const DurableOrderCase& c, Identity oldFolder) const
    {
        std::map<Identity, std::string> names{{identityOf(saved("")), "parent"}};
        for (const auto& entry : fs::recursive_directory_iterator(saved(""))) {
            const std::string relative = fs::relative(entry.path(), saved("")).generic_string();
            names[identityOf(entry.path())] = (entry.is_directory() ? "folder " : "file ") + relative;
        }
        if (!c.folder.empty())
            names[oldFolder] = "old " + c.folder;
        return names;
    }
};

TEST_P(DurableStepOrderTest, FlushesAndRenamesComeInTheirSafeOrder)
{
    for (const DurableOrderCase& c : durableOrderCases()) {
        SCOPED_TRACE(c.name);
        clearSaved();
        c.plant(*this);
        const Identity oldFolder = c.folder.empty() ? Identity{} : identityOf(saved(c.folder));
        const fs::path marker = saved(".vesk-" + c.folder + "-staging-ready");

        struct Recorded {
            DurableStep step;
            bool markerPresent;
        };
        std::vector<Recorded> recorded;
        setDurableStepRecorderForTesting([&](const DurableStep& step) {
            recorded.push_back({step, !c.folder.empty() && fs::exists(fs::symlink_status(marker))});
        });
        ASSERT_TRUE(c.write(*this));
        setDurableStepRecorderForTesting({});

        const std::map<Identity, std::string> names = labels(c, oldFolder);
        std::vector<std::string> steps;
        for (const Recorded& r : recorded) {
            const auto found = names.find({r.step.device, r.step.inode});
            const std::string name = found == names.end() ? "unknown" : found->second;
            if (r.step.kind == DurableStepKind::Rename)
                steps.push_back("rename " + name);
            else
                steps.push_back("flush " + name + (r.markerPresent ? " +marker" : ""));
        }
        EXPECT_EQ(steps, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, DurableStepOrderTest,
                         testing::Values(TransactionMode::Path, TransactionMode::Descriptor), modeName);

}  // namespace
