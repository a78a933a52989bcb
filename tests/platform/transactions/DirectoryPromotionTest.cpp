/*
 * Tests putting an already prepared folder in the place of a save slot, once by path and once by
 * descriptor. Each test plants folders on disk, runs the promotion, then reads back the slot, the
 * prepared folder and the transaction siblings. Success turns the prepared folder into the slot
 * and leaves no sibling behind, while a refusal has to leave the planted folders as they were.
 */
#include "DirectoryTransactionFixture.h"

#include "platform/transactions/DirectoryCopy.h"

namespace fs = std::filesystem;

namespace {

class DirectoryPromotionTest : public DirectoryTransactionFixture {
public:
    static bool promote(const File::DirectoryCopyLimits& limits = {}, const File::DirectoryCopyPhaseCallback& phase = {})
    {
        return File::promotePreparedScratchDirectory("save/prepared", "save/rpg1", phase, limits);
    }
};

TEST_P(DirectoryPromotionTest, PublishesThePreparedFolder)
{
    plantTree(saved("prepared"), newSlot);
    plantTree(saved("rpg1"), oldSlot);
    ASSERT_TRUE(promote());
    EXPECT_EQ(readTree(saved("rpg1")), newSlot);
    EXPECT_FALSE(fs::exists(saved("prepared")));
    EXPECT_TRUE(leftovers().empty());
}

TEST_P(DirectoryPromotionTest, AFolderThatFailsValidationGoesBackUnderItsName)
{
    struct Case {
        const char* what;
        Tree prepared;
        File::DirectoryCopyLimits limits;
    };
    // The limits read as file count, total bytes, bytes per file. newSlot holds two files of 8
    // bytes each, so a count of 1, a file size of 7 and a total of 15 are each exceeded by one
    // while the other two limits leave room.
    const Case cases[] = {
        {"a subfolder", {{"game.ini", "g"}, {"sub/x.ini", "x"}}, {}},
        {"too many files", newSlot, {1, 100, 100, {}}},
        {"a file too large", newSlot, {10, 100, 7, {}}},
        {"too many bytes", newSlot, {10, 15, 100, {}}},
    };
    for (const Case& c : cases) {
        clearSaved();
        plantTree(saved("prepared"), c.prepared);
        plantTree(saved("rpg1"), oldSlot);
        const std::string log = capturedLog([&] { EXPECT_FALSE(promote(c.limits)) << c.what; });
        // An earlier refusal would leave the same folders behind, so the step name in the log is
        // what shows that the content check was reached.
        EXPECT_NE(log.find("Directory promotion transaction failed at staging validation\n"), std::string::npos)
            << c.what << "\n"
            << log;
        EXPECT_EQ(readTree(saved("prepared")), c.prepared) << c.what;
        EXPECT_EQ(readTree(saved("rpg1")), oldSlot) << c.what;
        EXPECT_TRUE(leftovers().empty()) << c.what;
    }
}

TEST_P(DirectoryPromotionTest, AnAbandonedPublicationPutsThePreparedFolderBack)
{
    plantTree(saved("prepared"), newSlot);
    plantTree(saved("rpg1"), oldSlot);
    const std::string log = capturedLog([&] {
        // Returning true abandons the transaction. By this phase the old slot has been moved
        // aside, so the rollback has two folders to put back.
        EXPECT_FALSE(promote({}, [](File::DirectoryCopyPhase phase) {
            return phase == File::DirectoryCopyPhase::BeforePublication;
        }));
    });
    EXPECT_NE(log.find("Directory transaction failed at staging publication\n"), std::string::npos) << log;
    EXPECT_EQ(readTree(saved("prepared")), newSlot);
    EXPECT_EQ(readTree(saved("rpg1")), oldSlot);
    EXPECT_TRUE(leftovers().empty());
}

TEST_P(DirectoryPromotionTest, RefusesFoldersThatAreNoSiblings)
{
    plantTree(saved("other/prepared"), newSlot);
    plantTree(saved("rpg1"), oldSlot);
    const std::string log = capturedLog([&] {
        EXPECT_FALSE(File::promotePreparedScratchDirectory("save/other/prepared", "save/rpg1", {}, {}));
        // No "save/prepared" exists here either, yet nothing is logged: these limits are refused
        // before the source is looked at. With default limits the same missing folder gets as far
        // as the source identity step below.
        EXPECT_FALSE(File::promotePreparedScratchDirectory("save/prepared", "save/rpg1", {}, {0, 1, 0, {}}));
    });
    EXPECT_EQ(log.find("Directory"), std::string::npos) << log;
    EXPECT_EQ(readTree(saved("other/prepared")), newSlot);
    EXPECT_EQ(readTree(saved("rpg1")), oldSlot);

    const std::string missing = capturedLog([&] { EXPECT_FALSE(promote()); });
    EXPECT_NE(missing.find("Directory promotion transaction failed at source identity\n"), std::string::npos)
        << missing;
}

INSTANTIATE_TEST_SUITE_P(Modes, DirectoryPromotionTest,
                         testing::Values(TransactionMode::Path, TransactionMode::Descriptor), modeName);

}  // namespace
