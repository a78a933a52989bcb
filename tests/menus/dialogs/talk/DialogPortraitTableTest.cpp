// The portrait table "ini\ui\dialog\headfile.ini": index to file name, and
// the tables that give no names at all.
#include "TalkDialogWorld.h"

namespace {

using TalkTest::TalkDialogWorld;

// What the action logged, as written to the error stream.
std::string logOf(const std::function<void()>& action)
{
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

// A table of exactly `size` bytes that names a file for index 2.
std::string tableOfSize(std::size_t size)
{
    std::string table = "[PORTRAIT]\r\n2=padded.asf\r\n";
    const std::string comment = "; " + std::string(60, '-') + "\r\n";
    while (table.size() + comment.size() <= size)
        table += comment;
    table += std::string(size - table.size(), ' ');
    return table;
}

TEST(DialogPortraitTableTest, AnIndexGivesItsFileAndAMissingIndexNone)
{
    TalkDialogWorld talk;
    Dialog& dialog = talk.dialog();
    EXPECT_EQ(dialog.portraitFileName(2), SampleGen::kSamplePortrait2);
    EXPECT_EQ(dialog.portraitFileName(1), SampleGen::kSamplePortrait1);
    for (const std::int32_t missing : {0, 3, -1, INT32_MAX})
        EXPECT_EQ(dialog.portraitFileName(missing), "") << missing;
}

TEST(DialogPortraitTableTest, AMissingTableIsLoggedAndNamesNothing)
{
    TalkDialogWorld talk(TalkTest::PackEdits{{SampleGen::kSamplePortraitTable, std::nullopt}});
    EXPECT_EQ(talk.dialog().portraitTable, nullptr);
    const std::string log = logOf([&] { talk.dialog().loadPortraitTable(); });
    EXPECT_NE(log.find("no ini file: ini\\ui\\dialog\\headfile.ini\n"), std::string::npos) << log;
    EXPECT_EQ(talk.dialog().portraitFileName(1), "");
    EXPECT_EQ(talk.dialog().portraitFileName(2), "");
}

// A pack file may not claim any amount of memory: past 1 MiB the table
// counts as missing, with the same line.
TEST(DialogPortraitTableTest, ATableOverOneMebibyteCountsAsMissing)
{
    constexpr std::size_t kLimit = 1024 * 1024;
    {
        TalkDialogWorld talk(TalkTest::PackEdits{{SampleGen::kSamplePortraitTable, tableOfSize(kLimit)}});
        EXPECT_EQ(talk.dialog().portraitFileName(2), "padded.asf") << "1 MiB is read";
    }
    TalkDialogWorld talk(TalkTest::PackEdits{{SampleGen::kSamplePortraitTable, tableOfSize(kLimit + 1)}});
    EXPECT_EQ(talk.dialog().portraitFileName(2), "");
    const std::string log = logOf([&] { talk.dialog().loadPortraitTable(); });
    EXPECT_NE(log.find("no ini file: ini\\ui\\dialog\\headfile.ini\n"), std::string::npos) << log;
}

TEST(DialogPortraitTableTest, TheSampleTalkDialogIsBuiltFromTheSamplePack)
{
    TalkDialogWorld talk;
    Dialog& dialog = talk.dialog();
    EXPECT_NE(dialog.image, nullptr) << "the window picture";
    ASSERT_NE(dialog.textLabel, nullptr);
    ASSERT_NE(dialog.leftPortrait, nullptr);
    ASSERT_NE(dialog.rightPortrait, nullptr);
    for (const auto& head : {dialog.leftPortrait, dialog.rightPortrait}) {
        EXPECT_TRUE(head->cropContent);
        EXPECT_FALSE(head->stretch);
    }
    const auto hint = std::dynamic_pointer_cast<Label>(dialog.getComponent("hint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text, "点击继续");
    EXPECT_EQ(dialog.pageIndex, -1) << "no line yet";
    // The controller keeps it hidden in front of the other windows.
    EXPECT_EQ(dialog.parent, &talk.world.controller());
    EXPECT_FALSE(dialog.visible);
    EXPECT_EQ(dialog.priority, 1);
    EXPECT_NE(MenuController::WindowFactories::defaults().dialog(), nullptr) << "the game's own factory makes it";
}

}  // namespace
