/*
 * Checks a reader that serves files below a root folder and answers with a status for each way a
 * path can fail. The anchored form is opened once on a root, can be copied, and refuses links; the
 * static path form takes the root on each call and follows links that stay inside it. Both are run
 * over tables of paths and limits against the same planted tree. A hook that runs during a read
 * lets a test change the file midway, so it must be cleared before the next test.
 */
#include "files/AnchorFixture.h"

#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/reading/RootedResourceReader.h"

#include <cstdint>

namespace {

using RootedResourceReaderTest = AnchorFixture;

std::string text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Plants a tree with entries for the different statuses and anchors a reader at it, so that the
// tests start from a working reader and differ in the paths they ask for.
class AnchoredReaderTest : public AnchorFixture {
public:
    void SetUp() override
    {
        AnchorFixture::SetUp();
        makeFile("root/ini/a.ini", "0123456789");
        makeFile("root/empty.ini", "");
        makeFile("root/outside-target.ini", "secret");
        makeFolder("root/folder");
        makeLink("a.ini", "root/ini/link.ini");
        makeLink("ini", "root/linkdir");
        makeFile("root/twice.ini", "t");
        // The second name raises the file's link count to 2, which is what sets hard.ini apart
        // from an ordinary file.
        makeHardLink("root/twice.ini", "root/hard.ini");
        makeFifo("root/pipe");
        RootedResourceReader::OpenResult opened = RootedResourceReader::open(dir / "root");
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // reader that failed to open.
        ASSERT_EQ(opened.status, ReaderStatus::Ok);
        reader = opened.reader;
    }
    void TearDown() override
    {
        // The hooks capture locals of the test body by reference and those are gone by now, so the
        // hook must not be left in place.
        setRootedReadHookForTesting({});
        AnchorFixture::TearDown();
    }
    RootedResourceReader reader;
};

TEST_F(RootedResourceReaderTest, OpensOnlyRealFolderRoots)
{
    makeFolder("real/inner");
    makeFile("file.txt");
    makeLink("real", "alias");
    // The folder alias/inner is real, but its path runs through a link, and that is enough to
    // refuse it.
    const std::filesystem::path refused[] = {"", "relative/root", dir / "file.txt", dir / "alias/inner",
                                             dir / "missing"};
    for (const std::filesystem::path& root : refused) {
        const RootedResourceReader::OpenResult result = RootedResourceReader::open(root);
        EXPECT_EQ(result.status, ReaderStatus::Unavailable) << root;
        // A refused open still hands back a reader. It holds no anchor and answers Unavailable to
        // calls, so using it is defined.
        EXPECT_FALSE(result.reader.isAnchored()) << root;
        EXPECT_FALSE(result.reader.rootIdentity().valid);
        EXPECT_EQ(result.reader.probe("x"), ReaderStatus::Unavailable);
        EXPECT_EQ(result.reader.readFile("x", 100).status, ReaderStatus::Unavailable);
    }
    const RootedResourceReader::OpenResult opened = RootedResourceReader::open(dir / "real/./inner/");
    ASSERT_EQ(opened.status, ReaderStatus::Ok);
    EXPECT_TRUE(opened.reader.isAnchored());
    FileIdentity expected;
    ASSERT_TRUE(directoryIdentityOfPath(at("real/inner"), expected));
    EXPECT_TRUE(identitiesMatch(opened.reader.rootIdentity(), expected));
    EXPECT_EQ(opened.reader.rootIdentity().linkCount, expected.linkCount);
}

TEST_F(AnchoredReaderTest, ReportsEveryStatus)
{
    struct Case {
        std::string path;
        uint64_t limit;
        ReaderStatus status;
    };
    // The file holds ten bytes, so limit 10 passes and 9 is TooLarge. A file in a folder's place,
    // as in empty.ini/x, reports NotRegularFile rather than NotFound.
    const Case cases[] = {
        {"INI/A.ini", 10, ReaderStatus::Ok},  // looked up in lower case; limit equal to the size
        {"ini/a.ini", 9, ReaderStatus::TooLarge},
        {"ini/../a.ini", 100, ReaderStatus::InvalidPath},
        {"/ini/a.ini", 100, ReaderStatus::InvalidPath},
        {"ini//a.ini", 100, ReaderStatus::InvalidPath},
        {"ini/b.ini", 100, ReaderStatus::NotFound},
        {"nothere/b.ini", 100, ReaderStatus::NotFound},
        {"ini/link.ini", 100, ReaderStatus::LinkRefused},
        {"linkdir/a.ini", 100, ReaderStatus::LinkRefused},
        {"hard.ini", 100, ReaderStatus::LinkRefused},
        {"folder", 100, ReaderStatus::NotRegularFile},
        {"pipe", 100, ReaderStatus::NotRegularFile},  // must not block
        {"empty.ini/x", 100, ReaderStatus::NotRegularFile},
    };
    for (const Case& c : cases) {
        const RootedResourceReader::ReadResult result = reader.readFile(c.path, c.limit);
        EXPECT_EQ(result.status, c.status) << c.path;
        if (c.status == ReaderStatus::Ok) {
            EXPECT_EQ(text(result.data), "0123456789");
        } else {
            EXPECT_TRUE(result.data.empty()) << c.path;
        }
        // The probe takes no limit, so a TooLarge case has no matching status to compare.
        if (c.status != ReaderStatus::TooLarge) {
            EXPECT_EQ(reader.probe(c.path), c.status) << c.path;
        }
    }
    // A limit of 0 is a real limit, not a sign for unlimited, and an empty file just fits it.
    const RootedResourceReader::ReadResult empty = reader.readFile("empty.ini", 0);
    EXPECT_EQ(empty.status, ReaderStatus::Ok);
    EXPECT_TRUE(empty.data.empty());
}

TEST_F(AnchoredReaderTest, CopiesShareTheAnchorAndOutliveTheOriginal)
{
    RootedResourceReader copy;
    {
        const RootedResourceReader original = reader;
        copy = original;
    }
    // With the original out of scope and the fixture's reader replaced, the copy is the last
    // holder, so the read works only if it keeps the anchor alive.
    reader = RootedResourceReader();
    EXPECT_EQ(text(copy.readFile("ini/a.ini", 100).data), "0123456789");
}

TEST_F(AnchoredReaderTest, AFileThatChangesDuringTheReadIsRejected)
{
    const std::string path = at("root/ini/a.ini");
    setRootedReadHookForTesting([&](int) {
        // UTIME_OMIT leaves the access time alone and the second entry sets the modification time
        // to 12345 seconds. Size and content stay the same, so the change shows in the file's
        // times alone.
        struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    });
    const RootedResourceReader::ReadResult result = reader.readFile("ini/a.ini", 100);
    EXPECT_EQ(result.status, ReaderStatus::Failed);
    EXPECT_TRUE(result.data.empty());

    // Writing the same ten bytes again leaves nothing to see in the content, yet the read must
    // still fail.
    setRootedReadHookForTesting([&](int) { dir.writeFile("root/ini/a.ini", "0123456789"); });
    EXPECT_EQ(reader.readFile("ini/a.ini", 100).status, ReaderStatus::Failed);

    setRootedReadHookForTesting({});
    EXPECT_EQ(reader.readFile("ini/a.ini", 100).status, ReaderStatus::Ok);
}

TEST_F(AnchoredReaderTest, PathFormFollowsLinksOnlyWithinTheRoot)
{
    makeFile("outside.ini", "far away");
    makeLink(at("outside.ini"), "root/escape.ini");
    // This link leads to the folder above the root, so escapedir/outside.ini names a file that
    // exists but lies outside.
    makeLink(at("."), "root/escapedir");
    const std::filesystem::path root = dir / "root";
    struct Case {
        std::string path;
        uint64_t limit;
        ReaderStatus status;
    };
    // Unlike the anchored reader, which refuses ini/link.ini, this form judges a link by where it
    // ends. A target outside the root gives LinkRefused, even though the file is there.
    const Case cases[] = {
        {"Ini/A.INI", 10, ReaderStatus::Ok},
        {"ini/a.ini", 9, ReaderStatus::TooLarge},
        {"ini/link.ini", 10, ReaderStatus::Ok},  // a link inside the root is followed
        {"escape.ini", 100, ReaderStatus::LinkRefused},
        {"escapedir/outside.ini", 100, ReaderStatus::LinkRefused},
        {"ini/../a.ini", 100, ReaderStatus::InvalidPath},
        {"ini/none.ini", 100, ReaderStatus::NotFound},
        {"folder", 100, ReaderStatus::NotRegularFile},
        {"pipe", 100, ReaderStatus::NotRegularFile},
    };
    for (const Case& c : cases) {
        const RootedResourceReader::ReadResult result = RootedResourceReader::readFileAtPath(root, c.path, c.limit);
        EXPECT_EQ(result.status, c.status) << c.path;
        // Any status but Ok must come with empty data, so a caller cannot pick up part of a
        // refused file.
        EXPECT_EQ(text(result.data), c.status == ReaderStatus::Ok ? "0123456789" : "") << c.path;
        if (c.status != ReaderStatus::TooLarge) {
            EXPECT_EQ(RootedResourceReader::probePath(root, c.path), c.status) << c.path;
        }
    }
    // A root that is missing or is a file gives Unavailable, which keeps it apart from NotFound
    // for an entry below a good root.
    EXPECT_EQ(RootedResourceReader::readFileAtPath(dir / "missing", "a.ini", 100).status, ReaderStatus::Unavailable);
    EXPECT_EQ(RootedResourceReader::probePath(dir / "root/empty.ini", "a.ini"), ReaderStatus::Unavailable);
    EXPECT_EQ(RootedResourceReader::readFileAtPath(root, "empty.ini", 0).status, ReaderStatus::Ok);
}

TEST_F(AnchoredReaderTest, PathFormReadsFilesLargerThanOneChunk)
{
    // The size is 131089 bytes, two blocks of 65536 and 17 more, so the content cannot end on a
    // block boundary. The limit passed below equals the size exactly.
    const std::string big(65536 * 2 + 17, 'z');
    dir.writeFile("root/big.bin", big);
    const RootedResourceReader::ReadResult result =
        RootedResourceReader::readFileAtPath(dir / "root", "big.bin", big.size());
    ASSERT_EQ(result.status, ReaderStatus::Ok);
    EXPECT_EQ(text(result.data), big);
    EXPECT_EQ(reader.readFile("big.bin", big.size()).data.size(), big.size());
}

}  // namespace
