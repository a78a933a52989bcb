// An incremental package end to end: the base pack is copied and the
// package laid over the copy on the install runner, staged there and
// activated by the completion; a base that cannot be copied safely, or
// does not fit the free space, is refused before any task.
#include "ImportSceneFixture.h"

#include <sys/stat.h>

#include <functional>

namespace ImportSceneTest {
namespace {

using IncrementalImport = ImportTest;

// Moves alpha from 1.0.0 to 1.1.0: data/b.txt is replaced, data/c.txt is new and data/a.txt is
// left out, so an overlay can be told from a full replacement, which would drop data/a.txt.
std::string alphaIncrement()
{
    return TestSupport::buildZip({{"game_profile.ini", profile("alpha", "1.1.0")},
                                  {"data/b.txt", "alpha b 1.1.0"},
                                  {"data/c.txt", "alpha c 1.1.0"}});
}

// Adds up the sizes of the files that contentsOf lists. The scene is held to the same sum twice:
// as the total of the copy task and as the free space it needs besides kSpaceReserve.
std::uint64_t bytesBelow(const fs::path& folder)
{
    std::uint64_t sum = 0;
    for (const auto& [name, bytes] : TestSupport::contentsOf(folder))
        sum += bytes.size();
    return sum;
}

TEST_F(IncrementalImport, TheBaseIsCopiedOverlaidStagedAndActivated)
{
    // The 1 marks the package as incremental. It is extracted to prepared/overlay-0, where a full
    // package would go to prepared/package-0.
    examine(alphaIncrement(), 1);
    EXPECT_TRUE(fs::is_directory(staging() / "prepared/overlay-0"));
    EXPECT_EQ(Access::installRequest(*s).confirmationItems.at(0).kind, 1);
    // Measured before the confirmation, because the activation changes the size of alpha. The
    // expected total covers the base alone, without the bytes of the overlay.
    const std::uint64_t baseBytes = bytesBelow(root() / "alpha");

    s->dialogPrimary();
    ASSERT_EQ(s->dialogMode(), Mode::Working) << s->dialogText();
    EXPECT_EQ(s->dialogText(), "正在复制基包并应用增量资源…");
    EXPECT_EQ(Access::focusScope(*s).focusedName(), "install-secondary");
    const auto record = Access::installResult(*s);
    ASSERT_TRUE(record);
    // Stage 1 and phase 2 belong to the copy task; the examination before it runs with stage 0 and
    // phase 1.
    EXPECT_EQ(record->importStage, 1);
    EXPECT_EQ(record->phase.load(), 2);
    EXPECT_EQ(record->totalBytes, baseBytes);
    waitForTask();
    EXPECT_EQ(record->incrementalImport.status, OnlineUpdate::PackageStatus::Completed);
    EXPECT_EQ(record->installReport.status, ResourceInstallStatus::Success);
    EXPECT_TRUE(changedSinceStart().empty()) << "the worker only stages";

    // The activation happens in here, on the main thread. Up to this call the live packs still
    // have their old bytes, although the copy is already staged.
    collect();
    EXPECT_EQ(s->dialogMode(), Mode::Succeeded) << s->dialogText();
    EXPECT_EQ(s->dialogText(), "增量包已覆盖到同 ID 基包并刷新资源列表。");
    EXPECT_EQ(s->statusText(), "增量资源包导入完成");
    EXPECT_EQ(folder.readFile("packs/alpha/data/a.txt"), "alpha a 1.0.0") << "what the package leaves out stays";
    EXPECT_EQ(folder.readFile("packs/alpha/data/b.txt"), "alpha b 1.1.0");
    EXPECT_EQ(folder.readFile("packs/alpha/data/c.txt"), "alpha c 1.1.0");
    EXPECT_EQ(packVersion("alpha"), "1.1.0");
    EXPECT_FALSE(fs::exists(workspace()));
}

TEST_F(IncrementalImport, ABaseThatCannotBeCopiedSafelyIsRefused)
{
    // Each prepare runs after a successful examination, so the refusal can only come from the
    // check made when the player confirms.
    const struct {
        const char* name;
        std::function<void()> prepare;  // after the examination
        std::string text;
    } cases[] = {
        {"a pipe in the base",
         [&] { ASSERT_EQ(::mkfifo((root() / "alpha/data/pipe").c_str(), 0600), 0); },
         "增量安装需要复制完整基包，磁盘空间不足或基包不安全"},
        {"one byte short of the room for the copy",
         [&] { space(bytesBelow(root() / "alpha") + kSpaceReserve - 1); },
         "增量安装需要复制完整基包，磁盘空间不足或基包不安全"},
        {"free space that cannot be read", [&] { space(0, true); }, "无法检查增量安装所需磁盘空间"},
        {"no base in the request", [&] { Access::installRequest(*s).installedPaths.clear(); },
         "增量安装需要复制完整基包，磁盘空间不足或基包不安全"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        examine(alphaIncrement(), 1);
        c.prepare();
        s->dialogPrimary();
        EXPECT_EQ(s->dialogMode(), Mode::Failed);
        EXPECT_EQ(s->dialogText(), c.text);
        EXPECT_EQ(Access::focusScope(*s).focusedName(), "install-primary");
        // The refusal is immediate and starts no task, which is why the loop never waits for one.
        EXPECT_FALSE(Access::hasInstallRunner(*s));
        EXPECT_TRUE(fs::exists(staging() / "prepared/overlay-0")) << "kept until the dialog closes";
        s->closeDialog();
        EXPECT_EQ(s->dialogMode(), Mode::None);
        EXPECT_FALSE(fs::exists(workspace()));
        EXPECT_TRUE(changedSinceStart().empty());
        // Undo what the case changed before the next one examines its package. Removing a pipe
        // that was never made does nothing, and the extraction asks for free space too, so a small
        // value left over could stop it early.
        fs::remove(root() / "alpha/data/pipe");
        space(std::uint64_t{1} << 40);
    }
    // Exactly the room with its reserve is enough.
    examine(alphaIncrement(), 1);
    // Set only after the examination, so it limits the copy and not the extraction. With the case
    // above it fixes the boundary: base size plus reserve passes, one byte less is refused.
    space(bytesBelow(root() / "alpha") + kSpaceReserve);
    s->dialogPrimary();
    EXPECT_EQ(s->dialogMode(), Mode::Working) << s->dialogText();
    waitForTask();
    collect();
    EXPECT_EQ(s->dialogMode(), Mode::Succeeded) << s->dialogText();
}

// The examination succeeds, the plan finds no base for the increment: the
// plan's reason is shown and the extracted package goes.
TEST_F(IncrementalImport, AnIncrementWithoutAWritableBaseIsRefusedByThePlan)
{
    // There is no pack "delta" at all, while "builtin" exists only in the read-only assets. An
    // increment needs a writable base, so both fail, each with its own reason.
    const struct {
        const char* id;
        std::string text;
    } cases[] = {
        {"delta", "增量包需要一个同 ID 的可写完整基包"},
        {"builtin", "增量包只能覆盖应用专属目录中的同 ID 基包"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        offer(TestSupport::buildZip({{"game_profile.ini", profile(c.id, "1.1.0")}, {"data/b.txt", "b"}}), 1);
        waitForTask();
        // The package itself passed; the refusal comes from the plan, which is made during
        // collect().
        EXPECT_EQ(Access::installResult(*s)->packageCheck.status, OnlineUpdate::PackageStatus::Completed);
        collect();
        EXPECT_EQ(s->dialogMode(), Mode::Failed);
        EXPECT_EQ(s->dialogText(), c.text);
        EXPECT_EQ(s->statusText(), "资源包校验失败，现有资源未改变");
        // Gone before the dialog closes, unlike a refused copy, whose overlay stays until then.
        EXPECT_FALSE(fs::exists(workspace()));
        EXPECT_TRUE(changedSinceStart().empty());
        s->closeDialog();
    }
}

}  // namespace
}  // namespace ImportSceneTest
